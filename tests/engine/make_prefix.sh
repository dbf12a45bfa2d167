#!/usr/bin/env bash
# Makes the wine prefix that every engine test copies: once per test run, inside the build
# folder, with the virtual desktop switched on (without it each run waits about 2 s longer).
# Without wine it writes nothing and the engine tests skip; with wine a failure is a failure,
# but only after three tries: a fresh prefix has once failed to boot for no reason that a second
# try still had ("could not load kernel32.dll" seconds into wineboot).
set -euo pipefail
root="$1"
command -v wine >/dev/null || { echo "wine is not installed: the engine tests skip"; exit 0; }
rm -rf "$root"
mkdir -p "$root"
export HOME="$root/home" WINEPREFIX="$root/prefix" WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$root/display" >/dev/null 2>&1 &
xvfb=$!
trap 'wineserver -k 2>/dev/null || true; kill $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -s "$root/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$root/display")"

make_prefix() {
    rm -rf "$HOME" "$WINEPREFIX" && mkdir -p "$HOME" &&
    wineboot -i &&
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null &&
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 800x600 /f >/dev/null &&
    wineserver -w &&
    [ -f "$WINEPREFIX/drive_c/windows/system32/kernel32.dll" ]
}

for try in 1 2 3; do
    if make_prefix; then
        touch "$root/ready"
        exit 0
    fi
    echo "try $try: the wine prefix could not be made ($(wine --version), $(df -h --output=avail "$root" | tail -1) free)" >&2
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    # The next try shows wine's own errors.
    export WINEDEBUG=fixme-all
done
exit 1
