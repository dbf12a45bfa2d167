#!/usr/bin/env bash
# Makes the README's pictures of the first installer again: the authoring session test drives
# the program through a private X server (Xvfb, xdotool) and photographs every page; two of
# them, cut to the main window and made smaller, become docs/first-installer-*.png.
#   scripts/doc-shots.sh            (BUILD_DIR: the build folder, default build)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
for tool in Xvfb xdotool xwd xwdtopnm pnmtopng pngtopnm pamcut pamscale; do
    command -v "$tool" >/dev/null || { echo "doc-shots: $tool is needed (scripts/install-deps.sh)" >&2; exit 1; }
done
[ -x "$build/program/parcelwright" ] || { echo "doc-shots: build the program first ($build/program)" >&2; exit 1; }
shots="$build/shots/doc-session"
tests/shell/authoring_session_x11.sh "$build/program" "$shots"
# The main window stands at 60,40 and is 960 by 680 on the test's screen.
picture() {
    pngtopnm "$shots/$1.png" | pamcut -left 60 -top 40 -width 960 -height 680 | pamscale -width 720 |
        pnmtopng -compression 9 > "docs/$2.png"
    echo "docs/$2.png"
}
picture en/page3-tab0 first-installer-files
picture en/page1-tab0 first-installer-program
