#!/usr/bin/env python3
"""Generate data/cty_rus.dat, the Russian oblast reference table.

The logger resolves a Russian call to its federal subject ("oblast") with
this file: for a call it first tries an exact "=CALL" entry, otherwise it
looks for the first entry that begins with the call, shortening the call by
one character at a time.  Every entry written here therefore has the same
shape, <series><digit><first suffix letter> (e.g. R3A, RA3A, UA3A), and no
entry is a prefix of another one.

In the current Russian system the subject is given by the call-area digit
plus the first letter of the suffix; the two-letter series (RA, RK, UA, ...)
does not matter, with one exception: digit 2 in the RA and UA..UI series is
Kaliningrad for every suffix letter (older Kaliningrad calls such as UA2CZ).

Usage:
    python3 tools/gen_cty_rus.py           write data/cty_rus.dat
    python3 tools/gen_cty_rus.py --check   exit 1 if data/cty_rus.dat is stale

Python 3.11, standard library only.  The output is deterministic; the file
is committed, nothing runs this script at build or test time.
"""

from __future__ import annotations

import argparse
import string
import sys
from dataclasses import dataclass
from pathlib import Path

REPO_ROOT = Path(__file__).resolve().parent.parent
OUTPUT = REPO_ROOT / "data" / "cty_rus.dat"

LETTERS = string.ascii_uppercase
# Call-area digits in the usual amateur order: 1..9, then 0.
DIGITS = "1234567890"

# Prefix series issued for ordinary Russian amateur stations.
R_SERIES = ["R", "RA", "RC", "RD", "RE", "RF", "RG", "RJ", "RK", "RL", "RM",
            "RN", "RO", "RQ", "RT", "RU", "RV", "RW", "RX", "RY", "RZ"]
U_SERIES = ["UA", "UB", "UC", "UD", "UE", "UF", "UG", "UH", "UI"]
SERIES = R_SERIES + U_SERIES

# Series deliberately left out (kept here so the file header can list them).
EXCLUDED_SERIES = [
    ("RB", "beacons"),
    ("RI", "Antarctic bases, Arctic islands, expedition and event stations"),
    ("RP", "commemorative event stations"),
    ("RR", "repeaters"),
    ("RS", "satellites and space stations"),
    ("RH", "not issued to ordinary stations"),
    ("U (bare)", "event calls only; U5 is Ukraine"),
    ("UJ-UM", "Uzbekistan"),
    ("UN-UQ", "Kazakhstan"),
    ("UR-UZ", "Ukraine"),
]

# Series in which digit 2 means Kaliningrad whatever the suffix letter.
KALININGRAD_ALL_LETTER_SERIES = ["RA"] + U_SERIES

# Contest oblast codes (Russian DX Contest / RDA list), one per subject.
# Zabaykalsky Krai keeps the code CT of the former Chita oblast (the Aga
# Buryat okrug merged into it); ZK is not used.
OBLAST_CODES = {
    "AD", "AL", "AM", "AO", "AR", "BA", "BO", "BR", "BU", "CB", "CK", "CN",
    "CT", "CU", "DA", "EA", "GA", "HA", "HK", "HM", "IN", "IR", "IV", "KA",
    "KB", "KC", "KE", "KG", "KI", "KK", "KL", "KM", "KN", "KO", "KR", "KS",
    "KT", "KU", "LO", "LP", "MA", "MD", "MG", "MO", "MR", "MU", "NN", "NO",
    "NS", "NV", "OB", "OM", "OR", "PE", "PK", "PM", "PS", "RA", "RO", "SA",
    "SL", "SM", "SO", "SP", "SR", "ST", "SV", "TA", "TB", "TL", "TN", "TO",
    "TU", "TV", "UD", "UL", "VG", "VL", "VO", "VR", "YA", "YN", "YR",
}


@dataclass(frozen=True)
class Subject:
    code: str   # contest oblast code
    name: str   # English name, <= 30 characters
    cq: int
    itu: int
    cont: str   # EU or AS (as the DXCC entity counts it)
    lat: float  # administrative centre, north positive
    lon: float  # administrative centre, east positive
    utc: int    # standard local time minus UTC, hours
    areas: str  # base designators "<digit><letter>", space separated


