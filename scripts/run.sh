#!/usr/bin/env bash
# The README's run command: installs what is missing, builds the program (and nothing else:
# no tests, no benchmarks), and starts vorla2 in data/ with the shipped reference. The questions
# are asked in this terminal; the window holds only the button. Without a display, vorla2 runs
# on a virtual one (Xvfb) and its button is clicked for you; when the dialogue ends in an error,
# a screenshot of the box is saved, its words are written here (read from the box itself,
# through the accessibility interface), and the program is ended cleanly, with exit code 0.
# Usage: scripts/run.sh [DIRECTORY]   (the directory holding vorla.ref; data/ by default)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$top"
scripts/setup.sh build run
cmake --workflow --preset run >&2

program=$top/build/src/shell/vorla2
directory=$(cd "${1:-$top/data}" && pwd)
if [[ ! -f $directory/vorla.ref ]]; then
    echo "run.sh: $directory/vorla.ref is missing" >&2
    exit 1
fi
cd "$directory"

say() { echo "run.sh: $*" >&2; }
# What a learner needs to know, before the first question.
explain() {
    say "the questions are asked here, in this terminal: type the number of your choice, then Enter."
    say "after each entry listed, any text then Enter (or Enter twice) goes on to the next one."
    say "$1"
}

if [[ -n ${DISPLAY:-} ]] && xdpyinfo >/dev/null 2>&1; then
    say "starting vorla2 in $directory; click Button1 in its window, Form1, to start the questions."
    explain "to end: Ctrl-D at a question ends the dialogue (OK in the box), then close the window; Ctrl-C here ends at once."
    exec "$program"
fi

if [[ -z ${DISPLAY:-} ]]; then
    say "no display (DISPLAY is not set)."
else
    say "no display (cannot connect to $DISPLAY)."
fi
say "starting vorla2 in $directory on a virtual display (Xvfb) and clicking its button for you."

scratch=$(mktemp -d)
xvfb='' windowmanager='' vorla2='' sessionbus='' accessibility=''
cleanup() {
    # Only what this script started, by its id; the server never outlives the script. The
    # accessibility registry, which its bus started, ends with the session bus.
    for pid in $vorla2 $accessibility $sessionbus $windowmanager $xvfb; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in $vorla2 $accessibility $sessionbus $windowmanager $xvfb; do
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# Waits up to $1 tenths of a second for the command that follows to succeed.
poll() {
    local tenths=$1; shift
    for ((i = 0; i < tenths; i++)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# -displayfd: the server picks a free display and writes its number once it takes clients;
# -noreset: it does not reset when its last client leaves, which would close the clients still
# connecting (openbox, vorla2) while one of the polls below comes and goes.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb=$!
if ! poll 100 grep -q . "$scratch/display"; then
    say "Xvfb did not start:"
    cat "$scratch/xvfb.log" >&2
    exit 1
fi
export DISPLAY=:$(head -n 1 "$scratch/display")
# The virtual session is this script's own; so is the run-time directory Qt asks for.
if [[ -z ${XDG_RUNTIME_DIR:-} ]]; then
    export XDG_RUNTIME_DIR=$scratch/runtime
    mkdir -m 700 "$XDG_RUNTIME_DIR"
fi

# Nobody sees the virtual display, so the box's words are read from the box itself, through
# the accessibility interface Qt gives its windows (AT-SPI): on a session bus of this script's
# own, the accessibility bus, which Qt joins when told to always do so.
if /usr/bin/python3 -c 'import dbus' 2>/dev/null && command -v dbus-daemon >/dev/null &&
    [[ -x /usr/libexec/at-spi-bus-launcher ]]; then
    dbus-daemon --session --nofork --print-address=3 3>"$scratch/bus" 2>/dev/null &
    sessionbus=$!
    if poll 100 grep -q . "$scratch/bus"; then
        export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$scratch/bus")
        # Its socket in a folder of ours, not in the user's home.
        mkdir -m 700 "$scratch/accessibility"
        XDG_RUNTIME_DIR=$scratch/accessibility /usr/libexec/at-spi-bus-launcher --launch-immediately \
            >/dev/null 2>&1 &
        accessibility=$!
        export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    fi
fi

# A window manager, when there is one, lets the program be closed as a user would close it.
if command -v openbox >/dev/null; then
    openbox >/dev/null 2>&1 &
    windowmanager=$!
    poll 100 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || true
fi

# The program's console is this terminal. A background command would get /dev/null as its
# input, so the terminal is handed to it explicitly.
exec 3<&0
"$program" <&3 3<&- &
vorla2=$!
exec 3<&-

find_window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
form_shown() { kill -0 "$vorla2" 2>/dev/null && [[ -n $(find_window Form1) ]]; }
# The error box: the program's one visible window besides Form1, whatever its caption; none is
# no failure of the script.
find_box() { xdotool search --onlyvisible --pid "$vorla2" 2>/dev/null | grep -vxF "$form" | head -n 1 || true; }
box_gone() { [[ -z $(find_box) ]]; }

if ! poll 100 form_shown; then
    # A start-up failure has already been reported on this terminal.
    status=0
    wait "$vorla2" || status=$?
    vorla2=''
    exit "$status"
fi
form=$(find_window Form1)
explain "to end: a word instead of a number, or Ctrl-D at a question, ends the dialogue; the box is saved as a screenshot and vorla2 ends. Ctrl-C ends at once."
say "clicking Button1."
source "$top/scripts/form.sh"
xdotool mousemove --window "$form" $(button1_centre "$top/src/touslesorganes/TForm1.desc") click 1

# Waits for the end of the program, or for the box of the error that ended the query.
while kill -0 "$vorla2" 2>/dev/null; do
    box=$(find_box)
    if [[ -n $box ]]; then
        shot=$top/build/vorla2-error-$(date +%Y%m%d-%H%M%S).png
        import -window root "$shot"
        say "the dialogue ended in an error; the box is in $shot"
        if [[ -n $accessibility ]] && words=$(/usr/bin/python3 "$top/scripts/read-box.py" "$vorla2" 2>/dev/null); then
            say "the box, captioned \"$(head -n 1 <<<"$words")\", says: $(tail -n +2 <<<"$words" | paste -sd ' ')"
        fi
        # OK, then close the window as its close button would, so that the program ends normally.
        xdotool windowactivate --sync "$box" key Return 2>/dev/null || xdotool key Return
        poll 50 box_gone || true
        if [[ -n $windowmanager ]]; then
            wmctrl -c Form1
        else
            kill "$vorla2"
        fi
        break
    fi
    sleep 0.2
done
status=0
wait "$vorla2" || status=$?
vorla2=''
exit "$status"
