#!/usr/bin/env bash
# Sets up what is missing, builds, and starts the logger. Extra arguments go to the program
# (for example: ./run.sh --home ~/station2).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
exec build/kordvex "$@"
