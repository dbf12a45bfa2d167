// The terminal of an unattended run: whether standard error is one, and Ctrl+C.
#pragma once

// Whether standard error is a terminal (progress can then update one line in place).
bool PlatformStderrIsTerminal();
// Columns of the terminal on standard error; COLUMNS, else 80, when it tells none.
unsigned PlatformTerminalColumns();
// While watched, Ctrl+C (SIGINT), SIGTERM and SIGHUP only raise a flag that PlatformInterrupted
// reports; unwatching restores the previous behaviour and clears the flag.
void PlatformWatchInterrupt(bool on);
bool PlatformInterrupted();
