#!/usr/bin/env bash
# The console's code pages around vorla2.exe and vorla2-verifier.exe, read by
# vorla2-console-probe on the same console: a pseudo-terminal, of which Wine makes a console.
# Once with a display (the window's cases), once without (the other ways out). In a Wine
# prefix of its own, so that it can run beside the other window tests.
# Usage: console-test.sh PROBE VORLA2_EXE VERIFIER_EXE [EMULATOR...]
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../support/wine-session.sh"
probe=$1 vorla2=$2 verifier=$3
shift 3
emulator=("$@")
[[ ${#emulator[@]} -eq 0 ]] && emulator=(wine)

begin_session

# on_console COMMAND...: runs COMMAND in a pseudo-terminal and gives its exit status as soon
# as it ends (Wine's desktop process, started on that terminal, may hold it for a while after);
# 124 if it has not ended within 300 s.
on_console() {
    python3 -c '
import os, pty, select, signal, sys, time
pid, terminal = pty.fork()
if pid == 0:
    os.execvp(sys.argv[1], sys.argv[1:])
deadline = time.monotonic() + 300
while True:
    if time.monotonic() > deadline:
        os.kill(pid, signal.SIGKILL)
        sys.exit(124)
    if select.select([terminal], [], [], 0.2)[0]:
        try:
            if not os.read(terminal, 65536):
                break
        except OSError:
            break
    ended, status = os.waitpid(pid, os.WNOHANG)
    if ended:
        sys.exit(os.waitstatus_to_exitcode(status))
sys.exit(os.waitstatus_to_exitcode(os.waitpid(pid, 0)[1]))
' "$@"
}

# run NAME: the probe on a console, its findings in $work/NAME.report.
run() {
    mkdir -p "$work/$1"
    on_console "${emulator[@]}" "$probe" "$(windows_path "$work/$1.report")" \
        "$(windows_path "$vorla2")" "$(windows_path "$verifier")" "$(windows_path "$work/$1")" </dev/null
    local status=$?
    cat "$work/$1.report" 2>/dev/null || echo "FAIL $1: no report (exit status $status)"
    return "$status"
}

# The display first: Wine's desktop takes its driver from the first program that needs it.
start_display || { echo "FAIL: Xvfb did not start"; exit 1; }
start_wine_prefix "$work/prefix"
run with-display || failures=$((failures + 1))
(unset DISPLAY; run without-display) || failures=$((failures + 1))
echo "$failures run(s) failed"
((failures == 0))
