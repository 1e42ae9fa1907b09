#!/usr/bin/env bash
# The logger on a real desktop, as an operator uses it: a virtual X server (Xvfb) with the openbox
# window manager, keys and window commands from xdotool. What offscreen tests cannot see: the
# window manager's close requests, focus, Alt+F4.
#
# A laptop screen of 1280x800: every window of the program wholly on it at the first start and
# after five restarts, each where it was.
#
# A first start on an empty program folder; a CW contest chosen from the keyboard; one QSO logged
# with the keyboard alone, and three more in Run with Enter alone; the File menu opened with Alt+F; Alt+F4 on the log view; a transceiver
# named in the setup dialog with the keyboard alone, and kept by a second Save although that port
# does not exist; a second copy on the same folder refused; the
# tool bar closed, after which the program must end within a few seconds with the QSO stored and
# every window's place in the INI file.
#
# Then a second start with the transceiver on a pseudo-terminal (socat and the simulated radio
# tests/radio_sim): QSOs logged on its frequency, the dial turned to another band, the band keys
# tuning it back, and keys and QSOs while it is switched off.
#
# A DX cluster on 127.0.0.1: the DX button, a spot chosen with the keyboard, the radio tuned to it.
#
# Then a team of two on this computer: the station as server (listening on 127.0.0.1 only) and a
# copy of it as client; a QSO typed at each appears in the other's log, and on the server's score
# page (127.0.0.1; with Chromium installed also opened headless, its picture in
# build/score_page.png). Last, the same two on one log kept by a MariaDB server that the test
# starts.
#
# Usage: scripts/desktop_test.sh [program]   (default build/kordvex). Every process it starts is
# stopped when it ends; the whole run is bounded by the caller's timeout.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
# No update check against the project's server: the tests speak to 127.0.0.1 only.
export KORDVEX_UPDATE_URL=
program=${1:-$root/build/kordvex}
radio_sim=$(dirname "$program")/tests/radio_sim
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

# xdotool search ends with an X error (BadWindow) when a window goes away while it looks at it,
# a tooltip or a closing message box; that is not "no window", so it is asked again. A search
# that finds nothing fails after the same tries.
xsearch() {
    local found _
    for _ in 1 2 3 4 5; do
        if found=$(xdotool search "$@" 2>/dev/null); then
            printf '%s\n' "$found"
            return 0
        fi
        sleep 0.2
    done
    return 1
}

window_named() {
    xsearch --onlyvisible --name "$1" | head -n 1
}

key() {
    xdotool key --clearmodifiers "$@"
    sleep 0.4
}

# A port of 127.0.0.1 that nothing listens on.
free_port() {
    local candidate
    for candidate in $(shuf -i 20000-60000 -n 20); do
        if ! (echo >"/dev/tcp/127.0.0.1/$candidate") 2>/dev/null; then
            echo "$candidate"
            return 0
        fi
    done
    return 1
}

type_text() {
    xdotool type --delay 60 "$1"
    sleep 0.3
}

# The visible windows of a process with their frames, one a line: left top width height title.
window_places() { # pid
    local id info x y w h extents left right top bottom
    for id in $(xsearch --all --onlyvisible --pid "$1"); do
        info=$(xwininfo -id "$id" 2>/dev/null) || continue
        x=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
        y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
        w=$(sed -n 's/^ *Width: *//p' <<<"$info")
        h=$(sed -n 's/^ *Height: *//p' <<<"$info")
        # What the window manager draws around it: title bar and borders.
        extents=$(xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p')
        left=0 right=0 top=0 bottom=0
        if [ -n "$extents" ]; then
            IFS=', ' read -r left right top bottom <<<"$extents"
        fi
        echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))" \
            "$(xdotool getwindowname "$id")"
    done | sort -k5
}

# Every visible window of a process wholly on the screen, title bar and borders included.
check_whole() { # pid when
    local x y w h title count=0
    while read -r x y w h title; do
        count=$((count + 1))
        if ((x < 0 || y < 0 || x + w > screen_width || y + h > screen_height)); then
            fail "$2: the window '$title' at $x,$y ${w}x$h is not wholly on the ${screen_width}x${screen_height} screen"
        fi
    done < <(window_places "$1")
    [ "$count" -ge 4 ] || fail "$2: only $count windows are shown"
}

