#!/usr/bin/env bash
# The pickers on X11 under Xvfb, driven through the X server with xdotool as a user would:
# a file chosen by typing its name and Enter, one by a double click, three with Ctrl clicks, a
# colour from the palette, a font by typing its name and clicking its style. Each run leaves a
# screenshot of its picker in OUT. Skipped (exit 77) when no X server or xdotool is here.
set -u
tour=$(realpath "$1")
out=$(realpath -m "$2")
. "$(dirname "$0")/../support/x11_lib.sh"
x11_need Xvfb xdotool xwd xwdtopnm pnmtopng
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/c/docs"
for f in a.txt b.txt c.txt d.txt report.txt; do echo x > "$work/c/docs/$f"; done
export PARCELWRIGHT_DRIVES="C=$work/c" PARCELWRIGHT_SCALE=1 HOME="$work/c"
unset PARCELWRIGHT_DISPLAY

# Runs inside the X server: starts the picker, waits for its window (up to a minute: the font
# list of a sanitizer build under load takes long), acts, checks the output.
cat > "$work/run.sh" <<'INNER'
#!/usr/bin/env bash
set -u
tour="$1"; out="$2"; kind="$3"; title="$4"; expect="$5"; shift 5
cd "$PARCELWRIGHT_WORK/c/docs"
"$tour" "$kind" > "$PARCELWRIGHT_WORK/result.txt" &
pid=$!
win=""
for _ in $(seq 1 600); do
    win=$(xdotool search --name "^$title\$" 2>/dev/null | head -1)
    [ -n "$win" ] && break
    sleep 0.1
done
[ -n "$win" ] || { echo "$kind: no window titled $title"; kill $pid; exit 1; }
sleep 0.5
xdotool windowfocus --sync "$win" 2>/dev/null || true
eval "$(xdotool getwindowgeometry --shell "$win")"   # X, Y: the window's place on the screen
shot() { xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng > "$1"; }
shot "$out/x11-$kind-$1.png"                          # the picker as it opened
at() { xdotool mousemove $((X + $1)) $((Y + $2)); sleep 0.15; }
"$@"
wait $pid
code=$?
got=$(cat "$PARCELWRIGHT_WORK/result.txt")
if [ "$code" != 0 ] || [ "$got" != "$expect" ]; then
    echo "$kind: exit $code, chose [$got], expected [$expect]"
    exit 1
fi
echo "$kind: $got"
INNER
chmod +x "$work/run.sh"
export PARCELWRIGHT_WORK="$work"

# The actions of each run, in window coordinates at scale 1 (the layouts of the pickers).
cat > "$work/actions.sh" <<'INNER'
row_y() { echo $((48 + 1 + 26 + $1 * 24 + 12)); }   # the file list's rows below its header
by_keyboard() {
    xdotool key Tab; sleep 0.1
    xdotool type --delay 40 "report.txt"; sleep 0.2
    shot "$PARCELWRIGHT_OUT/x11-open-typed.png"
    xdotool key Return
}
by_double_click() {
    at 240 "$(row_y 1)"; xdotool click --repeat 2 --delay 80 1
}
three_with_ctrl() {
    at 240 "$(row_y 0)"; xdotool click 1; sleep 0.1
    xdotool keydown ctrl
    at 240 "$(row_y 2)"; xdotool click 1; sleep 0.1
    at 240 "$(row_y 3)"; xdotool click 1; sleep 0.1
    xdotool keyup ctrl; sleep 0.2
    shot "$PARCELWRIGHT_OUT/x11-several-chosen.png"
    xdotool key Return
}
pick_red() {
    at $((14 + 2 + 11)) $((14 + 22 + 2 + 26 + 11)); xdotool click 1; sleep 0.2   # palette row 2, column 1
    shot "$PARCELWRIGHT_OUT/x11-colour-chosen.png"
    xdotool key Return
}
wait_for() {   # a window of that title, focused (slow builds, such as the sanitizers', take a while)
    local w=""
    for _ in $(seq 1 600); do
        w=$(xdotool search --name "^$1\$" 2>/dev/null | tail -1)
        [ -n "$w" ] && break
        sleep 0.1
    done
    [ -n "$w" ] && { sleep 0.3; xdotool windowfocus --sync "$w" 2>/dev/null || true; }
}
save_new() {   # a new name: the default extension is added, and the picker asks before creating it
    xdotool type --delay 40 "notes"; sleep 0.1
    xdotool key Return
    wait_for Parcelwright
    shot "$PARCELWRIGHT_OUT/x11-save-asks.png"
    xdotool key Return   # Yes, the box's first button
}
new_folder() {
    xdotool type --delay 40 "Builds"; sleep 0.1
    at $((760 - 12 - 60)) $((12 + 14)); xdotool click 1; sleep 0.3   # New folder
    shot "$PARCELWRIGHT_OUT/x11-folder-made.png"
    xdotool key Return
}
add_line() {
    xdotool key ctrl+End; sleep 0.1
    xdotool key Return; xdotool type --delay 30 "Enjoy."; sleep 0.2
    shot "$PARCELWRIGHT_OUT/x11-text-edited.png"
    xdotool key Tab Return
}
pick_font() {
    xdotool type --delay 40 "dejavu ser"; sleep 0.2
    at $((14 + 250 + 10 + 40)) $((14 + 22 + 28 + 2 + 24 + 12)); xdotool click 1; sleep 0.2   # Bold
    shot "$PARCELWRIGHT_OUT/x11-font-chosen.png"
    xdotool key Return
}
INNER
export PARCELWRIGHT_OUT="$out"

cat > "$work/all.sh" <<INNER
#!/usr/bin/env bash
set -u
source "$work/actions.sh"
export -f at 2>/dev/null
fail=0
r() { "$work/run.sh" "$tour" "$out" "\$@" || fail=1; }
r open "Choose a file" 'C:\\docs\\report.txt' by_keyboard
r open "Choose a file" 'C:\\docs\\b.txt' by_double_click
r several "Choose a file" "\$(printf 'C:\\\\docs\\\\a.txt\nC:\\\\docs\\\\c.txt\nC:\\\\docs\\\\d.txt')" three_with_ctrl
r colour "Choose a colour" '255,0,0' pick_red
r font "Choose a font" 'DejaVu Serif bold 10' pick_font
r save "Choose a file" 'C:\\docs\\notes.txt' save_new
r folder "Choose a folder" 'C:\\docs\\Builds' new_folder
r text "Edit text" 'Thank you for installing Hello Notes.|#|#Press Next to go on.|#Enjoy.' add_line
exit \$fail
INNER
chmod +x "$work/all.sh"
# The actions are shell functions: the runner sources them before calling one.
sed -i 's|^"\$@"$|source "$PARCELWRIGHT_WORK/actions.sh"; "$@"|' "$work/run.sh"
timeout 120 "$(dirname "$0")/../support/with_xvfb.sh" 1280x800x24 "$work/all.sh"
