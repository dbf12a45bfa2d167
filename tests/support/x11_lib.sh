# Shared by the test scripts that drive a program through an X server of their own: source it,
# name the tools the script needs, then enter the server; the rest of the script runs there.

# x11_need TOOL...: the test is skipped (exit 77) when one of the tools is missing.
x11_need() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
    done
}

# x11_enter SECONDS SCRIPT ARG...: the first time, starts the script again with its arguments
# on a private X server (1280x800) and ends it after SECONDS; inside that run it returns.
x11_enter() {
    local limit="$1"; shift
    [ "${PW_X11_INSIDE:-}" = 1 ] && return
    export PW_X11_INSIDE=1
    exec timeout "$limit" "$(dirname "${BASH_SOURCE[0]}")/with_xvfb.sh" 1280x800x24 "$@"
}

# gone TITLE: waits up to 20 s for the last visible window of that title to go; false if it stays.
gone() {
    local _
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.2
    done
    return 1
}

# window TITLE: a visible window of that title, waited for up to a minute (a sanitizer build on a
# loaded machine is slow); nothing when none came.
window() { timeout 60 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -1; }

# built SETUP [SECONDS]: waits for a build's setup to be renamed into place (default up to two
# minutes: a loaded machine builds slowly); false if it did not come.
built() {
    local _
    for _ in $(seq $(( ${2:-120} * 5 ))); do
        [ -f "$1" ] && return 0
        sleep 0.2
    done
    return 1
}

# close_build WINDOW TITLE: presses the build dialog's button until the dialog of that title goes.
# The setup is renamed into place a moment before the build ends; until then the button is
# Cancel, which asks first: Escape answers No, the build goes on and the button is pressed again.
# False if the dialog stays for about a minute.
close_build() {
    local question _ t
    for _ in $(seq 20); do
        xdotool windowfocus --sync "$1" 2>/dev/null
        xdotool key Return
        for t in $(seq 10); do
            xdotool search --onlyvisible --name "$2" >/dev/null 2>&1 || return 0
            question=$(xdotool search --onlyvisible --name "^Parcelwright$" 2>/dev/null | head -1)
            if [ -n "$question" ]; then
                xdotool windowfocus --sync "$question" 2>/dev/null
                xdotool key Escape
                break
            fi
            sleep 0.2
        done
        sleep 1
    done
    return 1
}

# activate WINDOW: raises the window and waits until it has the focus, so keys go to it.
activate() { xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1" 2>/dev/null; }

# ended PID [SECONDS]: waits for the process to end (default up to 20 s); false if it still runs.
ended() {
    local _
    for _ in $(seq $(( ${2:-20} * 5 ))); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.2
    done
    return 1
}