# A display of our own: the server picks a free number and tells it. openbox runs with its default
# configuration (a configuration it cannot read opens a dialog that takes the keyboard).
screen_width=1280
screen_height=800
Xvfb -displayfd 3 -screen 0 ${screen_width}x${screen_height}x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
wait_for 10 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=:$(head -n 1 "$work/display")
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 1

home=$work/station
# The windows are found by their Russian titles: the station speaks Russian whatever this machine's
# locale, by its language setting (the English windows are checked offscreen).
mkdir -p "$home"
printf '[PROGRAM]\nLanguage=ru\n' >"$home/kordvex.ini"
"$program" --home "$home" >"$work/kordvex.log" 2>&1 &
kordvex=$!
pids+=($kordvex)

# First start: the database is created and said so.
wait_for 20 window_named '^KORDVEX$' || fail "no message about the new database"
xdotool windowactivate --sync "$(window_named '^KORDVEX$')"
key Return
wait_for 10 window_named '^KORDVEX ver-' || fail "the tool bar did not come up"
wait_for 10 window_named '^Log QSO$' || fail "the log view did not come up"
sleep 2 # the window manager has framed them
check_whole "$kordvex" "the first start"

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
# The new contest works at once: no word of a restart.
wait_for 10 window_named '^RA3DX :: ' || fail "the entry window does not show the new contest"
sleep 1
if window_named '^KORDVEX$' >/dev/null && [ -n "$(window_named '^KORDVEX$')" ]; then
    fail "a message after the contest choice"
fi

# One QSO: call, Enter (the exchange box offers 599 and the zone of DL), Enter.
wait_for 10 window_named '^RA3DX :: ' || fail "the entry window does not show the new contest"
entry=$(window_named '^RA3DX :: ')
xdotool windowactivate --sync "$entry"
sleep 0.5
type_text dl1abc
key Return
key Return
# Three more in Run with Enter alone: Enter on the empty call box calls CQ, Enter on the call sends
# the exchange, Enter on the exchange the other station gave sends TU and logs the QSO.
for call in sp2abc ja2xyz lu1aa; do
    key Return
    type_text "$call"
    key Return
    key Return
done

# The File menu from the keyboard, closed again with Escape.
before=$(xsearch --onlyvisible --class kordvex | wc -l)
key alt+f
after=$(xsearch --onlyvisible --class kordvex | wc -l)
[ "$after" -gt "$before" ] || fail "Alt+F opened no menu"
key Escape

# Alt+F4 on the log view: the window manager asks, the log view stays.
logview=$(window_named '^Log QSO$')
xdotool windowactivate --sync "$logview"
key alt+F4
sleep 0.5
xsearch --onlyvisible --name '^Log QSO$' >/dev/null || fail "Alt+F4 took the log view away"

# The tool bar takes the keyboard on every other activation (the other hands it to the entry
# window).
activate_toolbar() {
    local toolbar i
    toolbar=$(window_named '^KORDVEX ver-')
    for i in 1 2 3; do
        xdotool windowactivate --sync "$toolbar"
        sleep 0.5
        [ "$(xdotool getactivewindow)" = "$toolbar" ] && return 0
    done
    return 1
}

# The setup dialog from the tool bar, with the keyboard alone: the transceiver's port typed in, the
# radio found by a part of its name, Save with Enter.
activate_toolbar || fail "the tool bar did not take the keyboard"
key Tab    # from File to Setup
key space
wait_for 10 window_named '^Настройка программы$' || fail "the Setup button opened no dialog"
type_text "$work/pc"
for _ in 1 2 3 4 5; do key Tab; done
type_text 746
key Down   # the first match: Icom 746
key Return
key Return # Save
wait_for 10 bash -c "! xdotool search --onlyvisible --name '^Настройка программы\$'" ||
    fail "Save did not close the setup dialog"
