#pragma once

#include "ContestDefinition.h"

#include <QString>

// Contest definition files: XML, one group of contests per file.
//
//   <contest_rules name="group" version="1">
//     <contest ID="X1" title="..." URL="...">      one entry per contest; its name is free
//       <repeat band="yes" mode="yes" time="yes"/> repeat kind
//       <time p1="08:00/08:30" ... p16="..."/>    sub-rounds
//       <txnr tx1="RST" tx2="QSONR" tx3="CONST" text="..." prompt="..."/>
//       <rxnr mask="###AA" spacer="2" spacel="3" space="RST|CHAR"/>
//       <score qso="N[,M]" band mode continent dxcc where function
//              rxzone suffix rxlist rxform/>                              one score item
//       <multi TYPE SCORE LIST BAND CONTINENT DXCC SUFFIX RXFORM WAE/>, <bonus .../> items
//       <allow band mode continent dxcc where rxzone suffix rxlist rxform text/> who counts
//       <correct rxnr="russian|cq|itu" dxcc="..."/>
//       <list name="..." items="a,b,c"/>
//       <scoreboard formula="mulmulti|plusmulti|plusmultibonus|mulmultiplusbonus"/>
//       <ermak/> <work mode="CW/SSB"/> <cabrilio .../>
//     </contest>
//   </contest_rules>
//
// Every entry whose ID equals the contest ID is applied, in document order.
//
// Conditions added later (files without them read and score as before):
//   rxzone="MY" | "!MY" | "<n>"  the received zone (the first two characters after the exchange's
//                                first blank) equals, as a number, the operator's constant (MY)
//                                or n; a zone or constant that is no number equals nothing
//   suffix="MM" | "!MM" | "a,b"  the part of the call after its last "/" (empty without one)
//   rxlist="<list name>"         the exchange after its first blank is an entry of that list
//   WAE="NO" on a DXCC multiplier: the country file's WAE-only entries (*IT9, *IG9, *TA1, *GM/s,
//                                *4U1V, *JW/b) count as their DXCC entity (I, I, TA, GM, OE, JW),
//                                and a call of no known country (/MM, /AM) counts nothing
//   rxform="WORD" | "NUMBER"     the received word (the first word after the exchange's first
//                                blank) is an abbreviation (a letter first, then letters and
//                                digits: an HQ station's society "DARC", an official "AC", "R1")
//                                or digits only; "!WORD" anything but an abbreviation. Items with
//                                RXFORM, and the CQ and ITU zones, say what an exchange may hold:
//                                the entry window warns when none of them reads a value from it
//   <allow .../>                 the QSOs that count at all, with the conditions of a score item:
//                                a QSO that fails one stays in the log, marked like a repeat, and
//                                counts nothing (EUHFC: continent="EU"); text="..." tells the
//                                operator why. A work mode (CW, SSB, CW/SSB) allows those modes
//                                only: a QSO in another mode counts nothing either
// SUFFIX and RXFORM on a multiplier or bonus item are the same conditions as on a score item. A
// list condition (a value with commas) accepts whole entries only.

// What the rules need to know about the own station while loading: "MY" in continent and DXCC
// conditions stands for the first two, in a received-zone condition for the constant; without a
// constant, for the own call's zone from the country file (the CQ zone where the exchange sends
// ZONECQ, else the ITU zone).
struct TOwnCountry
{
    QString continent;
    QString prefix;
    QString constant;
    QString cq;
    QString itu;
};

// Reads the entries of contest id from the file at path into definition. On an unreadable or
// malformed file, or an invalid sub-round time, definition is left as it was and the text tells
// the operator which file and what is wrong; empty when the file was read. An ID that no entry
// carries is no error.
QString LoadContestDefinition(const QString &path, const QString &id, const TOwnCountry &own,
                              TContestDefinition &definition);

// The caption of the constant's entry field (the txnr text); empty when none or unreadable.
QString GetTxText(const QString &path, const QString &id);

// True when a work section of the contest names modes such as CW/SSB.
bool IsMixedMode(const QString &path, const QString &id);
