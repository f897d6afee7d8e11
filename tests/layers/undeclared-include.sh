#!/usr/bin/env bash
# The build itself refuses an include it does not declare: with the include folders that the
# target application is compiled with, its own header compiles and a header of the query does
# not; with those of the target verifier, which links the query, it does. And the test support
# links what its headers include: each compiles alone with the target testsupport's folders.
# Usage: tests/layers/undeclared-include.sh COMPILER APPLICATION_INCLUDES VERIFIER_INCLUDES
#        TESTSUPPORT_INCLUDES SUPPORT_DIR   (the includes each a ;-separated list of folders)
set -uo pipefail
compiler=$1
IFS=';' read -r -a application <<<"$2"
IFS=';' read -r -a verifier <<<"$3"
IFS=';' read -r -a testsupport <<<"$4"
support=$5

# outcome INCLUDE FOLDER...: "compiles" when the include alone compiles with those folders,
# "refused" when the compiler finds no such header, else what the compiler said.
outcome() {
    local include=$1 said
    shift
    if said=$(printf '#include "%s"\n' "$include" |
        "$compiler" -std=c++20 -fsyntax-only "${@/#/-I}" -x c++ - 2>&1); then
        echo compiles
    elif [[ $said == *"$include: No such file or directory"* ]]; then
        echo refused
    else
        echo "$said"
    fi
}

failures=0
check() {
    local want=$1 who=$2 include=$3
    shift 3
    local got
    got=$(outcome "$include" "$@")
    if [[ $got == "$want" ]]; then
        echo "ok: $include $got for $who"
    else
        echo "FAIL: $include $got for $who, should be $want" >&2
        failures=$((failures + 1))
    fi
}
check compiles application application/rules.h "${application[@]}"
check compiles application platform/os.h "${application[@]}"
check refused application touslesorganes/etudie.h "${application[@]}"
check refused application application/qt/TApplication.h "${application[@]}"
check refused application support/scratch.h "${application[@]}"
check compiles verifier touslesorganes/etudie.h "${verifier[@]}"
check refused verifier table/table.h "${verifier[@]}"
for header in "$support"/*.h; do
    name=support/${header##*/}
    [[ $name == support/utf8.h ]] && continue  # the Windows probes' own, on <windows.h>
    check compiles testsupport "$name" "${testsupport[@]}"
done
exit $((failures != 0))
