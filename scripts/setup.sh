#!/usr/bin/env bash
# Installs the Debian packages the logger needs when they are missing, then configures and builds
# it into build/. Sourced by run.sh and test.sh; safe to run again.
set -euo pipefail

KORDVEX_PACKAGES=(cmake make g++ pkg-config qt6-base-dev libqt6sql6-sqlite libgl-dev
                  hamradio-files clang-format)

kordvex_missing_packages() {
    local missing=() p
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$p")
        fi
    done
    echo "${missing[@]:-}"
}

kordvex_install() {
    local missing
    missing=$(kordvex_missing_packages "$@")
    [ -z "$missing" ] && return 0
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || { echo "Please install as root: $missing" >&2; exit 1; }
        sudo=(sudo)
    fi
    echo "Installing: $missing"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
    # shellcheck disable=SC2086
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
}

kordvex_build() {
    local root
    root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
    cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$root/build" -j "$(nproc)"
}

kordvex_install "${KORDVEX_PACKAGES[@]}"
kordvex_build
