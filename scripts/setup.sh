#!/usr/bin/env bash
# Installs the Debian packages the logger needs when they are missing, then configures and builds
# it into build/. Sourced by run.sh and test.sh; safe to run again.
set -euo pipefail

# zlib1g-dev: the tests' CMake asks for ZLIB, which a minimal Debian does not have;
# qt6-translations-l10n: Qt's own dialogs in the program's language; qt6-l10n-tools and
# qt6-tools-dev: lupdate and lrelease, and CMake's qt_add_translations, for the program's catalogs.
KORDVEX_PACKAGES=(cmake make g++ pkg-config qt6-base-dev qt6-serialport-dev libqt6sql6-sqlite
                  libgl-dev hamradio-files clang-format libhamlib-dev
                  libqt6sql6-mysql zlib1g-dev qt6-translations-l10n qt6-l10n-tools
                  qt6-tools-dev)

source "$(dirname "${BASH_SOURCE[0]}")/install.sh"

kordvex_build() {
    local root
    root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
    cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$root/build" -j "$(nproc)"
}

kordvex_install "${KORDVEX_PACKAGES[@]}"
kordvex_build
