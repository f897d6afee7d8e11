#!/usr/bin/env bash
# The install of the cross build, and the Windows packages as a user meets them, under Wine on
# a virtual display: the installer run
# silently into a folder of the prefix, the files there, the Start-menu shortcut read through
# the shell's link object, the version resource and the icon of the installed program, the
# installed vorla2.exe started where the shortcut starts it, clicked, listing the shipped
# reference byte for byte as the Linux driver does; then the silent uninstall, which must leave
# nothing behind; and the zip, which must hold what the installer installed.
# Usage: package-test.sh BUILD_DIR PACKAGES_DIR INSTALL_PROBE LINUX_QUERY [EMULATOR...]
#   with VORLA2_VERSION in the environment. In a Wine prefix of its own, which the installer
#   must leave as it found it.
set -uo pipefail
export LC_ALL=C  # byte order for the listings, bytes for the labels
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../support/wine-session.sh"
build=$1 packages=$2 probe=$3 linux_query=$(realpath "$4")
shift 4
emulator=("$@")
[[ ${#emulator[@]} -eq 0 ]] && emulator=(wine)
: "${VORLA2_VERSION:?the version}"
installer=$packages/vorla2-$VORLA2_VERSION-win64.exe
zip=$packages/vorla2-$VORLA2_VERSION-win64.zip

begin_session
ok() { echo "ok $*"; }

for file in "$installer" "$zip"; do
    [[ -f $file ]] || { echo "FAIL: no package $file" >&2; exit 1; }
done
echo "installer $(basename "$installer"): $(stat -c %s "$installer") bytes; zip $(basename "$zip"): $(stat -c %s "$zip") bytes"

# What every Windows install holds, in one folder; the installer adds its uninstaller.
shipped_files=$'FORMAT.txt\nLICENSE.txt\nLISEZMOI.txt\nvorla.ref\nvorla2-table.exe\nvorla2-verifier.exe\nvorla2.exe'
expected_files=$(sort <<<"$shipped_files"$'\nUninstall.exe')

# 0. cmake --install of the cross build.
if cmake --install "$build" --prefix "$work/tree" >"$work/tree.out" 2>&1; then
    tree=$(cd "$work/tree" && find . -mindepth 1 -printf '%P\n' | sort)
    [[ $tree == "$shipped_files" ]] && ok "cmake --install: $(echo "$tree" | tr '\n' ' ')" \
        || fail "cmake --install gives: $(echo "$tree" | tr '\n' ' ')"
else
    fail "cmake --install: $(tail -3 "$work/tree.out")"
fi

# The display first: Wine's desktop takes its driver from the first program that needs it.
start_display openbox || { fail "Xvfb did not start"; exit 1; }
start_wine_prefix "$work/prefix"

description='vorla2 : référence interactive sur le corps humain'
folder_windows='C:\vorla2 essai'
folder=$WINEPREFIX/drive_c/vorla2\ essai
menu=$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs/vorla2
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\vorla2'
vendor_key='HKLM\Software\The vorla2 developers'
# Everything in the prefix but the temporary folders.
snapshot() { find "$WINEPREFIX/drive_c" -path '*/users/*/Temp' -prune -o -print | sort; }
snapshot >"$work/before"

# 1. The silent install into a folder of our choosing. /D= must come last and unquoted, as a
# user types it in cmd, so it goes through cmd's command line.
cp "$installer" "$WINEPREFIX/drive_c/vorla2-setup.exe"
"${emulator[@]}" cmd /c "C:\\vorla2-setup.exe /S /D=$folder_windows" >"$work/install.out" 2>&1
status=$?
rm -f "$WINEPREFIX/drive_c/vorla2-setup.exe"
[[ $status -eq 0 ]] || fail "the silent install exited with $status: $(head -c 300 "$work/install.out")"

# 2. The files there, and nothing else.
installed=$(cd "$folder" 2>/dev/null && find . -mindepth 1 -printf '%P\n' | sort)
if [[ $installed == "$expected_files" ]]; then
    ok "installed in $folder_windows: $(echo "$installed" | tr '\n' ' ')"
else
    fail "installed files: $(echo "$installed" | tr '\n' ' ')"
fi
# FORMAT.txt is vorla.ref(5) in French, as text: the fields, the integer syntax, the traps.
if [[ -f $folder/FORMAT.txt ]] && grep -q 'LIGNES D.ENTIER' "$folder/FORMAT.txt" && grep -q 'texte13' "$folder/FORMAT.txt" &&
    grep -q 'x1 vaut 1' "$folder/FORMAT.txt" && ! grep -q $'\b' "$folder/FORMAT.txt"; then
    ok "FORMAT.txt holds vorla.ref(5) as plain text"
else
    fail "FORMAT.txt: missing, or not vorla.ref(5) as plain text"
fi
for file in LICENSE.txt LISEZMOI.txt FORMAT.txt; do
    # Windows line ends, so that any editor shows the lines.
    if [[ -f $folder/$file ]] && ! grep -q $'[^\r]$' "$folder/$file"; then
        ok "$file has CR LF line ends"
    else
        fail "$file: missing or not CR LF"
    fi
done

# 3. The shortcut, as the shell reads it.
if [[ -f $menu/vorla2.lnk ]]; then
    "${emulator[@]}" "$probe" shortcut "$(windows_path "$menu/vorla2.lnk")" >"$work/shortcut" 2>&1
    echo "the shortcut, as Wine's shell link object reads it:"
    sed 's/^/    /' "$work/shortcut"
    grep -qxF "target=$folder_windows\\vorla2.exe" "$work/shortcut" || fail "the shortcut's target"
    grep -qxF "working_directory=$folder_windows" "$work/shortcut" || fail "the shortcut's working directory"
    grep -qxF "icon=$folder_windows\\vorla2.exe,0" "$work/shortcut" || fail "the shortcut's icon"
    grep -qxF "description=$description" "$work/shortcut" || fail "the shortcut's description"
else
    fail "no Start-menu shortcut in $menu"
fi

# 4. The program file's version resource, as Windows reads it, and its icon.
"${emulator[@]}" "$probe" version "$(windows_path "$folder/vorla2.exe")" >"$work/version" 2>&1
echo "the version resource of the installed vorla2.exe:"
sed 's/^/    /' "$work/version"
for line in ProductName=vorla2 "ProductVersion=$VORLA2_VERSION" "FileVersion=$VORLA2_VERSION" \
    "FileDescription=$description" OriginalFilename=vorla2.exe; do
    grep -qxF "$line" "$work/version" || fail "version resource: no $line"
done
wrestool -x -t14 "$folder/vorla2.exe" >"$work/icon.ico" 2>/dev/null
sizes=$(icotool -l "$work/icon.ico" 2>/dev/null | sed -E 's/.*--width=([0-9]+).*/\1/' | tr '\n' ' ')
[[ $sizes == '16 24 32 48 64 256 ' ]] && ok "icon sizes: $sizes" || fail "icon sizes: $sizes"
# same_pixels A B: two 16-pixel images hold the same pixels. Each is a PNG file, or the 16-pixel
# image of a window's _NET_WM_ICON as xprop prints it (a file ending in .xprop).
argb() {
    if [[ $1 == *.xprop ]]; then
        python3 -c 'import sys; v = [int(x) for x in sys.stdin.read().split("=")[1].split(",")]
i = 0
while v[i] != 16: i += 2 + v[i] * v[i + 1]
print(*v[i + 2:i + 2 + 256])' <"$1"
    else
        convert "$1" -depth 8 rgba:- | python3 -c 'import sys; d = sys.stdin.buffer.read()
print(*[d[k + 3] << 24 | d[k] << 16 | d[k + 1] << 8 | d[k + 2] for k in range(0, len(d), 4)])'
    fi
}
same_pixels() { [[ -n $(argb "$1") && $(argb "$1") == "$(argb "$2")" ]]; }
icotool -x -w 16 -o "$work/icon-16.png" "$work/icon.ico" 2>/dev/null
# The drawing as the build renders it, once, for every use of the icon.
drawing16=$build/src/shell/icons/hicolor/16x16/apps/vorla2.png
same_pixels "$work/icon-16.png" "$drawing16" && ok "the 16-pixel icon is the SVG drawing's, pixel for pixel" \
    || fail "the 16-pixel icon differs from the SVG drawing"

# 5. The installed program started where the shortcut starts it, clicked as a person clicks;
# it lists the shipped reference with the answers 0, 2, 0, 2, its first entry held by one line
# and then the end of the input, byte for byte as the Linux driver lists it.
directory=$(sed -n 's/^working_directory=//p' "$work/shortcut" | tr -d '\r')
target=$(sed -n 's/^target=//p' "$work/shortcut" | tr -d '\r')
unix_directory=$("${emulator[@]}" winepath -u "$directory" 2>/dev/null)
printf '0\r\n2\r\n0\r\n2\r\nx\r\n' >"$work/answers"
(cd "$unix_directory" && "${emulator[@]}" "$target" <"$work/answers" >"$work/vorla2.out" 2>/dev/null
 echo $? >"$work/vorla2.status") &
session_pids+=($!)
if until_deadline 30 window_shown Form1; then
    form=$(find_window Form1)
    # The window bears the program's icon, as the window manager gets it.
    xprop -id "$form" -notype 32c _NET_WM_ICON >"$work/window-icon.xprop" 2>/dev/null
    same_pixels "$work/window-icon.xprop" "$work/icon-16.png" && ok "Form1 bears the program's icon" \
        || fail "Form1's icon is not the program's"
    xdotool mousemove --window "$form" $((216 + 52)) $((168 + 36)) click 1
    if until_deadline 30 window_shown vorla2; then
        xdotool windowactivate --sync "$(find_window vorla2)" 2>/dev/null
        xdotool key --clearmodifiers Return
        until_deadline 10 window_gone vorla2 || fail "Return did not dismiss the box"
    else
        fail "no box at the end of the answers"
    fi
    xdotool windowactivate --sync "$form" 2>/dev/null
    xdotool key --clearmodifiers alt+F4
    until_deadline 20 test -s "$work/vorla2.status" || fail "vorla2 did not end"
    [[ $(cat "$work/vorla2.status" 2>/dev/null) == 0 ]] || fail "vorla2's exit code: $(cat "$work/vorla2.status")"
else
    fail "Form1 of the installed vorla2.exe did not appear"
fi
mkdir "$work/linux"
cp "$folder/vorla.ref" "$work/linux/"
(cd "$work/linux" && "$linux_query" <"$work/answers" >"$work/linux.out" 2>/dev/null)
# The first label with accents in the shipped reference (its fourth line, then every 13th).
label=$(tr -d '\r' <"$folder/vorla.ref" | awk 'NR % 13 == 4' | LC_ALL=C grep -m1 -P '[\x80-\xff]')
if [[ -n $label ]] && cmp -s "$work/vorla2.out" "$work/linux.out" \
    && grep -qaxF "$label"$'\r' "$work/vorla2.out"; then
    ok "the installed vorla2.exe listed $(wc -c <"$work/vorla2.out") bytes, as the Linux driver does, among them: $label"
else
    fail "the listing of the installed vorla2.exe (label '$label')"
    diff <(od -c "$work/linux.out") <(od -c "$work/vorla2.out") | head -10 >&2
fi

# 5b. The installed vorla2-table.exe: the shipped reference as a workbook and as CSV, and
# back, byte for byte; the workbook is the one the Linux build reads too.
table_round_trip() {
    local table=$1
    (cd "$folder" && "${emulator[@]}" vorla2-table.exe export vorla.ref -o "$table" >/dev/null 2>&1 &&
        "${emulator[@]}" vorla2-table.exe import "$table" -o retour.ref >/dev/null 2>&1) &&
        cmp -s "$folder/retour.ref" "$folder/vorla.ref"
}
for table in essai.xlsx essai.csv; do
    table_round_trip "$table" && ok "the installed vorla2-table.exe gives vorla.ref back through $table" \
        || fail "vorla2-table.exe did not give vorla.ref back through $table"
    rm -f "$folder/$table" "$folder/retour.ref"
done

# 6. The zip holds, in one folder, what the installer installed, byte for byte.
top=$(basename "$zip" .zip)
in_zip=$(unzip -Z1 "$zip" | grep -v '/$' | sort)
if [[ $in_zip == "$(sed "s|^|$top/|" <<<"$shipped_files")" ]]; then
    ok "the zip holds $top/ with $(echo "$shipped_files" | tr '\n' ' ')"
else
    fail "the zip holds: $(echo "$in_zip" | tr '\n' ' ')"
fi
while read -r name; do
    unzip -p "$zip" "$name" | cmp -s - "$folder/${name#"$top"/}" || fail "$name differs from the installed file"
done <<<"$in_zip"
# Its entries carry the sources' date, not the epoch that a fixed time stamp can fall back to.
dates=$(unzip -Z -T "$zip" | awk '$7 ~ /^[0-9]+\./ {print substr($7, 1, 8)}' | sort -u | tr '\n' ' ')
[[ -n $dates && $dates != *19[0-9][0-9]* ]] && ok "the zip's entries are dated $dates" \
    || fail "the zip's entries are dated $dates"

# 7. The silent uninstall. The uninstaller copies itself to the temporary folder and goes on
# from there, so its end is awaited by what it removes.
"${emulator[@]}" "$folder_windows\\Uninstall.exe" /S >/dev/null 2>&1 || fail "the uninstaller exited with $?"
key_gone() { ! "${emulator[@]}" reg query "$1" >/dev/null 2>&1; }
uninstalled() { [[ ! -e $folder && ! -e $menu ]] && key_gone "$uninstall_key" && key_gone "$vendor_key"; }
if until_deadline 60 uninstalled; then
    ok "uninstalled: the folder, the Start-menu folder and the registry keys are gone"
else
    fail "after the uninstall: folder $([[ -e $folder ]] && echo left || echo gone), menu" \
        "$([[ -e $menu ]] && echo left || echo gone)"
fi
snapshot >"$work/after"
if diff "$work/before" "$work/after" >"$work/left"; then
    ok "nothing left behind in the prefix's drive C: (temporary folders aside)"
else
    fail "left behind: $(head -20 "$work/left")"
fi

echo "$failures failure(s)"
((failures == 0))