# Base table: call area digit + first suffix letter -> subject.
# Digits 1, 3, 4, 6, 9 and 0 carry the primary assignments; 2 is used by
# Kaliningrad (2F, 2K).  The mirrored digits 2, 5, 7 and 8 are added below.
SUBJECTS = [
    # --- Northwestern district -------------------------------------------
    Subject("SP", "Saint Petersburg", 16, 29, "EU", 59.94, 30.31, 3, "1A 1B 1F 1L 1M"),
    Subject("LO", "Leningrad Oblast", 16, 29, "EU", 59.57, 30.13, 3, "1C 1D 1E"),
    Subject("KL", "Republic of Karelia", 16, 19, "EU", 61.79, 34.35, 3, "1K 1N"),
    Subject("AR", "Arkhangelsk Oblast", 16, 19, "EU", 64.54, 40.54, 3, "1O"),
    Subject("NO", "Nenets AO", 16, 20, "EU", 67.64, 53.01, 3, "1P"),
    Subject("VO", "Vologda Oblast", 16, 29, "EU", 59.22, 39.89, 3, "1Q 1R 1S"),
    Subject("NV", "Novgorod Oblast", 16, 29, "EU", 58.52, 31.27, 3, "1T"),
    Subject("PS", "Pskov Oblast", 16, 29, "EU", 57.82, 28.33, 3, "1W"),
    Subject("MU", "Murmansk Oblast", 16, 19, "EU", 68.97, 33.08, 3, "1Z"),
    # Komi: 9X of old, 8X through the digit-8 mirror; 1I is the newer
    # district-1 letter (the least well documented designator here).
    Subject("KO", "Komi Republic", 17, 20, "EU", 61.67, 50.84, 3, "1I 9X"),
    Subject("KA", "Kaliningrad Oblast", 15, 29, "EU", 54.71, 20.51, 2, "2F 2K"),
    # --- Central district (and Nizhny Novgorod, historically area 3) -----
    Subject("MA", "Moscow city", 16, 29, "EU", 55.75, 37.62, 3, "3A 3B 3C"),
    Subject("MO", "Moscow Oblast", 16, 29, "EU", 55.82, 37.33, 3, "3D 3F 3H"),
    Subject("OR", "Oryol Oblast", 16, 29, "EU", 52.97, 36.07, 3, "3E"),
    Subject("LP", "Lipetsk Oblast", 16, 29, "EU", 52.61, 39.59, 3, "3G"),
    Subject("TV", "Tver Oblast", 16, 29, "EU", 56.86, 35.90, 3, "3I"),
    Subject("SM", "Smolensk Oblast", 16, 29, "EU", 54.78, 32.05, 3, "3L"),
    Subject("YR", "Yaroslavl Oblast", 16, 29, "EU", 57.63, 39.87, 3, "3M"),
    Subject("KS", "Kostroma Oblast", 16, 29, "EU", 57.77, 40.93, 3, "3N"),
    Subject("TL", "Tula Oblast", 16, 29, "EU", 54.19, 37.62, 3, "3P"),
    Subject("VR", "Voronezh Oblast", 16, 29, "EU", 51.67, 39.18, 3, "3Q"),
    Subject("TB", "Tambov Oblast", 16, 29, "EU", 52.72, 41.45, 3, "3R"),
    Subject("RA", "Ryazan Oblast", 16, 29, "EU", 54.63, 39.74, 3, "3S"),
    Subject("NN", "Nizhny Novgorod Oblast", 16, 29, "EU", 56.33, 44.00, 3, "3T"),
    Subject("IV", "Ivanovo Oblast", 16, 29, "EU", 57.00, 40.97, 3, "3U"),
    Subject("VL", "Vladimir Oblast", 16, 29, "EU", 56.13, 40.41, 3, "3V"),
    Subject("KU", "Kursk Oblast", 16, 29, "EU", 51.73, 36.19, 3, "3W"),
    Subject("KG", "Kaluga Oblast", 16, 29, "EU", 54.51, 36.26, 3, "3X"),
    Subject("BR", "Bryansk Oblast", 16, 29, "EU", 53.24, 34.36, 3, "3Y"),
    Subject("BO", "Belgorod Oblast", 16, 29, "EU", 50.60, 36.59, 3, "3Z"),
    # --- Volga (area 4) ---------------------------------------------------
    Subject("VG", "Volgograd Oblast", 16, 29, "EU", 48.71, 44.51, 3, "4A 4B"),
    Subject("SA", "Saratov Oblast", 16, 29, "EU", 51.53, 46.03, 4, "4C 4D"),
    Subject("PE", "Penza Oblast", 16, 29, "EU", 53.20, 45.00, 3, "4F"),
    Subject("SR", "Samara Oblast", 16, 30, "EU", 53.20, 50.15, 4, "4H 4I"),
    Subject("UL", "Ulyanovsk Oblast", 16, 29, "EU", 54.32, 48.40, 4, "4L 4M"),
    Subject("KI", "Kirov Oblast", 16, 29, "EU", 58.60, 49.66, 3, "4N 4O"),
    Subject("TA", "Republic of Tatarstan", 16, 29, "EU", 55.79, 49.12, 3, "4P 4Q 4R"),
    Subject("MR", "Mari El Republic", 16, 29, "EU", 56.63, 47.89, 3, "4S"),
    Subject("MD", "Republic of Mordovia", 16, 29, "EU", 54.18, 45.18, 3, "4U"),
    Subject("UD", "Udmurt Republic", 16, 30, "EU", 56.85, 53.20, 4, "4W"),
    Subject("CU", "Chuvash Republic", 16, 29, "EU", 56.15, 47.25, 3, "4Y"),
    # --- South and North Caucasus (area 6) --------------------------------
    Subject("KR", "Krasnodar Krai", 16, 29, "EU", 45.04, 38.98, 3, "6A 6B 6C 6D"),
    Subject("KC", "Karachay-Cherkess Republic", 16, 29, "EU", 44.23, 42.06, 3, "6E"),
    Subject("ST", "Stavropol Krai", 16, 29, "EU", 45.04, 41.97, 3, "6F 6G 6H"),
    Subject("KM", "Republic of Kalmykia", 16, 29, "EU", 46.31, 44.26, 3, "6I"),
    Subject("SO", "North Ossetia-Alania", 16, 29, "EU", 43.02, 44.68, 3, "6J"),
    Subject("RO", "Rostov Oblast", 16, 29, "EU", 47.23, 39.72, 3, "6L 6M 6N"),
    Subject("CN", "Chechen Republic", 16, 29, "EU", 43.32, 45.69, 3, "6P"),
    Subject("IN", "Republic of Ingushetia", 16, 29, "EU", 43.17, 44.81, 3, "6Q"),
    Subject("AO", "Astrakhan Oblast", 16, 29, "EU", 46.35, 48.04, 4, "6U 6V"),
    Subject("DA", "Republic of Dagestan", 16, 29, "EU", 42.98, 47.50, 3, "6W"),
    Subject("KB", "Kabardino-Balkar Republic", 16, 29, "EU", 43.49, 43.61, 3, "6X"),
    Subject("AD", "Republic of Adygea", 16, 29, "EU", 44.61, 40.11, 3, "6Y"),
    # --- Urals and Siberia (area 9) ----------------------------------------
    # Perm and Komi count as European Russia, Orenburg and Bashkortostan
    # as Asiatic Russia (DXCC), hence the continents below.
    Subject("CB", "Chelyabinsk Oblast", 17, 30, "AS", 55.16, 61.40, 5, "9A 9B"),
    Subject("SV", "Sverdlovsk Oblast", 17, 30, "AS", 56.84, 60.61, 5, "9C 9D 9E"),
    Subject("PM", "Perm Krai", 17, 30, "EU", 58.01, 56.25, 5, "9F 9G"),
    Subject("TO", "Tomsk Oblast", 18, 31, "AS", 56.50, 84.97, 7, "9H 9I"),
    Subject("HM", "Khanty-Mansi AO", 17, 20, "AS", 61.00, 69.02, 5, "9J"),
    Subject("YN", "Yamalo-Nenets AO", 17, 20, "AS", 66.53, 66.60, 5, "9K"),
    Subject("TN", "Tyumen Oblast", 17, 30, "AS", 57.15, 65.53, 5, "9L"),
    Subject("OM", "Omsk Oblast", 17, 31, "AS", 54.99, 73.37, 6, "9M 9N"),
    Subject("NS", "Novosibirsk Oblast", 18, 31, "AS", 55.03, 82.92, 7, "9O 9P"),
    Subject("KN", "Kurgan Oblast", 17, 30, "AS", 55.44, 65.34, 5, "9Q 9R"),
    Subject("OB", "Orenburg Oblast", 16, 30, "AS", 51.77, 55.10, 5, "9S 9T"),
    Subject("KE", "Kemerovo Oblast", 18, 31, "AS", 55.35, 86.09, 7, "9U 9V"),
    Subject("BA", "Republic of Bashkortostan", 16, 30, "AS", 54.74, 55.97, 5, "9W"),
    Subject("AL", "Altai Krai", 18, 31, "AS", 53.35, 83.78, 7, "9Y"),
    Subject("GA", "Altai Republic", 18, 31, "AS", 51.96, 85.96, 7, "9Z"),
    # --- Eastern Siberia and the Far East (area 0) -------------------------
    Subject("KK", "Krasnoyarsk Krai", 18, 32, "AS", 56.01, 92.87, 7, "0A 0B 0H"),
    Subject("HA", "Khabarovsk Krai", 19, 34, "AS", 48.48, 135.08, 10, "0C"),
    Subject("EA", "Jewish Autonomous Oblast", 19, 33, "AS", 48.79, 132.92, 10, "0D"),
    Subject("SL", "Sakhalin Oblast", 19, 34, "AS", 46.96, 142.73, 11, "0F"),
    Subject("MG", "Magadan Oblast", 19, 24, "AS", 59.56, 150.81, 11, "0I"),
    Subject("AM", "Amur Oblast", 19, 33, "AS", 50.29, 127.53, 9, "0J"),
    Subject("CK", "Chukotka AO", 19, 26, "AS", 64.73, 177.51, 12, "0K"),
    Subject("PK", "Primorsky Krai", 19, 34, "AS", 43.12, 131.89, 10, "0L 0M 0N"),
    Subject("BU", "Republic of Buryatia", 18, 32, "AS", 51.83, 107.58, 8, "0O"),
    Subject("YA", "Sakha Republic (Yakutia)", 19, 24, "AS", 62.03, 129.73, 9, "0Q"),
    Subject("IR", "Irkutsk Oblast", 18, 32, "AS", 52.29, 104.28, 8, "0S 0T"),
    Subject("CT", "Zabaykalsky Krai", 18, 33, "AS", 52.03, 113.50, 9, "0U 0V"),
    Subject("HK", "Republic of Khakassia", 18, 32, "AS", 53.72, 91.43, 7, "0W"),
    Subject("KT", "Kamchatka Krai", 19, 35, "AS", 53.02, 158.65, 12, "0X 0Z"),
    Subject("TU", "Tuva Republic", 23, 32, "AS", 51.72, 94.45, 7, "0Y"),
]

