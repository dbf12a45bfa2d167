#!/usr/bin/env bash
# Opens the gallery on X11 under Xvfb, takes a screenshot, clicks OK with a synthetic event and
# closes the frame. Skipped (exit 77) when no X server can be started here.
set -u
gallery="$1"
shot="$2"
rm -f "$shot"
unset PARCELWRIGHT_DISPLAY
timeout 60 "$(dirname "$0")/../support/with_xvfb.sh" 1280x800x24 "$gallery" --smoke "$shot"
code=$?
[ $code -eq 0 ] || exit $code
[ -s "$shot" ] || { echo "no screenshot was written"; exit 1; }
echo "screenshot: $shot"
