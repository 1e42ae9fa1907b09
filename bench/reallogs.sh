#!/bin/sh
# The real-log benchmark: every log of reallogs/logs.txt converted from Cabrillo to ADIF, imported
# by bench_reallogs into a fresh station (contest chosen, own call, country file) and the board's
# score set beside the claimed one; then the independent count of reallogs/score_cabrillo.py.
# Usage: bench/reallogs.sh [COUNTRY-FILE] [BUILD-DIR]
#   COUNTRY-FILE defaults to bench/reallogs/cty_20250930.dat; the logs are fetched by
#   bench/reallogs/fetch.sh into BUILD-DIR/reallogs (set REALLOGS_MIRROR to copy them from a
#   local clone). Per-QSO dumps land beside them (NAME.board.tsv, NAME.rules.tsv), and the
#   program's Cabrillo report of each (NAME.ours.cbr), checked against the entrant's file.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
cty=${1:-$here/reallogs/cty_20250930.dat}
build=${2:-$root/build}
logs=$build/reallogs
bench=$build/bench/bench_reallogs
"$here/reallogs/fetch.sh" "$logs" >/dev/null
echo "Country file: $cty ($(grep -o '=VER[0-9]\{8\}' "$cty" | head -1 | tr -d =))"
echo
"$bench" --header
grep -v '^#' "$here/reallogs/logs.txt" | while read -r name file id call zone repo commit path; do
    [ -n "$name" ] || continue
    python3 "$root/tools/cbr2adi.py" "$logs/$name.log" "$logs/$name.adi" 2>/dev/null
    claimed=$(tr -d '\r' < "$logs/$name.log" | sed -n 's/^CLAIMED-SCORE: *//p' | head -1)
    zoneopt=
    [ "$zone" = "-" ] || zoneopt="--zone=$zone"
    "$bench" "$logs/$name.adi" "$file" "$id" "$call" "$cty" "${claimed:-0}" $zoneopt \
        "--name=$name" "--dump=$logs/$name.board.tsv" "--cabrillo=$logs/$name.ours.cbr" \
        2>"$logs/$name.board.txt" | tee "$logs/$name.row"
done
echo
echo "Independent count (bench/reallogs/score_cabrillo.py, published rules):"
grep -v '^#' "$here/reallogs/logs.txt" | while read -r name file id call zone repo commit path; do
    [ -n "$name" ] || continue
    python3 "$here/reallogs/score_cabrillo.py" "$logs/$name.log" "$cty" \
        --per-qso "$logs/$name.rules.tsv" | sed "s/^/$name: /"
done
echo
echo "The program's Cabrillo reports against the entrants' files (bench/reallogs/cbr_roundtrip.py):"
grep -v '^#' "$here/reallogs/logs.txt" | while read -r name file id call zone repo commit path; do
    [ -n "$name" ] || continue
    score=$(cut -d'|' -f7 "$logs/$name.row" | tr -d ' ')
    python3 "$here/reallogs/cbr_roundtrip.py" "$logs/$name.log" "$logs/$name.ours.cbr" "$score" \
        | sed "s|$logs/||" || true
done