stored_ports() {
    sqlite3 "$home/data/kordvexbase.db" \
        "SELECT GROUP_CONCAT(CONFVALUE, ' ') FROM (SELECT CONFVALUE FROM CONFIG
         WHERE CONFNAME IN ('CATPORTNAME', 'CATTRXNAME') ORDER BY CONFNAME)"
}
cat_config=$(stored_ports)
[ "$cat_config" = "$work/pc Icom 746" ] || fail "the setup dialog stored '$cat_config'"
# The setting waits for the next start, and the dialog says so.
wait_for 10 window_named '^KORDVEX$' || fail "no word that the radio's port waits for the next start"
xdotool windowactivate --sync "$(window_named '^KORDVEX$')"
key Return
# The dialog opened again and saved as it is: the port, which does not exist on this computer
# (an adapter unplugged), is kept and so is the radio.
[ ! -e "$work/pc" ] || fail "the radio's port should not exist yet"
activate_toolbar || fail "the tool bar did not take the keyboard"
key Tab
key space
wait_for 10 window_named '^Настройка программы$' || fail "the Setup button opened no dialog"
key Return # Save
wait_for 10 bash -c "! xdotool search --onlyvisible --name '^Настройка программы\$'" ||
    fail "Save did not close the setup dialog the second time"
[ "$(stored_ports)" = "$work/pc Icom 746" ] ||
    fail "a Save without changes stored '$(stored_ports)' instead of the absent port"
if [ -n "$(window_named '^KORDVEX$')" ]; then
    fail "a Save without changes spoke of the next start"
fi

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
activate_toolbar || fail "the tool bar did not take the keyboard"
key alt+F4
wait_for 10 bash -c "! kill -0 $kordvex" || fail "the program still runs after the tool bar closed"

# The QSO is in the log, on CW; every window kept its place.
stored=$(sqlite3 "$home/data/kordvexbase.db" "SELECT GROUP_CONCAT(CALS || ' ' || MODE || ' ' || RXNR,
    ', ') FROM (SELECT CALS, MODE, RXNR FROM LOG ORDER BY GUID)")
[ "$stored" = "DL1ABC 1 599 14, SP2ABC 1 599 15, JA2XYZ 1 599 25, LU1AA 1 599 13" ] ||
    fail "the log holds '$stored' instead of DL1ABC and three QSOs in Run, on CW"
for section in MAIN NEWQSO LOG BOARD CWGEN; do
    grep -q "^\[$section\]" "$home/kordvex.ini" || fail "kordvex.ini has no section $section"
done

# Five restarts: every window wholly on the screen each time, and each where it was the time
# before. The radio's port does not exist yet: the start says so in the status line, no box.
previous=
for run in 1 2 3 4 5; do
    "$program" --home "$home" >"$work/restart$run.log" 2>&1 &
    kordvex=$!
    pids+=($kordvex)
    wait_for 20 bash -c "xdotool search --all --onlyvisible --pid $kordvex --name '^RA3DX :: '" ||
        fail "restart $run: the entry window did not come up"
    sleep 3 # the window manager has framed them
    if [ -n "$(window_named '^KORDVEX$')" ]; then
        fail "restart $run: a message box at start"
    fi
    check_whole "$kordvex" "restart $run"
    places=$(window_places "$kordvex" | grep -v ' KORDVEX update')
    if [ -n "$previous" ] && [ "$places" != "$previous" ]; then
        fail "restart $run: the windows moved:
$(diff <(echo "$previous") <(echo "$places"))"
    fi
    previous=$places
    activate_toolbar || fail "restart $run: the tool bar did not take the keyboard"
    key alt+F4
    wait_for 10 bash -c "! kill -0 $kordvex" || fail "restart $run: the program did not end"
