// The uninstall log: what a setup created, one line per thing in the order it was made, which
// the uninstaller undoes from the last line back. A line is a kind word and its fields,
// separated by tabs; the file is Windows-1252 text.
//
//   name    PROGRAM                 the program's name (from the uninstaller registration)
//   language NAME                   the language the setup ran in
//   text    NUMBER  TEXT            an interface text of that language for the uninstaller's window
//   folder  PATH                    a folder the setup created
//   file    PATH                    a file the setup wrote
//   key     ROOT    KEY             a registry key the setup created
//   value   ROOT    KEY     NAME    a registry value the setup wrote
//   ini     FILE    SECTION KEY     an INI value the setup wrote
//   font    FILE    NAME            a font the setup added
//   shared  PATH                    a shared file whose count the setup raised
//   unreg   LIBRARY                 a library whose DllUnregisterServer runs first
//   run     COMMAND                 a command line the uninstaller runs first
//   log     KIND    NUMBER  TEXT    any other line the script added
#pragma once
#include <cstdint>
#include <string>
#include <vector>

using LogLine = std::vector<std::string>;

std::string FormatLog(const std::vector<LogLine>& lines);
std::vector<LogLine> ParseLog(const std::string& text);
std::string RootName(uint8_t root);
uint8_t RootCode(const std::string& name);   // 1 for anything unknown
