#!/usr/bin/env python3
"""QSO by QSO, where the program's board and the independent rules count part.

Usage: compare.py NAME.board.tsv NAME.rules.tsv [--examples N]

Both files list the QSOs of one log in the same (Cabrillo) order: the board's from
bench_reallogs, the rules' from score_cabrillo.py --per-qso. Prints the differences grouped by
kind (repeat or not, points, multipliers), with the entity each side gives and a few examples.
"""

import argparse
import collections
import sys

MODES = ["SSB", "CW", "FM", "RTTY", "PSK", "AM"]


def read(path, cols):
    rows = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            rows.append(dict(zip(cols, line.rstrip("\n").split("\t"))))
    return rows


BOARD = ["pos", "dt", "khz", "mode", "call", "tx", "rx", "points", "multi", "bonus", "repeat",
         "prefix", "cq", "itu", "cont"]
RULES = ["dt", "khz", "mode", "call", "rx", "points", "multi", "new", "repeat", "entity"]


def main(argv):
    ap = argparse.ArgumentParser()
    ap.add_argument("board")
    ap.add_argument("rules")
    ap.add_argument("--examples", type=int, default=4)
    args = ap.parse_args(argv)
    board, rules = read(args.board, BOARD), read(args.rules, RULES)
    if len(board) != len(rules):
        print("different QSO counts: board %d, rules %d" % (len(board), len(rules)))
    kinds = collections.defaultdict(list)
    sums = collections.Counter()
    for b, r in zip(board, rules):
        if b["call"] != r["call"]:
            kinds["order differs"].append((b, r))
            continue
        key = []
        if b["repeat"] != r["repeat"]:
            key.append("repeat board=%s rules=%s" % (b["repeat"], r["repeat"]))
        if b["points"] != r["points"]:
            key.append("points board=%s rules=%s" % (b["points"], r["points"]))
            sums["points"] += int(b["points"]) - int(r["points"])
        # The board keeps HQ stations (IARU) as a bonus beside the zones; the rules count both.
        multi = str(int(b["multi"]) + int(b["bonus"]))
        if multi != r["multi"]:
            key.append("multi board=%s rules=%s" % (multi, r["multi"]))
            sums["multi"] += int(multi) - int(r["multi"])
        if key:
            kinds["; ".join(key)].append((b, r))
    print("board - rules: points %+d, multipliers %+d" % (sums["points"], sums["multi"]))
    for kind, items in sorted(kinds.items(), key=lambda kv: -len(kv[1])):
        print("%5d  %s" % (len(items), kind))
        for b, r in items[:args.examples]:
            print("         %s %6s %-4s %-12s rx %-10r board[%s %s/%s %s] rules[%s %s]" % (
                b["dt"], b["khz"], MODES[int(b["mode"])] if b["mode"].isdigit() else b["mode"],
                b["call"], b["rx"], b["prefix"], b["cq"], b["itu"], b["cont"], r["entity"],
                r["new"]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
