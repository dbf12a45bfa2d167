#!/usr/bin/env bash
# The main window driven through the X server (Xvfb, xdotool), from an empty projects folder:
# every menu open, New "Demo", Build it and close the dialog, a larger project built while the
# dialog is photographed mid-build, the interface switched to German (it starts again in it),
# the menus in German, Exit. Screenshots go to SHOTS. Skipped (exit 77) without Xvfb or xdotool.
#   main_window_x11.sh PROGRAM_DIR MAKE_EXAMPLE SHOTS
set -u
program="$1" make_example="$2" shots="$3"
. "$(dirname "$0")/../support/x11_lib.sh"
x11_need xdotool xwd xwdtopnm pnmtopng
x11_enter 300 "$0" "$@"

work=$(mktemp -d)
trap 'kill "$app" 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/program/Projects" "$work/out" "$shots"
# A copy of the program folder without settings or projects: the first start.
for f in "$program"/*; do
    case "$(basename "$f")" in user.tvx | Projects) ;; *) cp -r "$f" "$work/program/" ;; esac
done
export PARCELWRIGHT_DRIVES="C=$work/home" PARCELWRIGHT_SCALE=1
unset PARCELWRIGHT_DISPLAY

shot() { xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng > "$shots/$1.png"; }
fail() { echo "FAILED: $*"; shot failure; exit 1; }
keys() { xdotool key --delay 80 "$@"; sleep 0.4; }
type_text() { xdotool type --delay 20 "$1"; sleep 0.2; }
start() {
    (cd "$work" && exec "$work/program/parcelwright") > "$work/run.log" 2>&1 &
    app=$!
    W=$(window "Parcelwright - ")
    [ -n "$W" ] || fail "the main window did not open: $(cat "$work/run.log")"
    activate "$W"
    sleep 0.5
}
# Each menu of the bar open in turn (F10 opens the first, Right the next), then closed.
menus() {
    keys F10; shot "menu-project-$1"
    keys Right; keys Down; keys Right; shot "menu-language-$1"
    keys Escape; keys F10; keys Right; keys Right; shot "menu-help-$1"
    keys Escape
}

start
shot main-en
keys F10 Right Right Up Return
A=$(window "About Parcelwright")
[ -n "$A" ] || fail "the about box did not open"
shot about-en
keys Escape
gone "About Parcelwright" || fail "Escape did not close the about box"
[ -f "$work/program/Projects/$(printf 'New project').pwj" ] || fail "the first start made no project"
menus en

# A project with a file large enough that the build is photographed while it packs; the
# program lists it the next time a project opens.
head -c 48000000 /dev/urandom > "$work/big.bin"
win=$(printf 'Z:%s' "${work//\//\\}")
printf 'text 1 %s\\out\ntext 2 big-setup\nrow 57 0 "%s\\big.bin",0,0,"",0,0,0\n' "$win" "$win" > "$work/big.txt"
"$make_example" "$work" "$work/example" "$work/big.txt" "$work/Big.pwj" >/dev/null ||
    fail "the large project could not be written"
cp "$work/Big.pwj" "$work/program/Projects/"

# New "Demo": the name dialog, then the new project is the current one.
keys F10 Down Return
D=$(window "New project")
[ -n "$D" ] || fail "the name dialog did not open"
type_text Demo; shot new-project-dialog; keys Return
gone "New project" || fail "the name dialog stayed open"
[ -f "$work/program/Projects/Demo.pwj" ] || fail "Demo.pwj was not written"
window "Parcelwright - Demo" >/dev/null || fail "the title does not name Demo"

# Build without a source folder or files: nothing is built, the files page shows with the
# focus in the source folder; a folder typed there is taken by the next Build.
keys F10 Down Down Down Down Down Down Return
sleep 1
xdotool search --onlyvisible --name "Building the setup" >/dev/null 2>&1 && fail "a project without files was built"
shot required-source-folder-en
type_text 'C:\'

# Build: the dialog waits for its button when done.
keys F10 Down Down Down Down Down Down Return
B=$(window "Building the setup")
[ -n "$B" ] || fail "the build dialog did not open"
sleep 1.5; shot build-finished-en
close_build "$B" "Building the setup" || fail "the build dialog did not close on its button"
shot main-after-build-en

# The large project through the Open submenu, built while the dialog is photographed.
keys F10 Down Down Right Down Return
window "Parcelwright - Big" >/dev/null || fail "the Open submenu did not open Big"
keys F10 Down Down Down Down Down Down Return
B=$(window "Building the setup")
[ -n "$B" ] || fail "the build dialog did not open for Big"
sleep 0.8; shot build-midway-en
built "$work/out/big-setup.exe" || fail "Big's setup was not written: $(cat "$work/run.log")"
sleep 1; shot build-finished-big-en
close_build "$B" "Building the setup" || fail "the build dialog of Big did not close"

# German: the interface starts again in it, the project stays.
keys F10 Right Down Right Down Down Return
sleep 2
W=$(window "Parcelwright - Big")
[ -n "$W" ] || fail "the interface did not come back after the language change: $(cat "$work/run.log")"
activate "$W"
sleep 0.5
shot main-de
menus de

# Exit from the menu: no question, the program ends with 0.
keys F10 Up Return
ended "$app" || fail "Exit did not end the program"
wait "$app" || fail "the program ended with an error: $(cat "$work/run.log")"
# A project file as the argument: only the build dialog, which waits for its button; then the
# program ends with 0.
rm -f "$work/out/big-setup.exe"
(cd "$work" && exec "$work/program/parcelwright" "$work/Big.pwj") > "$work/build.log" 2>&1 &
app=$!
B=$(window "Setup wird erstellt")
[ -n "$B" ] || fail "the build dialog of the command line did not open: $(cat "$work/build.log")"
xdotool search --onlyvisible --name "Parcelwright - " >/dev/null 2>&1 && fail "the main window opened for a build"
built "$work/out/big-setup.exe" || fail "the command line's setup was not written: $(cat "$work/build.log")"
sleep 1; shot build-only-dialog-de
close_build "$B" "Setup wird erstellt" || fail "the build dialog of the command line did not close"
wait "$app" || fail "the command-line build ended with an error: $(cat "$work/build.log")"

# A project argument that names no file: the interface starts and a box says why.
(cd "$work" && exec "$work/program/parcelwright" "$work/nosuch.pwj") > "$work/run.log" 2>&1 &
app=$!
window "Parcelwright - " >/dev/null || fail "the interface did not start for a missing file"
M=$(window "^Parcelwright$")
[ -n "$M" ] || fail "no box named the missing file"
shot missing-project-box-de
xdotool windowfocus --sync "$M" 2>/dev/null; keys Return
gone "^Parcelwright$" || fail "the box did not close"
keys F10 Up Return
wait "$app" || fail "the program ended with an error after the missing file: $(cat "$work/run.log")"

"$program/pwtool" items "$work/program/user.tvx" | grep -qE "^1001 7 (47|67)65726d616e00$" || fail "the language setting is not German"
echo "passed: screenshots in $shots"
