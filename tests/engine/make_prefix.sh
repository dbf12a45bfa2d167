#!/usr/bin/env bash
# Makes the wine prefix that every engine test copies: once per test run, inside the build
# folder, with the virtual desktop switched on (without it each run waits about 2 s longer).
# Without wine it writes nothing and the engine tests skip; with wine a failure is a failure.
set -euo pipefail
root="$1"
command -v wine >/dev/null || { echo "wine is not installed: the engine tests skip"; exit 0; }
rm -rf "$root"
mkdir -p "$root/home"
export HOME="$root/home" WINEPREFIX="$root/prefix" WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$root/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -s "$root/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$root/display")"
wineboot -i
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 800x600 /f >/dev/null
wineserver -w
touch "$root/ready"
