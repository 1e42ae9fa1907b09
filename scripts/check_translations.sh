#!/usr/bin/env bash
# Checks that every catalog under translations/ is complete and current: lupdate run on a copy of
# it against its library's sources (translations/kordvex_<lib>_<lang>.ts belongs to src/<lib>/)
# must find no new text (unfinished) and no text that left the sources (obsolete, vanished).
# The catalogs themselves are not touched.
set -euo pipefail
cd "$(dirname "$0")/.."
lupdate=$(command -v lupdate || echo /usr/lib/qt6/bin/lupdate)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for ts in translations/*.ts; do
    name=$(basename "$ts" .ts)        # kordvex_ui_en
    library=${name%_*}                # kordvex_ui
    sources=src/${library#kordvex_}   # src/ui
    if [ ! -d "$sources" ]; then
        echo "$ts: no folder $sources for its library"
        status=1
        continue
    fi
    cp "$ts" "$work/$name.ts"
    "$lupdate" -silent "$sources" -ts "$work/$name.ts" >"$work/$name.log" 2>&1 || {
        cat "$work/$name.log"
        status=1
        continue
    }
    for kind in unfinished obsolete vanished; do
        count=$(grep -c "type=\"$kind\"" "$work/$name.ts" || true)
        if [ "$count" -gt 0 ]; then
            echo "$ts: $count $kind"
            grep -B3 "type=\"$kind\"" "$work/$name.ts" | grep '<source>' | head -5
            status=1
        fi
    done
done
[ "$status" -eq 0 ] && echo "translations: every catalog complete"
exit "$status"