# Overflow digits: the call-area digit on the left reuses the letter table of
# the digit on the right.  Each tuple: (digit, source digit, series it applies
# to or None for all series, letters skipped).  To drop one of them, delete
# its line; the coverage report shows the effect.
MIRRORS = [
    # 8 repeats the Ural/Siberian letters of 9 (8F/8G Perm, 8X Komi, ...).
    ("8", "9", None, ""),
    # 7 repeats the southern letters of 6.
    ("7", "6", None, ""),
    # 5 repeats the central letters of 3.
    ("5", "3", None, ""),
    # 2 outside RA and UA..UI repeats the central letters of 3, except F and
    # K, which are Kaliningrad in every series.
    ("2", "3", [s for s in SERIES if s not in KALININGRAD_ALL_LETTER_SERIES], "FK"),
]

# Extra per-series designators: digit 2 in RA and UA..UI is Kaliningrad
# for every letter (F and K already come from the base table).
SERIES_EXTRAS = [
    ("KA", KALININGRAD_ALL_LETTER_SERIES, [f"2{c}" for c in LETTERS if c not in "FK"]),
]

ENTRIES_PER_LINE = 15


def digit_rank(d: str) -> int:
    return DIGITS.index(d)


def area_key(area: str) -> tuple[int, str]:
    return (digit_rank(area[0]), area[1])


