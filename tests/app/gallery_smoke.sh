#!/usr/bin/env bash
# Opens the gallery on X11 under Xvfb, takes a screenshot, clicks OK with a synthetic event and
# closes the frame. Skipped (exit 77) when no X server can be started here.
set -u
gallery="$1"
shot="$2"
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "skipped: xvfb-run is not installed (package xvfb), no X server to test on"
    exit 77
fi
if ! xvfb-run -a -s "-screen 0 1280x800x24" true >/dev/null 2>&1; then
    echo "skipped: Xvfb could not start an X server"
    exit 77
fi
rm -f "$shot"
unset PARCELWRIGHT_DISPLAY
timeout 60 xvfb-run -a -s "-screen 0 1280x800x24" "$gallery" --smoke "$shot" || exit 1
[ -s "$shot" ] || { echo "no screenshot was written"; exit 1; }
echo "screenshot: $shot"
