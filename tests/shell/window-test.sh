#!/usr/bin/env bash
# vorla2.exe under Wine on a virtual display with a window manager: the window appears, a
# click on the button and Space and Enter start the query, its failure shows in a box found by
# its caption and dismissed with Return, Alt+F4 ends the program with 0; without a display
# the start-up report and 1. Usage: window-test.sh VORLA2_EXE FORM_DESCRIPTION [EMULATOR...]
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../support/wine-session.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/form.sh"
exe=$1
description=$2
shift 2
emulator=("$@")
[[ ${#emulator[@]} -eq 0 ]] && emulator=(wine)

begin_session

# A display of our own with a window manager, then a Wine prefix of our own, whose desktop takes
# that display; so this test can run beside the others.
start_display openbox || { fail "Xvfb did not start"; exit 1; }
start_wine_prefix "$work/prefix"

# No display: the start-up report on standard output and exit code 1, no window.
(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY "${emulator[@]}" "$exe" >"$work/nodisplay.out" 2>/dev/null)
status=$?
[[ $status -eq 1 ]] || fail "without a display the exit code is $status, not 1"
if grep -qaE '^Exception [A-Za-z]+ dans le module vorla2\.exe à [0-9A-F]{8}\.$' "$work/nodisplay.out" \
    && [[ $(tail -c 2 "$work/nodisplay.out" | od -An -c | tr -d ' ') == '\r\n' ]]; then
    echo "ok no display: $(head -c 200 "$work/nodisplay.out" | tr '\r\n' '  ')"
else
    fail "start-up report: $(od -c "$work/nodisplay.out" | head -5)"
fi

# start NAME INPUT [REFERENCE]: runs vorla2 in a directory of its own, holding REFERENCE as
# vorla.ref when given, with INPUT on standard input.
start() {
    mkdir -p "$work/$1"
    [[ $# -ge 3 ]] && printf '%b' "$3" >"$work/$1/vorla.ref"
    printf '%b' "$2" >"$work/$1.in"
    (cd "$work/$1" && "${emulator[@]}" "$exe" <"$work/$1.in" >"$work/$1.out" 2>/dev/null; echo $? >"$work/$1.status") &
    session_pids+=($!)
    if ! until_deadline 30 window_shown Form1; then
        fail "$1: Form1 did not appear"
        return 1
    fi
    form=$(find_window Form1)
}

# box_then_return NAME: the error box, found by the title, is dismissed with Return.
box_then_return() {
    if ! until_deadline 20 window_shown vorla2; then
        fail "$1: no message box captioned vorla2"
        return 1
    fi
    local box
    box=$(find_window vorla2)
    xdotool windowactivate --sync "$box" 2>/dev/null
    xdotool key --clearmodifiers Return
    until_deadline 10 window_gone vorla2 || fail "$1: Return did not dismiss the box"
}

exited_with() {
    until_deadline 20 test -s "$work/$1.status" || { fail "$1: did not end"; return 1; }
    [[ $(cat "$work/$1.status") == "$2" ]] || fail "$1: exit code $(cat "$work/$1.status"), not $2"
}

# 1. A click by coordinates with no vorla.ref: the box, nothing on the console; twice.
if start click ''; then
    eval "$(xdotool getwindowgeometry --shell "$form")"
    echo "ok Form1 shown at $X,$Y, ${WIDTH}x$HEIGHT (inner window)"
    for round in 1 2; do
        xdotool mousemove --window "$form" $(button1_centre "$description") click 1
        box_then_return "click $round"
    done
    [[ -s $work/click.out ]] && fail "click: the console is not empty"
    # Alt+F4 ends the program with exit code 0.
    xdotool windowactivate --sync "$form" 2>/dev/null
    xdotool key --clearmodifiers alt+F4
    exited_with click 0 && echo "ok click: two boxes, empty console, Alt+F4 gives 0"
fi

# 2. Space, then Enter, on the focused button: each runs a query, which ends at the end of
# its input in a box; the questions went to standard output.
for key in space Return; do
    name=key-$key
    if start "$name" '1\r\n' '1\r\n1\r\n1\r\nLe cerveau\r\nt5\r\nt6\r\n1\r\n0\r\nt9\r\nt10\r\nt11\r\nt12\r\nt13\r\n'; then
        xdotool windowactivate --sync "$form" 2>/dev/null
        xdotool key --clearmodifiers "$key"
        box_then_return "$name"
        xdotool windowactivate --sync "$form" 2>/dev/null
        xdotool key --clearmodifiers alt+F4
        if exited_with "$name" 0 && grep -qa 'Quelle partie du corps' "$work/$name.out"; then
            echo "ok $key: the query ran, its box was dismissed, Alt+F4 gives 0"
        else
            fail "$name: no question on the console"
        fi
    fi
done

echo "$failures failure(s)"
((failures == 0))