done
# The transceiver: an Icom 746 on 14025.0 kHz CW, on the port named in the setup dialog.
socat "pty,raw,echo=0,link=$work/pc" "pty,raw,echo=0,link=$work/radio" 2>"$work/socat.log" &
pids+=($!)
wait_for 10 test -e "$work/radio" || fail "socat made no pseudo-terminals"
"$radio_sim" icom 56 "$work/radio" 140250,70123 03 >"$work/radio.log" 2>&1 &
radio=$!
pids+=($radio)
"$program" --home "$home" >"$work/kordvex2.log" 2>&1 &
kordvex=$!
pids+=($kordvex)
wait_for 20 window_named '^RA3DX :: ' || fail "the entry window did not come up again"
entry=$(window_named '^RA3DX :: ')
wait_for 10 grep -q 'request FE FE 56 E0 04 FD' "$work/radio.log" || fail "the radio was not asked"
xdotool windowactivate --sync "$entry"
sleep 1.5
type_text ua1aa
key Return
key Return
# The operator turns the dial to 40 metres; the window follows within a second or two.
kill -USR1 "$radio"
sleep 2.5
xdotool windowactivate --sync "$entry"
type_text dl2abc
key Return
key Return
# Alt+F2, one band up: the radio goes back to where it was on 20 metres.
key alt+F2
wait_for 5 grep -q 'tuned to 140250' "$work/radio.log" || fail "the band key did not tune the radio"
sleep 2
type_text ua3aa
key Return
key Return
# A DX cluster on 127.0.0.1 that asks for the call and spots ZL1AA: the DX button, the address
# typed, Connect, Enter on the spot; the radio goes to the spot and the QSO is logged there.
cluster_port=$(free_port) || fail "no free port for the cluster"
cat >"$work/cluster.sh" <<'CLUSTER'
#!/usr/bin/env bash
printf 'Welcome\r\nlogin: '
read -r call
echo "${call%$'\r'}" >"$(dirname "$0")/cluster_login"
printf 'DX de W3LPL:     14030.0  ZL1AA        CQ           1234Z\r\n'
sleep 60
CLUSTER
chmod +x "$work/cluster.sh"
socat "TCP-LISTEN:$cluster_port,bind=127.0.0.1,reuseaddr" EXEC:"$work/cluster.sh" \
    2>"$work/cluster.log" &
pids+=($!)
activate_toolbar || fail "the tool bar did not take the keyboard"
key Tab # File, Setup, Board, DX
key Tab
key Tab
key space
wait_for 10 window_named '^DX Cluster$' || fail "the DX button opened no cluster window"
key ctrl+a
type_text "127.0.0.1:$cluster_port"
key Tab
key space # Connect; the spots take the keyboard
wait_for 10 test -s "$work/cluster_login" || fail "the cluster window did not log in"
[ "$(cat "$work/cluster_login")" = RA3DX ] || fail "the cluster got '$(cat "$work/cluster_login")'"
sleep 1
key Return
wait_for 5 grep -q 'tuned to 140300' "$work/radio.log" || fail "the chosen spot did not tune the radio"
sleep 2
key Return
key Return
# Switched off: the keys go on, and the QSO gets the band's frequency.
kill "$radio"
sleep 2.5
type_text ok1aa
key Return
key Return
activate_toolbar || fail "the tool bar did not take the keyboard"
key alt+F4
wait_for 10 bash -c "! kill -0 $kordvex" || fail "the program still runs after the tool bar closed"
stored=$(sqlite3 "$home/data/kordvexbase.db" \
    "SELECT GROUP_CONCAT(CALS || ':' || FREQ, ' ') FROM (SELECT CALS, FREQ FROM LOG ORDER BY DT, rowid)")
[ "$stored" = "DL1ABC:1860 SP2ABC:1860 JA2XYZ:1860 LU1AA:1860 UA1AA:14025 DL2ABC:7012 UA3AA:14025 ZL1AA:14030 OK1AA:14050" ] ||
    fail "the log holds '$stored' instead of the radio's frequencies"
# A team of two: the server on 127.0.0.1, a client made from a copy of the station.
client_home=$work/client
cp -r "$home" "$client_home"
sqlite3 "$home/data/kordvexbase.db" "UPDATE CONFIG SET CONFVALUE='...' WHERE CONFNAME='CATPORTNAME';
    DELETE FROM CONFIG WHERE CONFNAME IN ('NETWORKMODE', 'NETWORKTRX', 'NETWORKIPSRV');
    INSERT INTO CONFIG (CONFNAME, CONFVALUE) VALUES ('NETWORKMODE', '1'), ('NETWORKTRX', '1')"
sqlite3 "$client_home/data/kordvexbase.db" "UPDATE CONFIG SET CONFVALUE='...' WHERE CONFNAME='CATPORTNAME';
    DELETE FROM CONFIG WHERE CONFNAME IN ('NETWORKMODE', 'NETWORKTRX', 'NETWORKIPSRV');
    INSERT INTO CONFIG (CONFNAME, CONFVALUE) VALUES ('NETWORKMODE', '2'), ('NETWORKTRX', '2'),
    ('NETWORKIPSRV', '127.0.0.1')"
