#!/usr/bin/env python3
"""An independent claimed-score count of a Cabrillo log, written from the published rules of
CQ WW DX (CW/SSB), CQ WPX (CW/SSB) and the IARU HF Championship, with a CT-format country file.
It is no part of the program: the real-log benchmark compares the program's board with it.

Usage: score_cabrillo.py LOG.cbr CTY.dat [--per-qso OUT.tsv] [--cut6]

Prints QSOs, points, multipliers (per band for CQ WW and IARU) and the score. --per-qso writes
each QSO with its points, the multipliers it opened and the entity the country file gives.
--cut6 reads the country file as a loader that keeps only the first six characters of an entry
("=" included) and the first of equal entries: it shows what such a loader costs.
Python 3 standard library only.
"""

import argparse
import re
import sys

BANDS = [(1800, 2000, 160), (3500, 4000, 80), (7000, 7300, 40), (14000, 14350, 20),
         (21000, 21450, 15), (28000, 29700, 10)]


def band_of(khz):
    for low, high, band in BANDS:
        if low <= khz <= high:
            return band
    return None


class Entity:
    __slots__ = ("name", "cq", "itu", "cont", "prefix")

    def __init__(self, name, cq, itu, cont, prefix):
        self.name, self.cq, self.itu, self.cont, self.prefix = name, cq, itu, cont, prefix


class CountryFile:
    """A CT-format country file: entities, their prefixes and exact calls (with overrides)."""

    ALIAS = re.compile(r"^(=?)([A-Z0-9/]+)(.*)$")

    def __init__(self, path, cut6=False):
        self.prefixes = {}  # prefix -> (entity, cq, itu, cont)
        self.exact = {}  # call -> (entity, cq, itu, cont)
        self.version = None
        text = open(path, encoding="latin-1").read()
        for record in text.split(";"):
            record = record.strip()
            if not record:
                continue
            head, _, aliases = record.partition("\n")
            f = [x.strip() for x in head.split(":")]
            if len(f) < 8:
                continue
            ent = Entity(f[0], f[1], f[2], f[3], f[7])
            for alias in aliases.replace("\n", "").split(","):
                alias = alias.strip()
                if not alias:
                    continue
                m = self.ALIAS.match(alias)
                if not m:
                    continue
                exact, key, over = m.groups()
                if exact and re.fullmatch(r"VER\d{8}", key):
                    self.version = key
                if cut6:
                    key = key[:5] if exact else key[:6]
                cq = re.search(r"\((\d+)\)", over)
                itu = re.search(r"\[(\d+)\]", over)
                cont = re.search(r"\{(\w+)\}", over)
                value = (ent, cq.group(1) if cq else ent.cq, itu.group(1) if itu else ent.itu,
                         cont.group(1) if cont else ent.cont)
                # The big file lists the calls of a WAE entity (*4U1V, *GM/s, *IT9 ...) under
                # its DXCC entity too: the WAE entity wins, as CQ WW counts it.
                table = self.exact if exact else self.prefixes
                if key in table and (cut6 or not ent.prefix.startswith("*")):
                    continue
                if exact:
                    self.exact[key] = value
                else:
                    self.prefixes[key] = value

    def longest(self, text):
        for n in range(len(text), 0, -1):
            hit = self.prefixes.get(text[:n])
            if hit:
                return hit
        return None

    IGNORED = {"P", "M", "QRP", "QRPP", "A", "B", "J", "R", "LH", "AG", "AE", "KT", "N", "T"}

    def lookup(self, call):
        """The entity of a call as contest loggers resolve it; None for /MM, /AM or nothing."""
        if call in self.exact:
            return self.exact[call]
        parts = call.split("/")
        if len(parts) == 1:
            return self.longest(call)
        if parts[-1] in ("MM", "AM"):
            return None
        parts = parts[:1] + [p for p in parts[1:] if p and p not in self.IGNORED]
        if not parts:
            return None
        joined = "/".join(parts)
        if joined in self.exact:
            return self.exact[joined]
        if len(parts) == 1:
            return self.longest(parts[0])
        base, other = parts[0], parts[1]
        if re.fullmatch(r"\d", other):
            # A call area: the base call's digit replaced (K1ABC/4 as K4ABC).
            m = re.match(r"^(.*?\d*[A-Z]+)(\d)", base)
            return self.longest((m.group(1) + other + base[m.end():]) if m else base)
        # The shorter part is the prefix (DL/RA3DX, KH6XXX/W8); a tie takes the first.
        pfx = base if len(base) <= len(other) else other
        if pfx in self.exact:
            return self.exact[pfx]
        return self.longest(pfx)


def wpx_prefix(call):
    """The WPX prefix of a call by the published rules."""
    parts = [p for p in call.split("/") if p]
    # Designators after the call (/P, /MM ...) are no prefix; "MM/LY3X" is Scotland's MM.
    parts = parts[:1] + [p for p in parts[1:] if p not in (
        "P", "M", "MM", "AM", "QRP", "QRPP", "A", "B", "J", "LH", "AG", "AE", "KT", "N", "T", "R")]

    def own(c):
        m = re.match(r"^(.*\d)[A-Z]*$", c)
        if m and re.search(r"[A-Z]", m.group(1) + "A"):
            # letters and numerals up to the last numeral before the suffix letters
            pm = re.match(r"^([A-Z0-9]*?\d+)[A-Z]+$", c)
            return pm.group(1) if pm else m.group(1)
        return c[:2] + "0"  # no numeral: the first two letters and 0

    if len(parts) == 1:
        return own(parts[0])
    base, other = parts[0], parts[1]
    if re.fullmatch(r"\d", other):
        p = own(base)
        return re.sub(r"\d+$", other, p)
    pfx = other if len(other) < len(base) else base
    if len(other) == len(base):
        pfx = base
    return pfx if re.search(r"\d$", pfx) else pfx + "0"


