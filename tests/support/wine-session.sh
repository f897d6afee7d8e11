# Sourced by the Windows test scripts: a scratch folder and a failure count, waiting on a
# condition, a Wine prefix and a virtual display of their own, finding windows, and Windows
# names for Linux paths. end_session undoes what they started; the scripts add the processes
# they start in the background to session_pids.

session_pids=()
session_prefix=

# begin_session: a scratch folder as $work, no failures yet, and end_session at exit.
begin_session() {
    work=$(mktemp -d)
    failures=0
    trap end_session EXIT
}
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# until_deadline SECONDS COMMAND...: polls COMMAND until it succeeds or the deadline passes.
until_deadline() {
    local deadline=$((SECONDS + $1))
    shift
    while ((SECONDS < deadline)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# start_wine_prefix DIR: a fresh Wine prefix in DIR as WINEPREFIX, with no debug chatter, no
# crash dialog (under a display it would wait for a click for ever), no menu entries written
# for the desktop, and a server that stays up between programs (otherwise each one waits about
# 2.5 s for it to start). A prefix of one's own has its own desktop, whatever other tests show;
# start the display first when there is one, since that desktop takes its driver (or none) from
# the first program that needs it.
start_wine_prefix() {
    export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    mkdir -p "$WINEPREFIX"
    session_prefix=$WINEPREFIX
    wineserver -p  # first: once a server runs, -p no longer applies to it
    wineboot -i >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
}

# start_display [openbox]: an Xvfb of our own as DISPLAY, and a window manager on it when asked.
start_display() {
    local displayfd number
    exec {displayfd}<> <(:)
    # -noreset: a server that resets when its last client leaves closes the clients then still
    # connecting (openbox, while a poll below comes and goes), and they fail to open the display.
    Xvfb -displayfd "$displayfd" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    session_pids+=($!)
    read -r -t 20 number <&"$displayfd" || return 1
    export DISPLAY=:$number
    if [[ ${1:-} == openbox ]]; then
        openbox >/dev/null 2>&1 &
        session_pids+=($!)
        until_deadline 20 xdotool getactivewindow >/dev/null 2>&1 \
            || until_deadline 5 xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1
    fi
}

# find_window TITLE: the first shown window of exactly that title; window_shown, window_gone.
find_window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }
window_shown() { [[ -n $(find_window "$1") ]]; }
window_gone() { [[ -z $(find_window "$1") ]]; }

end_session() {
    for pid in "${session_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    if [[ -n $session_prefix ]]; then
        WINEPREFIX=$session_prefix wineserver -k 2>/dev/null || true
        rm -rf "$session_prefix"
    fi
    [[ -z ${work:-} ]] || rm -rf "$work"
}

# windows_path PATH: the name Wine gives a Linux path (drive Z: is the Linux root).
windows_path() {
    local path
    path=$(realpath -m "$1")
    printf 'Z:%s' "${path//\//\\}"
}
