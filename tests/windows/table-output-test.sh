#!/usr/bin/env bash
# vorla2-table.exe's output file under Wine, as a user meets it: links (those of the Linux file
# system, which Wine follows; it makes none of its own) written through to the file they reach,
# the file read refused as output however it is named, a read-only file refused and left
# whole, a hidden file kept hidden, and never a file left beside.
# Usage: table-output-test.sh TABLE_EXE SHIPPED_REF [EMULATOR...]
set -uo pipefail
table=$(realpath "$1")
shipped=$2
shift 2
emulator=("$@")
[[ ${#emulator[@]} -eq 0 ]] && emulator=(wine)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
work=$scratch/essai
mkdir "$work"
failures=0
ok() { echo "ok: $*"; }
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# tool ARGUMENTS...: runs it in $work; its standard error (LF line ends) in $errors, its status
# in $status.
tool() {
    (cd "$work" && timeout 60 "${emulator[@]}" "$table" "$@" >/dev/null 2>"$scratch/errors")
    status=$?
    errors=$(tr -d '\r' <"$scratch/errors")
}
# The names in a folder, on one line.
names() { (cd "$1" && ls -A | tr '\n' ' '); }
# Whether Windows sees the attribute letter (H, R) on the file.
has_attribute() { (cd "$work" && "${emulator[@]}" attrib "$2" 2>/dev/null) | tr -d '\r' | cut -c1-12 | grep -q "$1"; }

cp "$shipped" "$work/vorla.ref"
(cd "$work" && "${emulator[@]}" "$table" export vorla.ref -o t.csv >/dev/null 2>&1) || fail "the table could not be made"
mkdir "$work/partage"

# A link to a file in another folder: the file is replaced, the link stays.
echo ancien >"$work/partage/cible.ref"
ln -s partage/cible.ref "$work/lien.ref"
tool import t.csv -o lien.ref
if [[ $status == 0 && -L $work/lien.ref ]] && cmp -s "$work/partage/cible.ref" "$work/vorla.ref" &&
    [[ $(names "$work/partage") == "cible.ref " ]]; then
    ok "a link is written through to its target and stays a link"
else
    fail "through a link: status $status, $errors; partage holds $(names "$work/partage")"
fi

# A folder reached through a link.
echo ancien >"$work/partage/cible.ref"
ln -s partage "$work/dossier"
tool import t.csv -o 'dossier\cible.ref'
if [[ $status == 0 && -L $work/dossier ]] && cmp -s "$work/partage/cible.ref" "$work/vorla.ref" &&
    [[ $(names "$work/partage") == "cible.ref " ]]; then
    ok "a file in a linked folder is replaced in its real folder"
else
    fail "through a linked folder: status $status, $errors; partage holds $(names "$work/partage")"
fi

# The file read, by its name, another case, a link, a linked folder.
ln -s t.csv "$work/lien.csv"
cp "$work/t.csv" "$work/partage/t.csv"
for output in t.csv T.CSV lien.csv '.\t.csv'; do
    tool import t.csv -o "$output"
    expected="vorla2-table : $output : c'est le fichier lu lui-même ; rien n'est écrit."
    if [[ $status == 2 && $errors == "$expected" ]]; then
        ok "import t.csv -o $output is refused"
    else
        fail "import t.csv -o $output: status $status, $errors"
    fi
done
tool export 'partage\cible.ref' -o 'dossier\cible.ref'
[[ $status == 2 ]] && ok "export of a file into itself through a linked folder is refused" ||
    fail "export into itself through a linked folder: status $status, $errors"
# Appended to by cmd, as a Windows user does: cmd holds it open to write, so it cannot be read.
cp "$table" "$work/partage/vorla2-table.exe"
(cd "$work/partage" && timeout 60 "${emulator[@]}" cmd /c "vorla2-table.exe export cible.ref >> cible.ref" >/dev/null 2>&1)
status=$?
rm "$work/partage/vorla2-table.exe"
[[ $status == 2 ]] && ok "export cible.ref >> cible.ref through cmd is refused" ||
    fail "export cible.ref >> cible.ref through cmd: status $status"
cmp -s "$work/t.csv" "$work/partage/t.csv" && cmp -s "$work/partage/cible.ref" "$work/vorla.ref" ||
    fail "a file read was changed by a refused output"

# A read-only file.
echo ancien >"$work/lecture.ref"
(cd "$work" && "${emulator[@]}" attrib +r lecture.ref >/dev/null 2>&1)
has_attribute R lecture.ref || fail "attrib +r did not make lecture.ref read-only"
tool import t.csv -o lecture.ref
expected="vorla2-table : lecture.ref : impossible d'y écrire : « Accès au fichier refusé » (code 5) ; rien n'est écrit."
if [[ $status == 3 && $errors == "$expected" && $(cat "$work/lecture.ref") == ancien ]] && has_attribute R lecture.ref; then
    ok "a read-only file is refused with 5 and left whole"
else
    fail "a read-only file: status $status, $errors; it holds $(head -c 20 "$work/lecture.ref")"
fi

# A hidden file stays hidden.
echo ancien >"$work/cache.ref"
(cd "$work" && "${emulator[@]}" attrib +h cache.ref >/dev/null 2>&1)
tool import t.csv -o cache.ref
if [[ $status == 0 ]] && cmp -s "$work/cache.ref" "$work/vorla.ref" && has_attribute H cache.ref; then
    ok "a hidden file is replaced and stays hidden"
else
    fail "a hidden file: status $status, $errors"
fi

# Refused cells and a folder that is not there leave nothing.
printf 'x\r\n' >"$work/faux.csv"
tool import faux.csv -o nouveau.ref
[[ $status == 2 ]] || fail "refused cells: status $status"
tool import t.csv -o 'manque\nouveau.ref'
[[ $status == 3 ]] || fail "a missing folder: status $status, $errors"
expected="cache.ref dossier faux.csv lecture.ref lien.csv lien.ref partage t.csv vorla.ref "
if [[ $(names "$work") == "$expected" && $(names "$work/partage") == "cible.ref t.csv " ]]; then
    ok "nothing is left beside any target"
else
    fail "left: $(names "$work") / partage: $(names "$work/partage")"
fi

exit $((failures > 0))
