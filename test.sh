#!/usr/bin/env bash
# Sets up what is missing, builds, checks the formatting and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh

echo "== formatting"
git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.h' \
    | xargs -0 -r clang-format --dry-run --Werror

echo "== tests"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j "$(nproc)"