def validate_subjects() -> None:
    codes = [s.code for s in SUBJECTS]
    assert len(codes) == len(set(codes)), "duplicate oblast code"
    assert set(codes) == OBLAST_CODES, (
        f"code mismatch: missing {sorted(OBLAST_CODES - set(codes))}, "
        f"unknown {sorted(set(codes) - OBLAST_CODES)}")
    for s in SUBJECTS:
        assert 0 < len(s.name) <= 30, s.name
        assert s.name.isascii(), s.name
        assert not any(ch in s.name for ch in ':,;#"'), s.name
        assert s.cont in ("EU", "AS"), s
        assert 1 <= s.cq <= 40 and 1 <= s.itu <= 90, s
        assert -90.0 <= s.lat <= 90.0 and -180.0 <= s.lon <= 180.0, s
        for field in (str(s.cq), str(s.itu)):
            assert len(field) <= 2, s
        for field in (fmt_coord(s.lat), fmt_coord(s.lon), str(s.utc)):
            assert len(field) <= 6, s
        for area in s.areas.split():
            assert len(area) == 2 and area[0] in DIGITS and area[1] in LETTERS, (s.code, area)


def build_assignment() -> dict[tuple[str, str, str], str]:
    """Map (series, digit, letter) -> oblast code; fail on any double use."""
    table: dict[tuple[str, str, str], str] = {}

    def assign(series: str, digit: str, letter: str, code: str, why: str) -> None:
        key = (series, digit, letter)
        if key in table:
            raise AssertionError(
                f"{series}{digit}{letter} assigned twice: {table[key]} and {code} ({why})")
        table[key] = code

    base: dict[tuple[str, str], str] = {}
    for s in SUBJECTS:
        for area in s.areas.split():
            pair = (area[0], area[1])
            assert pair not in base, f"{area} assigned twice: {base[pair]} and {s.code}"
            base[pair] = s.code
            for series in SERIES:
                assign(series, area[0], area[1], s.code, "base table")

    for digit, source, series_list, skip in MIRRORS:
        for (d, letter), code in sorted(base.items()):
            if d != source or letter in skip:
                continue
            for series in (series_list or SERIES):
                assign(series, digit, letter, code, f"digit {digit} mirrors {source}")

    for code, series_list, areas in SERIES_EXTRAS:
        for area in areas:
            for series in series_list:
                assign(series, area[0], area[1], code, "per-series extra")

    return table


