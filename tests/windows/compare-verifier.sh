#!/usr/bin/env bash
# Runs vorla2-verifier built for Linux and the one built for Windows (under Wine) on the same
# files and command lines, and compares standard output, standard error and exit status byte
# for byte, but for the line ends: the Windows report is text in the C run-time's text mode,
# CR LF where Linux writes LF. The cases: every fixture of the Linux tests, whose reports those
# tests check, several files in one run, files that cannot be opened, standard input.
# Usage: compare-verifier.sh LINUX_VERIFIER WINDOWS_VERIFIER FIXTURES SHIPPED_REF [EMULATOR...]
set -uo pipefail
linux=$(realpath "$1")
windows=$(realpath "$2")
fixtures=$3
shipped=$4
shift 4
emulator=("$@")
[[ ${#emulator[@]} -eq 0 ]] && emulator=(wine)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$fixtures"/*.ref "$work/"
cp "$shipped" "$work/vorla.ref"
mkdir "$work/dossier.ref"
failures=0

# run SYSTEM NAME INPUT ARGUMENTS...: the outputs into $work/out/NAME.SYSTEM.{out,err,status}.
run() {
    local system=$1 name=$2 input=$3
    shift 3
    local command=("$linux")
    [[ $system == windows ]] && command=("${emulator[@]}" "$windows")
    local out=$work/out/$name.$system
    (cd "$work" && timeout 60 "${command[@]}" "$@" <"$input" >"$out.out" 2>"$out.err"; echo $? >"$out.status")
}

# check NAME INPUT ARGUMENTS...
check() {
    local name=$1 system part same=1
    for system in linux windows; do
        run "$system" "$@"
    done
    for part in out err; do
        perl -pe 's/\n/\r\n/' "$work/out/$name.linux.$part" >"$work/out/$name.linux.crlf"
        mv "$work/out/$name.linux.crlf" "$work/out/$name.linux.$part"
    done
    for part in out err status; do
        if ! cmp -s "$work/out/$name.linux.$part" "$work/out/$name.windows.$part"; then
            same=0
            echo "FAIL $name: standard $part differs (linux, then windows)" >&2
            diff <(od -c "$work/out/$name.linux.$part") <(od -c "$work/out/$name.windows.$part") | head -20 >&2
        fi
    done
    if ((same)); then
        echo "same $name: $(wc -c <"$work/out/$name.linux.out") bytes out, status $(cat "$work/out/$name.linux.status")"
    else
        failures=$((failures + 1))
    fi
}

mkdir "$work/out"
for fixture in "$fixtures"/*.ref; do
    file=$(basename "$fixture")
    check "$file" /dev/null "$file"
done
check shipped-by-default /dev/null
check several-files /dev/null clean.ref labels.ref unique.ref manque.ref
check missing /dev/null manque.ref
check directory /dev/null dossier.ref
check standard-input "$work/unique.ref" -
check version /dev/null --version
check unknown-option /dev/null -x

# Windows' own null device reads as an empty file, as /dev/null does on Linux: the same report
# but for the name.
run linux null-device /dev/null /dev/null
run windows null-device /dev/null NUL
if cmp -s <(sed 's|^/dev/null |NUL |; s/$/\r/' "$work/out/null-device.linux.out") "$work/out/null-device.windows.out" &&
    [[ $(cat "$work/out/null-device.windows.status") == 0 ]]; then
    echo "ok null device: NUL reads as an empty file"
else
    echo "FAIL null device: NUL gave status $(cat "$work/out/null-device.windows.status"): $(head -2 "$work/out/null-device.windows.out")" >&2
    failures=$((failures + 1))
fi

echo "$failures case(s) differ"
((failures == 0))
