#!/usr/bin/env python3
"""Converts a Cabrillo contest log into ADIF, one record per QSO line.

Usage: cbr2adi.py LOG.cbr [OUT.adi] [--exchange N] [--band]

Every "QSO:" line becomes a record with FREQ (kHz -> MHz), MODE (CW, PH -> SSB,
RY -> RTTY, DG -> DATA, FM), QSO_DATE, TIME_ON, CALL, RST_SENT and STX_STRING,
RST_RCVD and SRX_STRING. "X-QSO:" lines (QSOs the entrant does not claim) are
left out. A QSO line reads

    QSO: freq mo date time own-call sent... call received... [transmitter]

where sent and received each have N fields (the report first). N is given by
--exchange, else by the CONTEST line (2 for the CQ and IARU contests), else
worked out from the number of fields. --band adds a BAND field after FREQ, as
several loggers write their records. Writes to OUT.adi or to standard output;
prints the header facts (call, contest, claimed score, QSO count) to standard
error. Python 3 standard library only.
"""

import argparse
import sys

MODES = {"CW": "CW", "PH": "SSB", "SSB": "SSB", "RY": "RTTY", "DG": "DATA", "FM": "FM"}

# Fields of each exchange half, report included, by the Cabrillo CONTEST name.
EXCHANGE_FIELDS = {
    "CQ-WW-CW": 2,
    "CQ-WW-SSB": 2,
    "CQ-WW-RTTY": 3,
    "CQ-WPX-CW": 2,
    "CQ-WPX-SSB": 2,
    "CQ-WPX-RTTY": 2,
    "IARU-HF": 2,
}


class CabrilloError(Exception):
    pass


def field(name, value):
    return "<%s:%d>%s" % (name, len(value), value)


def khz_to_mhz(text):
    """Cabrillo HF frequencies are kHz; VHF bands are named in MHz (50, 144, 432) and
    microwave ones like "10G" do not convert (None)."""
    try:
        value = float(text)
    except ValueError:
        return None
    mhz = "%.6f" % (value if value < 1000 else value / 1000.0)
    return mhz.rstrip("0").rstrip(".")


BANDS = [(1800, 2000, "160M"), (3500, 4000, "80M"), (5060, 5450, "60M"), (7000, 7300, "40M"),
         (10100, 10150, "30M"), (14000, 14350, "20M"), (18068, 18168, "17M"),
         (21000, 21450, "15M"), (24890, 24990, "12M"), (28000, 29700, "10M")]


def band_name(khz):
    for low, high, name in BANDS:
        if low <= khz <= high:
            return name
    return None


def parse_qso(line, lineno, exchange, with_band=False):
    tokens = line.split()[1:]
    if len(tokens) < 6:
        raise CabrilloError("line %d: too few fields: %s" % (lineno, line.strip()))
    freq, mode, date, time, own = tokens[:5]
    rest = tokens[5:]
    n = exchange or max(1, (len(rest) - 1) // 2)
    if len(rest) < 2 * n + 1:
        raise CabrilloError("line %d: %d exchange fields expected: %s" % (lineno, n, line.strip()))
    sent, call, received = rest[:n], rest[n], rest[n + 1 : 2 * n + 1]
    mhz = khz_to_mhz(freq)
    if mhz is None:
        raise CabrilloError("line %d: frequency %r is not in kHz" % (lineno, freq))
    if mode.upper() not in MODES:
        raise CabrilloError("line %d: unknown mode %r" % (lineno, mode))
    if len(date) != 10 or len(time) != 4:
        raise CabrilloError("line %d: date or time does not read: %s %s" % (lineno, date, time))
    record = {
        "QSO_DATE": date.replace("-", ""),
        "TIME_ON": time,
        "FREQ": mhz,
    }
    band = band_name(float(freq)) if with_band else None
    if band:
        record["BAND"] = band
    record.update({
        "MODE": MODES[mode.upper()],
        "CALL": call.upper(),
        "STATION_CALLSIGN": own.upper(),
        "RST_SENT": sent[0],
        "RST_RCVD": received[0],
    })
    if n > 1:
        record["STX_STRING"] = " ".join(sent[1:])
        record["SRX_STRING"] = " ".join(received[1:])
    return record


def convert(lines, exchange=None, with_band=False):
    """Returns (header, records) of the lines of a Cabrillo file."""
    header = {}
    records = []
    for lineno, raw in enumerate(lines, 1):
        line = raw.rstrip("\r\n")
        tag, sep, value = line.partition(":")
        if not sep:
            continue
        tag = tag.strip().upper()
        if tag == "QSO":
            if exchange is None:
                exchange = EXCHANGE_FIELDS.get(header.get("CONTEST", "").upper())
            records.append(parse_qso(line, lineno, exchange, with_band))
        elif tag in ("CALLSIGN", "CONTEST", "CLAIMED-SCORE", "CREATED-BY", "CATEGORY-OPERATOR",
                     "CATEGORY-TRANSMITTER", "CATEGORY-MODE"):
            header[tag] = value.strip()
    return header, records


def write_adif(out, header, records):
    out.write("Converted from Cabrillo by cbr2adi.py: %s %s\n"
              % (header.get("CALLSIGN", "?"), header.get("CONTEST", "?")))
    out.write(field("ADIF_VER", "3.1.0") + "\n" + field("PROGRAMID", "cbr2adi") + "\n<EOH>\n")
    contest = header.get("CONTEST", "")
    for r in records:
        parts = [field(k, v) for k, v in r.items()]
        if contest:
            parts.append(field("CONTEST_ID", contest))
        out.write("".join(parts) + "<EOR>\n")


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("cabrillo")
    ap.add_argument("adif", nargs="?")
    ap.add_argument("--exchange", type=int, help="fields in each exchange half (report included)")
    ap.add_argument("--band", action="store_true", help="a BAND field after FREQ")
    args = ap.parse_args(argv)
    with open(args.cabrillo, encoding="latin-1") as f:
        try:
            header, records = convert(f, args.exchange, args.band)
        except CabrilloError as e:
            print("%s: %s" % (args.cabrillo, e), file=sys.stderr)
            return 1
    if args.adif:
        with open(args.adif, "w", encoding="utf-8", newline="\n") as out:
            write_adif(out, header, records)
    else:
        write_adif(sys.stdout, header, records)
    print("%s %s claimed %s, %d QSOs" % (header.get("CALLSIGN", "?"), header.get("CONTEST", "?"),
                                         header.get("CLAIMED-SCORE", "-"), len(records)),
          file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
