/*
 * Turns country-file text into records, one for each non-blank line, after cutting everything from
 * "#" onwards and trimming with TrimControl. A line containing ":" becomes a header record with
 * eight fields. Any other line becomes an entry record, split at "," up to its first ";".
 * ReadCtyFile decodes a file as UTF-8 and hands the text to ParseCtyText. ParseCountryEntry works
 * on a single entry, removing its bracketed overrides.
 */
#include "CtyFile.h"

#include "Text.h"

#include <QFile>

QList<TCtyRecord> ParseCtyText(const QString &text)
{
    QList<TCtyRecord> records;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QString line = lines[n];
        const qsizetype hash = line.indexOf(QLatin1Char('#'));
        if (hash >= 0)
            line.truncate(hash);
        line = TrimControl(line);
        if (line.isEmpty())
            continue;
        TCtyRecord record;
        record.line = int(n + 1);
        if (line.contains(QLatin1Char(':'))) {
            record.header = true;
            // "A: 5: 9:" splits into "A", " 5", " 9", "", so the first three fields are A, 5 and 9
            // and the other five are empty.
            const QStringList parts = line.split(QLatin1Char(':'));
            // Only ":"-terminated fields count; the text after the last ":" is not a field.
            for (int f = 0; f < 8; ++f)
                record.fields << (f < parts.size() - 1 ? TrimControl(parts[f]) : QString());
        } else {
            // Only the first ";" counts, and any text after it on the line is dropped.
            const qsizetype semicolon = line.indexOf(QLatin1Char(';'));
            QStringList parts =
                (semicolon >= 0 ? line.left(semicolon) : line).split(QLatin1Char(','));
            record.closed = semicolon >= 0;
            // "VE1,VE2,VO" gives the entries VE1 and VE2 and the unended text VO; with a trailing
            // comma, "VE1,VE2," leaves an empty unended text.
            if (semicolon < 0)
                record.unended = TrimControl(parts.takeLast()); // not ended by ";": not an entry
            for (const QString &part : parts) {
                const QString entry = TrimControl(part);
                // Empty parts, such as those from ",," or a trailing comma before ";", add no
                // entry.
                if (!entry.isEmpty())
                    record.entries << entry;
            }
        }
        records << record;
    }
    return records;
}

bool ReadCtyFile(const QString &fileName, QList<TCtyRecord> &records)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    records = ParseCtyText(QString::fromUtf8(file.readAll()));
    return true;
}

TCtyEntry ParseCountryEntry(const QString &entry)
{
    TCtyEntry result;
    QString text;
    qsizetype i = 0;
    // Reads up to the closing character; an override that is never closed runs to the end.
    auto until = [&](QChar close) {
        // "VO1(5)[9]": at i=3, ")" is found at 5, so inner is mid(4,1)="5" and i becomes 6; "["
        // then gives "9" and i=9, which leaves the text "VO1".
        const qsizetype end = entry.indexOf(close, i + 1);
        const qsizetype stop = end < 0 ? entry.size() : end;
        const QString inner = entry.mid(i + 1, stop - i - 1);
        i = end < 0 ? entry.size() : end + 1;
        return inner;
    };
    while (i < entry.size()) {
        const QChar c = entry[i];
        if (c == QLatin1Char('(')) {
            result.cq = until(QLatin1Char(')'));
        } else if (c == QLatin1Char('[')) {
            result.itu = until(QLatin1Char(']'));
        } else if (c == QLatin1Char('<')) {
            const QString position = until(QLatin1Char('>'));
            const qsizetype slash = position.indexOf(QLatin1Char('/'));
            // A position without "/" puts the whole text in latitude and sets longitude to an
            // empty string, so both still count as overridden.
            result.latitude = slash < 0 ? position : position.left(slash);
            result.longitude = slash < 0 ? QString() : position.mid(slash + 1);
        } else if (c == QLatin1Char('~')) {
            until(QLatin1Char('~')); // the time offset is read and not kept
        } else {
            text += c;
            ++i;
        }
    }
    // Kept whole: exact calls such as "=KD3TB/VE2" are longer than any prefix.
    result.text = text;
    return result;
}
