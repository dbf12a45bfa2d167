#!/usr/bin/env bash
# Runs a command on a private X server: with_xvfb.sh SCREEN COMMAND [ARG...] (SCREEN such as
# 1280x800x24). Xvfb picks a free display itself (-displayfd), so X tests that run at the same
# time never share a server, which xvfb-run -a cannot promise. Exit 77 (skipped) when no X
# server can be started; otherwise the command's exit code.
set -u
screen="$1"; shift
command -v Xvfb >/dev/null 2>&1 || { echo "skipped: Xvfb is not installed"; exit 77; }
dir=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 "$screen" -dpi 96 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
for _ in $(seq 1 100); do [ -s "$dir/display" ] && break; sleep 0.1; done
if [ ! -s "$dir/display" ]; then
    kill "$xvfb" 2>/dev/null
    echo "skipped: Xvfb could not start an X server: $(cat "$dir/xvfb.log")"
    rm -rf "$dir"
    exit 77
fi
export DISPLAY=":$(cat "$dir/display")"
"$@"
code=$?
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
rm -rf "$dir"
exit $code