# The server also shows its score page (on 127.0.0.1, the default).
page_port=$(free_port) || fail "no free port for the score page"
sqlite3 "$home/data/kordvexbase.db" "DELETE FROM CONFIG WHERE CONFNAME IN ('SCOREPAGEON', 'SCOREPAGEPORT');
    INSERT INTO CONFIG (CONFNAME, CONFVALUE) VALUES ('SCOREPAGEON', '1'), ('SCOREPAGEPORT', '$page_port')"
"$program" --home "$home" --listen 127.0.0.1 >"$work/server.log" 2>&1 &
server=$!
pids+=($server)
wait_for 20 bash -c "xdotool search --all --onlyvisible --pid $server --name '^RA3DX :: '" ||
    fail "the server's entry window did not come up"
"$program" --home "$client_home" >"$work/client.log" 2>&1 &
client=$!
pids+=($client)
wait_for 20 bash -c "xdotool search --all --onlyvisible --pid $client --name '^RA3DX :: '" ||
    fail "the client's entry window did not come up"
qsos() {
    sqlite3 "$1/data/kordvexbase.db" "SELECT GROUP_CONCAT(CALS, ' ') FROM (SELECT CALS FROM LOG ORDER BY GUID)"
}
has_call() { # home call
    [ "$(sqlite3 "$1/data/kordvexbase.db" "SELECT COUNT(*) FROM LOG WHERE CALS='$2'")" = 1 ]
}
before=$(qsos "$home")
work_at() { # pid call
    local window
    window=$(xsearch --all --onlyvisible --pid "$1" --name '^RA3DX :: ' | head -n 1)
    xdotool windowactivate --sync "$window"
    sleep 0.5
    type_text "$2"
    key Return
    key Return
}
sleep 2 # the client connects
work_at "$client" ja1aa
wait_for 10 has_call "$home" JA1AA ||
    fail "the client's QSO did not reach the server"
work_at "$server" vk2aa
wait_for 10 has_call "$client_home" VK2AA ||
    fail "the server's QSO did not reach the client"
# Closes a copy from its tool bar (Alt+F4 there) and waits until it has ended.
close_copy() { # pid
    local toolbar
    toolbar=$(xsearch --all --onlyvisible --pid "$1" --name '^KORDVEX ver-' | head -n 1)
    for _ in 1 2 3; do
        xdotool windowactivate --sync "$toolbar"
        sleep 0.5
        [ "$(xdotool getactivewindow)" = "$toolbar" ] && break
    done
    key alt+F4
    wait_for 10 bash -c "! kill -0 $1" || fail "a station still runs after its tool bar closed"
}
# The server's score page lists both QSOs; with Chromium at hand it is also opened headless and
# its picture kept (build/score_page.png) for a look.
score_page() {
    exec 5<>"/dev/tcp/127.0.0.1/$page_port" || return 1
    printf 'GET / HTTP/1.0\r\n\r\n' >&5
    timeout 5 cat <&5
    exec 5<&-
}
page=$(score_page) || fail "the score page does not answer on port $page_port"
grep -q '<td>VK2AA</td>' <<<"$page" && grep -q '<td>JA1AA</td>' <<<"$page" ||
    fail "the score page lacks the team's QSOs: $(head -c 400 <<<"$page")"
if command -v chromium >/dev/null; then
    rm -f "$root/build/score_page.png"
    timeout 60 chromium --headless --no-sandbox --disable-gpu --user-data-dir="$work/chromium" \
        --window-size=700,900 --screenshot="$root/build/score_page.png" \
        "http://127.0.0.1:$page_port/" >"$work/chromium.log" 2>&1 || true
    [ -s "$root/build/score_page.png" ] || fail "Chromium made no picture of the score page"
fi
close_copy "$client"
close_copy "$server"
[ "$(qsos "$home")" = "$before JA1AA VK2AA" ] || fail "the server's log is '$(qsos "$home")'"
[ "$(qsos "$client_home")" = "$before JA1AA VK2AA" ] ||
    fail "the client's log is '$(qsos "$client_home")'"
