#!/bin/sh
# One whole query under valgrind's memcheck: no error, nothing definitely lost.
#   memcheck.sh VALGRIND DRIVER FIXTURE_DIR      (FIXTURE_DIR holds vorla.ref and input)
# Exit 77 (skipped) when valgrind is missing.
set -u
valgrind=$1
driver=$2
fixture=$3
case "$valgrind" in
    ""|*NOTFOUND) echo "valgrind is not installed: skipped"; exit 77 ;;
esac
log=$(mktemp)
trap 'rm -f "$log"' EXIT
cd "$fixture" || exit 1
"$valgrind" --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite \
    --show-leak-kinds=definite "$driver" < input > /dev/null 2> "$log"
status=$?
cat "$log"
# The query ends only by failing: the driver's own status is 3; 99 is valgrind's.
if [ "$status" -ne 3 ]; then
    echo "memcheck: exit status $status, expected the driver's 3" >&2
    exit 1
fi
# The input ends on a bad answer: the run went through both cycles to it.
grep -q "^EInOutError 106 Saisie numérique incorrecte$" "$log" || { echo "memcheck: the query did not end as the fixture should" >&2; exit 1; }