def fmt_coord(value: float) -> str:
    return f"{value:.2f}"


def render(table: dict[tuple[str, str, str], str]) -> str:
    by_code: dict[str, list[tuple[str, str, str]]] = {}
    for key, code in table.items():
        by_code.setdefault(code, []).append(key)

    def subject_key(s: Subject) -> tuple[int, str]:
        return min(area_key(d + l) for (_, d, l) in by_code[s.code])

    series_rank = {s: i for i, s in enumerate(SERIES)}
    lines: list[str] = []
    out = lines.append

    out("# cty_rus.dat - Russian oblast (federal subject) table for the logger.")
    out("#")
    out("# GENERATED FILE - do not edit by hand.  Edit tools/gen_cty_rus.py and run")
    out("#     python3 tools/gen_cty_rus.py")
    out("# (python3 tools/gen_cty_rus.py --check verifies this copy is up to date).")
    out("#")
    out("# Header:  name: CQ: ITU: continent: lat: lon (east +): UTC offset: code:")
    out("# Entries: <series><digit><first suffix letter>, ',' between, ';' at the end.")
    out("# The subject follows from the call-area digit and the first suffix letter;")
    out("# digit 2 in RA and UA..UI is Kaliningrad for every letter.")
    out("# Overflow digits repeat another digit's letters: "
        + ", ".join(f"{d} as {src}" for d, src, _, _ in MIRRORS) + ";")
    out("# 2F and 2K are Kaliningrad in every series.")
    out("# Series: " + " ".join(R_SERIES))
    out("#         " + " ".join(U_SERIES))
    out("# Not covered:")
    for series, why in EXCLUDED_SERIES:
        out(f"#   {series:<9} {why}")
    out("# Crimea and Sevastopol are not listed (not counted by the international")
    out("# contests).")
    out("# Position = administrative centre; UTC offset = standard time.")
    out("")

    for s in sorted(SUBJECTS, key=subject_key):
        keys = sorted(by_code[s.code],
                      key=lambda k: (area_key(k[1] + k[2]), series_rank[k[0]]))
        areas = sorted({k[1] + k[2] for k in keys}, key=area_key)
        out(f"# {s.code}: " + " ".join(areas))
        out(f"{s.name}: {s.cq}: {s.itu}: {s.cont}: {fmt_coord(s.lat)}: "
            f"{fmt_coord(s.lon)}: {s.utc}: {s.code}:")
        entries = [series + d + l for (series, d, l) in keys]
        for i in range(0, len(entries), ENTRIES_PER_LINE):
            chunk = entries[i:i + ENTRIES_PER_LINE]
            last = i + ENTRIES_PER_LINE >= len(entries)
            out("    " + ",".join(chunk) + (";" if last else ","))
    return "\n".join(lines) + "\n"


