#!/usr/bin/env bash
# Runs the query driver built for Linux and the one built for Windows (under Wine) on the
# same references and inputs, and compares standard output, standard error and exit status
# byte for byte. Usage: compare-driver.sh LINUX_QUERY WINDOWS_QUERY SHIPPED_REF [EMULATOR...]
set -uo pipefail
linux=$1
windows=$2
shipped=$3
shift 3
emulator=("$@")
[[ ${#emulator[@]} -eq 0 ]] && emulator=(wine)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# Thirteen CR LF lines of one entry.
entry() {
    printf '%s\r\n' "$1" "$2" "$3" "$4" t5 t6 "$5" 0 t9 t10 t11 t12 t13
}

# run NAME SYSTEM DIR MODE: the program's outputs into $work/NAME.SYSTEM.{out,err,status}.
# MODE: file (input from a file), pipe (input through a pipe), null (/dev/null), closed-input,
# closed-output, full-output (/dev/full), broken-output (a pipe whose reader has gone).
run() {
    local name=$1 system=$2 dir=$3 mode=$4
    local command=("$linux")
    [[ $system == windows ]] && command=("${emulator[@]}" "$windows")
    local in=$work/$name.in out=$work/$name.$system
    : >"$out.out"
    (
        cd "$dir" || exit
        case $mode in
        file) timeout 60 "${command[@]}" <"$in" >"$out.out" 2>"$out.err"; echo $? ;;
        pipe) cat "$in" | timeout 60 "${command[@]}" >"$out.out" 2>"$out.err"; echo "${PIPESTATUS[1]}" ;;
        null) timeout 60 "${command[@]}" </dev/null >"$out.out" 2>"$out.err"; echo $? ;;
        closed-input) timeout 60 "${command[@]}" <&- >"$out.out" 2>"$out.err"; echo $? ;;
        closed-output) timeout 60 "${command[@]}" <"$in" >&- 2>"$out.err"; echo $? ;;
        full-output) timeout 60 "${command[@]}" <"$in" >/dev/full 2>"$out.err"; echo $? ;;
        broken-output)
            python3 -c 'import os, subprocess, sys
r, w = os.pipe(); os.close(r)
sys.exit(subprocess.run(sys.argv[2:], stdin=open(sys.argv[1], "rb"), stdout=w, timeout=60).returncode)' \
                "$in" "${command[@]}" 2>"$out.err"; echo $? ;;
        esac
    ) >"$out.status"
}

# check NAME REFERENCE_SETUP INPUT [MODE [WINDOWS_ERRORS]]: REFERENCE_SETUP runs in the
# case's directory. WINDOWS_ERRORS, where the systems rightly differ, is what standard error
# must hold under Wine; standard output and the exit status must still be the same.
check() {
    local name=$1 setup=$2 input=$3 mode=${4:-file}
    local dir=$work/$name.dir
    mkdir -p "$dir"
    (cd "$dir" && eval "$setup")
    printf '%b' "$input" >"$work/$name.in"
    local system
    for system in linux windows; do
        run "$name" "$system" "$dir" "$mode"
    done
    local parts=(out err status) same=1 part
    if [[ $# -ge 5 ]]; then
        parts=(out status)
        printf '%s\n' "$5" >"$work/$name.expected.err"
        if ! cmp -s "$work/$name.expected.err" "$work/$name.windows.err"; then
            same=0
            echo "FAIL $name: standard error under Wine is not: $5" >&2
            od -c "$work/$name.windows.err" | head -5 >&2
        fi
    fi
    for part in "${parts[@]}"; do
        if ! cmp -s "$work/$name.linux.$part" "$work/$name.windows.$part"; then
            same=0
            echo "FAIL $name: standard $part differs (linux, then windows)" >&2
            diff <(od -c "$work/$name.linux.$part") <(od -c "$work/$name.windows.$part") | head -20 >&2
        fi
    done
    if ((same)); then
        echo "same $name: $(wc -c <"$work/$name.linux.out") bytes out, status" \
             "$(cat "$work/$name.linux.status"), $(tr -d '\n' <"$work/$name.windows.err")"
    else
        failures=$((failures + 1))
    fi
}

two="entry 1 1 1 'Le cerveau' 1 >vorla.ref; entry 3 2 0 'Le coeur' 0 >>vorla.ref"

check dialogue "$two" '0\r\n2\r\n0\r\n2\r\nx\r\ny\r\n'
check bare-enter-pause "$two" '1\r\n2\r\n1\r\n2\r\n\r\nsuite\r\n'
check shipped "cp '$shipped' vorla.ref" '0\r\n2\r\n0\r\n2\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n2\r\n1\r\n3\r\n0\r\na\r\nb\r\nc\r\nd\r\ne\r\nf\r\n'
check answers-outside-their-sets "$two" '9\r\n-1\r\n65537\r\n7\r\n'
check word-answer "$two" '1\r\nun mot\r\n'
check cr-only-and-hex "printf '\$1\r0x1\r1\r\xe9t\xe9\r5\r6\r1\r8\r9\r10\r11\r12\r13\r\r\n' >vorla.ref" '0\r\n2\r\n0\r\n2\r\n\r\n'
check ctrl-z-in-text "printf '1\r\n1\r\n1\r\ncoupe\x1aapres\r\n' >vorla.ref" '0\r\n2\r\n0\r\n2\r\n\r\n'
check lf-only-lines "printf '1\n1\n1\nlf\n' >vorla.ref" '0\n2\n0\n2\n'
check missing-reference ":" '0\r\n'
check malformed-reference "$two; printf '3abc\r\n' >>vorla.ref" '0\r\n'
check directory-reference "mkdir vorla.ref" '0\r\n'
check empty-input "$two" '' null
check piped-input "$two" '0\r\n2\r\n0\r\n2\r\nx\r\n' pipe
# Where Wine differs. A closed descriptor is no missing handle under Wine: Wine has put one
# of its own files on that number, which refuses reads (1) or writes (6); a process started
# without a handle gets none, and that case is a unit test (StandardHandlesWin32).
check closed-input "$two" '' closed-input 'EInOutError 1 Erreur E/S 1'
check closed-output "$two" '0\r\n2\r\n0\r\n2\r\n' closed-output 'EInOutError 6 Erreur E/S 6'
# Windows reports a full disk as its error 112; Linux's ENOSPC is mapped to the table's 101.
check full-output "$two" '0\r\n2\r\n0\r\n2\r\n' full-output 'EInOutError 112 Erreur E/S 112'
# A Linux pipe is no Windows pipe: Wine reports its gone reader as 233 (not connected), where
# a Windows pipe gives 232 (TextFileOutputWin32 checks that one).
check broken-output "$two" '0\r\n2\r\n0\r\n2\r\n' broken-output 'EInOutError 233 Erreur E/S 233'

echo "$failures case(s) differ"
((failures == 0))
