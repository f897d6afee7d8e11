#!/usr/bin/env bash
# vorla2-table against Python's csv module (Debian's /usr/bin/python3) on the same files:
# export (reference to CSV) and import (CSV to reference), time and peak memory (GNU time),
# at 10^4, 10^5 and 10^6 entries; then the .xlsx export and import for the record.
#   bench/table.sh BUILD_DIR [ENTRIES...]
set -euo pipefail
build=${1:?usage: bench/table.sh BUILD_DIR [ENTRIES...]}
shift
sizes=("${@:-10000 100000 1000000}")
read -r -a sizes <<< "${sizes[*]}"
table=$build/src/table/vorla2-table
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/export.py" <<'PY'
import csv, sys
fields = "partie systeme etude libelle texte5 texte6 etudeorganique entier8 texte9 texte10 texte11 texte12 texte13".split()
with open(sys.argv[1], newline="", encoding="utf-8") as source, open(sys.argv[2], "w", newline="", encoding="utf-8") as out:
    writer = csv.writer(out, lineterminator="\r\n")
    writer.writerow(fields)
    row = []
    for line in source:
        row.append(line[:-2] if line.endswith("\r\n") else line.rstrip("\n"))
        if len(row) == 13:
            writer.writerow(row)
            row = []
PY
cat > "$work/import.py" <<'PY'
import csv, sys
with open(sys.argv[1], newline="", encoding="utf-8") as source, open(sys.argv[2], "w", newline="", encoding="utf-8") as out:
    rows = csv.reader(source)
    next(rows)
    for row in rows:
        out.write("".join(cell + "\r\n" for cell in row))
PY

# Seconds and peak KiB of a command.
measure() { /usr/bin/time -f '%e %M' -o "$work/time" "$@" > /dev/null 2>&1 || true; cat "$work/time"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

echo "| entries | MB | export s / KiB | Python export s / KiB | ratio | import s / KiB | Python import s / KiB | ratio | .xlsx export s / KiB | .xlsx import s / KiB |"
echo "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
for entries in "${sizes[@]}"; do
    "$build/bench/vorla2-genref" "$entries" > "$work/vorla.ref"
    "$table" export "$work/vorla.ref" -o "$work/vorla.csv" 2> /dev/null
    read -r te me <<< "$(measure "$table" export "$work/vorla.ref" -o "$work/out.csv")"
    read -r pe pme <<< "$(measure /usr/bin/python3 "$work/export.py" "$work/vorla.ref" "$work/py.csv")"
    read -r ti mi <<< "$(measure "$table" import "$work/vorla.csv" -o "$work/out.ref")"
    read -r pi pmi <<< "$(measure /usr/bin/python3 "$work/import.py" "$work/vorla.csv" "$work/py.ref")"
    read -r xe mxe <<< "$(measure "$table" export "$work/vorla.ref" -o "$work/vorla.xlsx")"
    read -r xi mxi <<< "$(measure "$table" import "$work/vorla.xlsx" -o "$work/x.ref")"
    cmp -s "$work/out.ref" "$work/py.ref" || echo "(the two imports differ)"
    mb=$(awk -v s="$(stat -c %s "$work/vorla.ref")" 'BEGIN { printf "%.1f", s / 1e6 }')
    echo "| $entries | $mb | $te / $me | $pe / $pme | $(ratio "$te" "$pe") | $ti / $mi | $pi / $pmi | $(ratio "$ti" "$pi") | $xe / $mxe | $xi / $mxi |"
done
