#pragma once

// The CT country-file line format, shared by the country file and the oblast file:
//
//   # comment to the end of the line
//   Entity name:  CQ:  ITU:  continent:  latitude:  longitude:  UTC offset:  prefix:
//       entry,entry,entry,
//       entry,entry;
//
// A line with ":" is a header of eight ":"-terminated fields. Other lines hold entries of the
// header above them, separated by ","; the last entry of a header ends with ";". Text after the
// last "," of a line that has no ";" is not an entry.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct TCtyRecord
{
    int line = 0; // 1-based line number in the file
    bool header = false;
    QStringList fields;  // header: eight trimmed fields (missing ones empty)
    QStringList entries; // entry line: trimmed, non-empty entries
    bool closed = false; // entry line: it holds the ";" that ends its header's entries
    QString unended;     // entry line: text after its last "," not ended by ";" (not an entry)
};

// Reads the records of a file; false when the file cannot be read.
bool ReadCtyFile(const QString &fileName, QList<TCtyRecord> &records);

// The same from text already in memory.
QList<TCtyRecord> ParseCtyText(const QString &text);

// A country-file entry with its overrides taken out: "VO1(5)[9]" gives text "VO1", cq "5", itu "9".
struct TCtyEntry
{
    QString text;                                        // whole, with its "=" mark ("=KD3TB/VE2")
    std::optional<QString> cq, itu, latitude, longitude; // only where the entry overrides
};
TCtyEntry ParseCountryEntry(const QString &entry);
