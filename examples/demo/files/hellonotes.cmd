@echo off
rem Hello Notes: shows the notes file and opens it for editing.
setlocal
set notes=%~dp0notes.txt
if not exist "%notes%" copy "%~dp0welcome.txt" "%notes%" >nul
type "%notes%"
start notepad "%notes%"
