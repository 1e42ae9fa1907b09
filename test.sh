#!/usr/bin/env bash
# Sets up what is missing, builds, checks the formatting and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh

# The tests read our ADIF files back with an independent parser from npm, kept inside build/.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    kordvex_install nodejs npm
fi
# Serial-port tests join two pseudo-terminals with socat; the CAT tests start a rigctld; the
# shared-log tests start a MariaDB server of their own; the install test makes a Debian package
# (dpkg-shlibdeps, and cpack's check of the binaries with file).
kordvex_install socat libhamlib-utils mariadb-server dpkg-dev file
if [ ! -d build/npm/node_modules/adif-parser-ts ]; then
    mkdir -p build/npm
    npm install --prefix build/npm --no-audit --no-fund --loglevel=error adif-parser-ts@0.7.7
fi

echo "== formatting"
git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.h' \
    | xargs -0 -r clang-format --dry-run --Werror

# Every catalog complete and current with its sources (lupdate on a copy of each).
echo "== translations"
scripts/check_translations.sh

echo "== tests"
(
    export QT_QPA_PLATFORM=offscreen
    ctest --test-dir build --output-on-failure -j "$(nproc)"
)

# The program on a desktop with a window manager, driven by keys: what offscreen tests cannot see.
echo "== desktop"
kordvex_install xvfb openbox xdotool sqlite3 x11-utils
# A bound, not a speed figure: five restarts under a window manager take minutes on a busy machine.
timeout 600 scripts/desktop_test.sh build/kordvex

# Every fuzz target briefly, so that they keep building and finding nothing; ./fuzz.sh with more
# seconds fuzzes longer.
echo "== fuzzing"
./fuzz.sh 20
