#!/usr/bin/env python3
"""Checks the program's Cabrillo report of an imported real log against the entrant's file.

Usage: cbr_roundtrip.py ORIGINAL.log OURS.cbr [SCORE]

Reports, for the robots of the contest committees: the QSO lines that do not carry the same
frequency, mode, date, time, call and exchanges as the entrant's (in the same order); QSO lines
out of time order; columns that do not start at the same place on every line (a field that moves
with the length of another); the CLAIMED-SCORE line against SCORE (the board's total) when given;
the CATEGORY-MODE line. Exit status 0 when everything holds, 1 otherwise.
"""

import sys


def qso_lines(path):
    return [line.rstrip("\r\n") for line in open(path, encoding="latin-1")
            if line.startswith("QSO:")]


def header(path, tag):
    for line in open(path, encoding="latin-1"):
        if line.upper().startswith(tag + ":"):
            return line.split(":", 1)[1].strip()
    return None


def fields(line):
    t = line.split()[1:]
    return t[:10]  # freq mode date time own rst exch call rst exch (transmitter left out)


def norm(f):
    # The same exchange whatever its leading zeros ("05" and "5", "001" and "1").
    out = list(f)
    out[0] = str(int(float(out[0])))
    for i in (6, 9):
        if i < len(out) and out[i].isdigit():
            out[i] = str(int(out[i]))
    out[4] = out[4].upper()
    out[7] = out[7].upper()
    return out


def spans(line):
    """Where each blank-separated field of a line starts and ends."""
    out, start = [], None
    for i, ch in enumerate(line + " "):
        if ch != " " and start is None:
            start = i
        elif ch == " " and start is not None:
            out.append((start, i))
            start = None
    return out


def misaligned(lines):
    """The fields (by number) that neither start nor end in the same column on every line."""
    starts, ends = {}, {}
    for line in lines:
        for i, (a, b) in enumerate(spans(line)[:11]):
            starts.setdefault(i, set()).add(a)
            ends.setdefault(i, set()).add(b)
    return [i for i in starts if len(starts[i]) > 1 and len(ends[i]) > 1]


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    original, ours = qso_lines(argv[0]), qso_lines(argv[1])
    problems = []
    if len(original) != len(ours):
        problems.append("QSO lines: entrant %d, ours %d" % (len(original), len(ours)))
    differing = [(a, b) for a, b in zip(original, ours) if norm(fields(a)) != norm(fields(b))]
    if differing:
        problems.append("%d QSO lines differ, first: %r / %r" % (len(differing), differing[0][0],
                                                                differing[0][1]))
    times = [tuple(fields(line)[2:4]) for line in ours]
    backwards = sum(1 for a, b in zip(times, times[1:]) if b < a)
    if backwards:
        problems.append("%d QSO lines earlier than the line before them" % backwards)
    # Columns: a field may be left- or right-aligned, but it may not move with another's length.
    bad = misaligned(ours)
    if bad:
        i = bad[0]
        a0, b0 = spans(ours[0])[i]
        other = next(line for line in ours
                     if i < len(spans(line)) and spans(line)[i][0] != a0
                     and spans(line)[i][1] != b0)
        problems.append("field %s moves, e.g.\n    %s\n    %s" % (
            ", ".join(str(n + 1) for n in bad), ours[0], other))
    claimed = header(argv[1], "CLAIMED-SCORE")
    if claimed is None:
        problems.append("no CLAIMED-SCORE line")
    elif len(argv) > 2 and claimed != argv[2]:
        problems.append("CLAIMED-SCORE %s, the board %s" % (claimed, argv[2]))
    print("%s: %d QSO lines, CATEGORY-MODE %s, CLAIMED-SCORE %s" % (
        argv[1], len(ours), header(argv[1], "CATEGORY-MODE"), claimed))
    for p in problems:
        print("  " + p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
