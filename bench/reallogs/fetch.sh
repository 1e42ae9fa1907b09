#!/bin/sh
# Puts the Cabrillo logs named in logs.txt into a folder (default build/reallogs): from a local
# clone of the source repository when REALLOGS_MIRROR names one (a git directory), else from
# raw.githubusercontent.com at the pinned commit. The logs stay out of git: each is up to 1 MB and
# belongs to its entrant.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../../build/reallogs}
mkdir -p "$out"
grep -v '^#' "$here/logs.txt" | while read -r name file id call zone repo commit path; do
    [ -n "$name" ] || continue
    target="$out/$name.log"
    [ -s "$target" ] && continue
    if [ -n "${REALLOGS_MIRROR:-}" ]; then
        git --git-dir="$REALLOGS_MIRROR" show "$commit:$path" > "$target"
    else
        curl -fsSL "https://raw.githubusercontent.com/$repo/$commit/$path" -o "$target"
    fi
    echo "$name: $(grep -c '^QSO:' "$target") QSO lines"
done
