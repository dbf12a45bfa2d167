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