def check_entries(table: dict[tuple[str, str, str], str]) -> None:
    entries = sorted(series + d + l for (series, d, l) in table)
    assert len(entries) == len(set(entries)), "duplicate entry"
    for a, b in zip(entries, entries[1:]):
        assert not b.startswith(a), f"entry {a} is a prefix of {b}"
    for e in entries:
        assert len(e) <= 6, e


def coverage_report(table: dict[tuple[str, str, str], str]) -> str:
    rows = ["coverage per call-area digit (first suffix letter):"]
    for digit in DIGITS:
        unused, partial = [], []
        for letter in LETTERS:
            hit = [s for s in SERIES if (s, digit, letter) in table]
            if not hit:
                unused.append(letter)
            elif len(hit) != len(SERIES):
                partial.append(letter)
        line = f"  {digit}: unassigned {''.join(unused) or '-'}"
        if partial:
            line += f"; only in some series {''.join(partial)}"
        rows.append(line)
    return "\n".join(rows)


def generate() -> tuple[str, dict[tuple[str, str, str], str]]:
    validate_subjects()
    table = build_assignment()
    check_entries(table)
    return render(table), table


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true",
                        help="compare with data/cty_rus.dat instead of writing it")
    args = parser.parse_args()

    text, table = generate()
    data = text.encode("ascii")
    print(coverage_report(table), file=sys.stderr)
    print(f"{len(SUBJECTS)} oblasts, {len(table)} prefix entries", file=sys.stderr)

    if args.check:
        try:
            current = OUTPUT.read_bytes()
        except FileNotFoundError:
            print(f"{OUTPUT} is missing", file=sys.stderr)
            return 1
        if current != data:
            print(f"{OUTPUT} is out of date; run tools/gen_cty_rus.py", file=sys.stderr)
            return 1
        print(f"{OUTPUT} is up to date", file=sys.stderr)
        return 0

    OUTPUT.parent.mkdir(parents=True, exist_ok=True)
    OUTPUT.write_bytes(data)
    print(f"wrote {OUTPUT}", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