# The same two stations on one log kept by a MariaDB server of the test's own (127.0.0.1, a free
# port): a QSO typed at each lands in the one table, in order, with each station's name.
mdb=$work/mariadb
mkdir -p "$mdb"
root_user=()
[ "$(id -u)" = 0 ] && root_user=(--user=root)
# --force --skip-name-resolve: a minimal machine may have no /etc/hosts to look its name up in.
mariadb-install-db --no-defaults --datadir="$mdb/data" --skip-test-db --force --skip-name-resolve \
    --tmpdir="$mdb" --auth-root-authentication-method=normal "${root_user[@]}" \
    >"$work/mariadb-install.log" 2>&1 ||
    fail "mariadb-install-db failed: $(tail -n 5 "$work/mariadb-install.log")"
port=$(free_port) || fail "no free port for MariaDB"
mariadbd --no-defaults --datadir="$mdb/data" --socket="$mdb/sock" --port="$port" \
    --bind-address=127.0.0.1 --skip-name-resolve --pid-file="$mdb/pid" \
    --innodb-buffer-pool-size=32M --skip-log-bin "${root_user[@]}" >"$work/mariadb.log" 2>&1 &
pids+=($!)
admin() {
    mariadb --no-defaults --socket="$mdb/sock" --user=root --batch --skip-column-names -e "$1"
}
wait_for 60 admin "SELECT 1" || fail "MariaDB did not start"
admin "CREATE DATABASE kordvex; CREATE USER 'kordvex'@'127.0.0.1' IDENTIFIED BY 'wvkq';
    GRANT ALL PRIVILEGES ON kordvex.* TO 'kordvex'@'127.0.0.1';"
for h in "$home" "$client_home"; do
    trx=1
    [ "$h" = "$client_home" ] && trx=2
    sqlite3 "$h/data/kordvexbase.db" "DELETE FROM CONFIG WHERE CONFNAME IN ('NETWORKMODE',
        'NETWORKTRX', 'NETWORKIPSRV', 'NETWORKUSER', 'NETWORKPASS');
        INSERT INTO CONFIG (CONFNAME, CONFVALUE) VALUES ('NETWORKMODE', '3'), ('NETWORKTRX', '$trx'),
        ('NETWORKIPSRV', '127.0.0.1:$port'), ('NETWORKUSER', 'kordvex'), ('NETWORKPASS', 'wvkq')"
done
"$program" --home "$home" >"$work/sql1.log" 2>&1 &
one=$!
pids+=($one)
wait_for 20 bash -c "xdotool search --all --onlyvisible --pid $one --name '^RA3DX :: '" ||
    fail "the first SQL station's entry window did not come up"
"$program" --home "$client_home" >"$work/sql2.log" 2>&1 &
two=$!
pids+=($two)
wait_for 20 bash -c "xdotool search --all --onlyvisible --pid $two --name '^RA3DX :: '" ||
    fail "the second SQL station's entry window did not come up"
for pid in "$one" "$two"; do
    if xsearch --all --onlyvisible --pid "$pid" --name '^KORDVEX$' >/dev/null; then
        fail "a SQL station showed a message at start"
    fi
done
table() {
    admin "SELECT GROUP_CONCAT(CONCAT(CALS, '/', OPERATOR) ORDER BY GUID SEPARATOR ' ')
        FROM kordvex.LOG_RA3DX"
}
first_on_server() { [ "$(table)" = "UA9AA/1" ]; }
work_at "$one" ua9aa
wait_for 10 first_on_server || fail "the first QSO is not on the server: '$(table)'"
work_at "$two" zs6aa
[ "$(table)" = "UA9AA/1 ZS6AA/2" ] || fail "the server's table holds '$(table)'"
sleep 2 # each station's view takes the other's QSO from the journal
if [ -n "${DESKTOP_SCREENSHOT:-}" ]; then # for a look at both stations' windows
    import -window root "$DESKTOP_SCREENSHOT" || true
fi
close_copy "$two"
close_copy "$one"
[ "$(table)" = "UA9AA/1 ZS6AA/2" ] || fail "the server's table holds '$(table)' at the end"
echo "desktop test: passed"
