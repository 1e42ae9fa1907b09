#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) into build-fuzz/ and runs each for the given number of seconds, one
# at a time. Fails on the first finding; its reproducer stays in fuzz/findings/<target>/.
#
# Usage: ./fuzz.sh [seconds] [target...]   (default 60 seconds, every target)
# A finding is replayed with: build-fuzz/fuzz/<target> fuzz/findings/<target>/<file>
set -euo pipefail
cd "$(dirname "$0")"
source scripts/install.sh

seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_adif fuzz_datetime fuzz_contest fuzz_exchange fuzz_cty fuzz_cat fuzz_net fuzz_cluster fuzz_update)

kordvex_install cmake make clang libclang-rt-14-dev zlib1g-dev qt6-base-dev qt6-serialport-dev libhamlib-dev libqt6sql6-sqlite libgl-dev \
    qt6-l10n-tools qt6-tools-dev hamradio-files

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DKORDVEX_FUZZ=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target "${targets[@]}"

# Seeds: the project's own files of each kind, and the real country file. A target whose input
# starts with a choice byte gets seeds with every choice.
seed_dir() {
    local target=$1 dir=build-fuzz/seeds/$1
    rm -rf "$dir"
    mkdir -p "$dir"
    local n=0 f choice
    case $target in
    fuzz_adif)
        for f in tests/data/reports/*.adi tests/data/adif/*.adi; do cp "$f" "$dir/$((n++))"; done
        printf '<CALL:4>K1AB<QSO_DATE:8>20161112<TIME_ON:4>1205<FREQ:6>14.025<MODE:2>CW<RST_SENT:3>599<STX_STRING:2>15<SRX_STRING:6>599 MA<QSCORE:1>3<QOPER:1>2<EOR>\n' >"$dir/$((n++))"
        ;;
    fuzz_datetime)
        for choice in 0 1 2 3 4 5 6 7 8; do
            printf "\\x0$choice%s" "2016-11-12 09:05:07" >"$dir/$((n++))"
            printf "\\x0$choice%s" "16-02-9 23:59" >"$dir/$((n++))"
            printf "\\x0$choice%s" "12.11.2016 2359" >"$dir/$((n++))"
        done
        ;;
    fuzz_contest)
        for f in data/*.xml tests/data/rules/*.xml; do cp "$f" "$dir/$((n++))"; done
        ;;
    fuzz_exchange)
        for choice in 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15; do
            printf "\\x$(printf %02x "$choice")\\x0%dDL1ABC\n599 14" $((choice % 6)) >"$dir/$((n++))"
            printf "\\x$(printf %02x "$choice")\\x07RA3AB/9\n59MO" >"$dir/$((n++))"
        done
        ;;
    fuzz_cat)
        printf '\x04\xFE\xFE\xE0\x56\x03\x00\x23\x01\x07\x00' >"$dir/$((n++))"
        printf '\x04\xFE\xFE\xE0\x56\x04\x03\x01' >"$dir/$((n++))"
        printf '\x0fFA00014025000' >"$dir/$((n++))"
        printf '\x0fMD3' >"$dir/$((n++))"
        ;;
    fuzz_net)
        local messages='ADD[65535%0%2024-11-23 10:09:00%14025%CW%UA1AA%599 16%599 16%2%note; 50%];;'
        messages+='INS[1%0%2024-11-23 10:01:00%7012%SSB%DL1ABC%59 16%59 14%3];'
        messages+='EDIT[1%0%2024-11-23 10:02:00%7012%CW%DL1ABC%599 16%599 14%3];'
        messages+='EHLO[00000000];EHLO[00000000];GETQSO[1];GETQSO[65535];QSO[2%0%2024-11-23 '
        messages+='10:03:00%21010%RTTY%JA1AA%599 16%599 25%];DEL[1];QSO[NIL];ERRCRC[EHLO];OK[ADD];;'
        for choice in 0 1 2 7 40 255; do
            printf "\x$(printf %02x "$choice")%s" "$messages" >"$dir/$((n++))"
        done
        ;;
    fuzz_cluster)
        for choice in 0 1 3 6; do
            printf "\x0$choice"'\xff\xfb\x01\xff\xfd\x03Welcome\r\nlogin: RA3DX\r\n' >"$dir/$((n++))"
            printf "\x0$choice%s\r\n%s\r\n%s\n" \
                "DX de W3LPL:     14025.0  DL1ABC       CQ           1234Z" \
                "DX de EA5WU-#:    3525.1  OH2BH   CW  18 dB  26 WPM  CQ  1422Z" \
                "  28495.0 VK2AA       12-Dec-2026 1420Z  cq  <JA1ABC>" >"$dir/$((n++))"
        done
        printf '\x02a\xff\xfa\x18\x01\xff\xf0b\xff\xffc\r' >"$dir/$((n++))"
        ;;
    fuzz_update)
        cat >"$dir/$((n++))" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<kordvex>
  <message version="2026.1" text="Новые правила на сервере."/>
  <message version="2026.2" text="second notice"/>
  <update>
    <file name="cq.xml" version="2025.2"/>
    <file name="kordvex" version="0.2.0.0" sha256="9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08"/>
    <file name="kordvex.exe" version="0.2.0.0" sha256="9F86D081884C7D659A2FEAA0C55AD015A3BF4F1B2B0B822CD15D6C15B0F00A08"/>
  </update>
</kordvex>
XML
        cat >"$dir/$((n++))" <<'XML'
<list><update><f name="../cq.xml" version="9"/><f name="..\kordvex" version="9"/>
<f name="C:cq.xml" version="9"/><f name="/etc/x" version="9"/><f name="data/cq.xml" version="9"/>
<f name="cq.xml." version="9"/><f name="cq&#10;.xml" version="9"/><f name="CQ.XML" version="9"/>
<f name="cq.xml" version="9"/></update></list>
XML
        cat >"$dir/$((n++))" <<'XML'
<!DOCTYPE r [<!ENTITY e "x.xml">]><r><message version="1" text="&e;"/><update><f name="&e;"
version="2" sha256="zz"><inner name="y.xml" version="3"/></f></update><update><f name="z.xml"
version="1"/></update></r>
XML
        ;;
    fuzz_cty)
        { printf '\x00'; head -c 4000 /usr/share/hamradio-files/cty.dat; } >"$dir/$((n++))"
        { printf '\x01'; head -c 4000 data/cty_rus.dat; } >"$dir/$((n++))"
        for f in tests/data/reference/*; do
            [ -f "$f" ] || continue
            { printf '\x00'; head -c 4000 "$f"; } >"$dir/$((n++))"
        done
        ;;
    esac
}

for target in "${targets[@]}"; do
    seed_dir "$target"
    corpus=build-fuzz/corpus/$target
    findings=fuzz/findings/$target
    mkdir -p "$corpus" "$findings"
    echo "== $target: $seconds s"
    if ! "build-fuzz/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "build-fuzz/seeds/$target" \
        >"build-fuzz/$target.log" 2>&1; then
        tail -n 40 "build-fuzz/$target.log" >&2
        echo "fuzz: $target found a fault; the reproducer is in $findings/" >&2
        exit 1
    fi
    grep -E '^stat::number_of_executed_units|^Done' "build-fuzz/$target.log" || true
done
echo "fuzz: no findings"