def read_cabrillo(path):
    header, qsos = {}, []
    for line in open(path, encoding="latin-1"):
        tag, sep, value = line.partition(":")
        if not sep:
            continue
        tag = tag.strip().upper()
        if tag == "QSO":
            t = value.split()
            n = 2
            qsos.append({"khz": int(float(t[0])), "mode": t[1], "date": t[2], "time": t[3],
                         "own": t[4], "sent": t[5:5 + n], "call": t[5 + n].upper(),
                         "rcvd": t[6 + n:6 + 2 * n]})
        elif tag in ("CALLSIGN", "CONTEST", "CLAIMED-SCORE"):
            header[tag] = value.strip()
    return header, qsos


def score(header, qsos, cty):
    contest = header["CONTEST"].upper()
    me = cty.lookup(header["CALLSIGN"].upper())
    my_ent, my_cq, my_itu, my_cont = me[0], me[1], me[2], me[3]
    worked = set()
    mults = {}
    rows = []
    points_total = 0
    for q in qsos:
        band = band_of(q["khz"])
        hit = cty.lookup(q["call"])
        ent = hit[0] if hit else None
        cont = hit[3] if hit else None
        key = (q["call"], band) if contest.startswith("CQ-") else (q["call"], band, q["mode"])
        dupe = band is None or key in worked
        worked.add(key)
        pts, new = 0, []
        exch = q["rcvd"][-1] if q["rcvd"] else ""
        if not dupe:
            if contest.startswith("CQ-WW"):
                if ent is None:
                    pts = 3 if q["call"].endswith("/MM") else 0  # /MM: zone credit only
                elif cont != my_cont:
                    pts = 3
                elif ent is not my_ent:
                    pts = 2 if my_cont == "NA" else 1
                zone = exch.lstrip("0")
                for kind, value in (("zone", zone), ("country", ent.prefix if ent else None)):
                    if value and (band, kind, value) not in mults:
                        mults[(band, kind, value)] = q
                        new.append("%s:%s" % (kind, value))
            elif contest.startswith("CQ-WPX"):
                low = band in (160, 80, 40)
                if ent is None:
                    pts = 3
                elif cont != my_cont:
                    pts = 3
                elif ent is my_ent:
                    pts = 1
                elif my_cont == "NA":
                    pts = 2
                else:
                    pts = 1
                if low and not (ent is my_ent):
                    pts *= 2
                pfx = wpx_prefix(q["call"])
                if ("prefix", pfx) not in mults:
                    mults[("prefix", pfx)] = q
                    new.append("prefix:" + pfx)
            elif contest == "IARU-HF":
                if exch.isdigit():
                    zone = exch.lstrip("0")
                    if zone == my_itu.lstrip("0"):
                        pts = 1
                    elif cont == my_cont:
                        pts = 3
                    else:
                        pts = 5
                    value = "zone:" + zone
                else:
                    pts = 1
                    value = "hq:" + exch
                if (band, value) not in mults:
                    mults[(band, value)] = q
                    new.append(value)
        points_total += pts
        rows.append((q, band, dupe, pts, new, hit))
    nmult = len(mults)
    return points_total, nmult, points_total * nmult, rows, mults


def main(argv):
    ap = argparse.ArgumentParser()
    ap.add_argument("cabrillo")
    ap.add_argument("cty")
    ap.add_argument("--per-qso")
    ap.add_argument("--cut6", action="store_true")
    args = ap.parse_args(argv)
    cty = CountryFile(args.cty, args.cut6)
    header, qsos = read_cabrillo(args.cabrillo)
    points, nmult, total, rows, mults = score(header, qsos, cty)
    claimed = int(header.get("CLAIMED-SCORE", "0") or 0)
    valid = sum(1 for r in rows if not r[2])
    per_band = {}
    for key in mults:
        if isinstance(key[0], int):
            per_band[key[0]] = per_band.get(key[0], 0) + 1
    diff = 100.0 * (total - claimed) / claimed if claimed else 0.0
    print("%s %s (%s): %d QSOs, %d points, %d multipliers, score %d, claimed %d (%+.3f %%)"
          % (header.get("CALLSIGN"), header.get("CONTEST"), cty.version, valid, points, nmult,
             total, claimed, diff))
    if per_band:
        print("  multipliers per band: " + ", ".join(
            "%d m %d" % (b, per_band[b]) for b in sorted(per_band, reverse=True)))
    if args.per_qso:
        with open(args.per_qso, "w") as out:
            for q, band, dupe, pts, new, hit in rows:
                out.write("\t".join([q["date"] + " " + q["time"], str(q["khz"]), q["mode"],
                                     q["call"], " ".join(q["rcvd"]), str(pts), str(len(new)),
                                     ",".join(new), "1" if dupe else "0",
                                     hit[0].prefix if hit else "-"]) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
