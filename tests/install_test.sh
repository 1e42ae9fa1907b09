#!/usr/bin/env bash
# The program installed as a desktop program: `cmake --install` into a temporary prefix, a start
# from there that keeps its database in the user's data folder (and in the --home folder when one
# is given), and the Debian package that cpack makes of it.
# Usage: tests/install_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
pid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "install test: $*" >&2
    exit 1
}
# Waits up to $1 seconds for a file.
wait_for_file() {
    local i
    for ((i = 0; i < $1 * 10; i++)); do
        [ -e "$2" ] && return 0
        sleep 0.1
    done
    return 1
}
# Starts the installed program until its database exists (the first start then waits for the
# operator to read that it was made), then stops it.
start_until() { # database-file program-arguments...
    local database=$1
    shift
    HOME="$work/home" XDG_DATA_HOME= QT_QPA_PLATFORM=offscreen "$work/usr/bin/kordvex" "$@" \
        >"$work/kordvex.log" 2>&1 &
    pid=$!
    wait_for_file 30 "$database" || fail "no database at $database: $(cat "$work/kordvex.log")"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    pid=
}

cmake --install "$build" --prefix "$work/usr" >"$work/install.log"
for file in bin/kordvex share/applications/kordvex.desktop \
    share/icons/hicolor/scalable/apps/kordvex.svg share/kordvex/data/cq.xml \
    share/kordvex/data/cty_rus.dat; do
    [ -e "$work/usr/$file" ] || fail "cmake --install put no $file"
done
grep -q '^Exec=kordvex$' "$work/usr/share/applications/kordvex.desktop" || fail "the menu entry runs no kordvex"

user=$work/home/.local/share/kordvex
start_until "$user/data/kordvexbase.db"
for file in cq.xml russian.xml cty_rus.dat cty_wt.dat MASTER.SCP; do
    [ -e "$user/data/$file" ] || fail "the first start copied no $file into $user/data"
done
[ ! -e "$work/usr/bin/data" ] || fail "the installed program wrote beside its executable"
start_until "$work/station/data/kordvexbase.db" --home "$work/station"

# The package: the program, its menu entry and data, with its libraries declared.
cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
    fail "cpack failed: $(tail -5 "$work/cpack.log")"
deb=$(ls "$work"/package/kordvex_*_amd64.deb)
contents=$(dpkg-deb -c "$deb")
for file in ./usr/bin/kordvex ./usr/share/applications/kordvex.desktop \
    ./usr/share/kordvex/data/cq.xml; do
    grep -q " $file\$" <<<"$contents" || fail "the package holds no $file"
done
depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6widgets6 libqt6sql6 libqt6sql6-sqlite hamradio-files; do
    grep -q "$package" <<<"$depends" || fail "the package does not depend on $package: $depends"
done
echo "install test: passed"
