#!/usr/bin/env bash
# The logger on a real desktop, as an operator uses it: a virtual X server (Xvfb) with the openbox
# window manager, keys and window commands from xdotool. What offscreen tests cannot see: the
# window manager's close requests, focus, Alt+F4.
#
# A first start on an empty program folder; a CW contest chosen from the keyboard; one QSO logged
# with the keyboard alone; the File menu opened with Alt+F; Alt+F4 on the log view; a second copy
# on the same folder refused; the tool bar closed, after which the program must end within a few
# seconds with the QSO stored and every window's place in the INI file.
#
# Usage: scripts/desktop_test.sh [program]   (default build/kordvex). Every process it starts is
# stopped when it ends; the whole run is bounded by the caller's timeout.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$root/build/kordvex}
work=$(mktemp -d)
pids=()

cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "desktop test: $*" >&2
    if [ -n "${DISPLAY:-}" ] && command -v import >/dev/null; then
        import -window root "$root/build/desktop_test_failure.png" 2>/dev/null || true
        echo "desktop test: screen saved in build/desktop_test_failure.png" >&2
    fi
    exit 1
}

# Waits up to $1 seconds for a command to succeed.
wait_for() {
    local seconds=$1
    shift
    local i
    for ((i = 0; i < seconds * 10; i++)); do
        if "$@" >/dev/null 2>&1; then
            return 0
        fi
        sleep 0.1
    done
    return 1
}

window_named() {
    xdotool search --onlyvisible --name "$1" | head -n 1
}

key() {
    xdotool key --clearmodifiers "$@"
    sleep 0.4
}

type_text() {
    xdotool type --delay 60 "$1"
    sleep 0.3
}

# A display of our own: the server picks a free number and tells it. openbox runs with its default
# configuration (a configuration it cannot read opens a dialog that takes the keyboard).
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
wait_for 10 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=:$(head -n 1 "$work/display")
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 1

home=$work/station
"$program" --home "$home" >"$work/kordvex.log" 2>&1 &
kordvex=$!
pids+=($kordvex)

# First start: the database is created and said so.
wait_for 20 window_named '^KORDVEX$' || fail "no message about the new database"
xdotool windowactivate --sync "$(window_named '^KORDVEX$')"
key Return
wait_for 10 window_named '^KORDVEX ver-' || fail "the tool bar did not come up"
wait_for 10 window_named '^Log QSO$' || fail "the log view did not come up"

# A CW contest, chosen with the keyboard alone.
key alt+f
key Return
wait_for 10 window_named '^Select contest$' || fail "Alt+F, Enter did not open the contest selection"
key Down   # the first contest of the first group: CQ WW CW
key Return
key Tab    # from the work choice to the zone
type_text 16
key Tab
type_text ra3dx
key Return # OK
wait_for 10 window_named '^KORDVEX$' || fail "no restart message after the choice"
xdotool windowactivate --sync "$(window_named '^KORDVEX$')"
key Return

# One QSO: call, Enter (the exchange box offers 599 and the zone of DL), Enter.
wait_for 10 window_named '^RA3DX :: ' || fail "the entry window does not show the new contest"
entry=$(window_named '^RA3DX :: ')
xdotool windowactivate --sync "$entry"
sleep 0.5
type_text dl1abc
key Return
key Return

# The File menu from the keyboard, closed again with Escape.
before=$(xdotool search --onlyvisible --class kordvex | wc -l)
key alt+f
after=$(xdotool search --onlyvisible --class kordvex | wc -l)
[ "$after" -gt "$before" ] || fail "Alt+F opened no menu"
key Escape

# Alt+F4 on the log view: the window manager asks, the log view stays.
logview=$(window_named '^Log QSO$')
xdotool windowactivate --sync "$logview"
key alt+F4
sleep 0.5
xdotool search --onlyvisible --name '^Log QSO$' >/dev/null || fail "Alt+F4 took the log view away"

# A second copy on the same folder says so and ends.
"$program" --home "$home" >"$work/second.log" 2>&1 &
second=$!
pids+=($second)
wait_for 20 bash -c "[ \$(xdotool search --onlyvisible --name '^KORDVEX\$' | wc -l) -ge 1 ]" ||
    fail "the second copy said nothing"
xdotool windowactivate --sync "$(window_named '^KORDVEX$')"
key Return
wait_for 10 bash -c "! kill -0 $second" || fail "the second copy did not end"
status=0
wait "$second" || status=$?
[ "$status" -eq 1 ] || fail "the second copy ended with $status instead of 1"

# The tool bar closed as the window manager closes a window: the program ends.
toolbar=$(window_named '^KORDVEX ver-')
xdotool windowactivate --sync "$toolbar"
[ "$(xdotool getactivewindow)" = "$toolbar" ] || fail "the tool bar did not take the keyboard"
key alt+F4
wait_for 10 bash -c "! kill -0 $kordvex" || fail "the program still runs after the tool bar closed"

# The QSO is in the log, on CW; every window kept its place.
stored=$(sqlite3 "$home/data/kordvexbase.db" "SELECT CALS || ' ' || MODE || ' ' || RXNR FROM LOG")
[ "$stored" = "DL1ABC 1 599 14" ] || fail "the log holds '$stored' instead of DL1ABC on CW"
for section in MAIN NEWQSO LOG BOARD CWGEN; do
    grep -q "^\[$section\]" "$home/kordvex.ini" || fail "kordvex.ini has no section $section"
done
echo "desktop test: passed"
