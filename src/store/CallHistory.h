#pragma once

// Call history files: what each station sent in earlier contests, so that its exchange can be
// filled in before it is heard. The text form is the one contest loggers' call history downloads
// share:
//
//   # comment lines start with '#'
//   !!Order!!,Call,Name,Loc1,Exch1,CqZone,ITUZone,
//   DL1ABC,HANS,JO31,14,14,28,
//
// The "!!Order!!" line names the columns of the lines after it (a later one changes them); a file
// without one (the plain "call,exchange" lists) has the columns Call and Exch1. One
// station per line, fields separated by commas, a trailing comma or missing fields at the end
// are empty fields. Column names compare without regard to case. A line that cannot be a station
// (no call, a call with other characters than letters, digits and '/', more fields than the
// header names, a header that names no call) is skipped and counted; it never stops the load. When
// a call occurs twice the later line wins.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// What a load found.
struct TCallHistoryLoad
{
    int stations = 0;     // distinct calls kept
    int skipped = 0;      // lines that were no station
    int firstSkipped = 0; // 1-based number of the first of them; 0 when none
    QString error;        // the file could not be read (nothing was changed); empty when it could
};

class TCallHistory
{
public:
    // Reads a file in place of what was loaded before; a file that cannot be read leaves the
    // history as it was and says why in error.
    TCallHistoryLoad Load(const QString &fileName);
    // The same for a text already in memory (UTF-8).
    TCallHistoryLoad Parse(const QByteArray &text);
    void Clear();

    int Count() const { return int(m_rows.size()); }
    bool IsEmpty() const { return m_rows.isEmpty(); }
    // The columns named by the headers, in the order first named, as they were spelt.
    const QStringList &Columns() const { return m_columns; }
    bool HasColumn(const QString &column) const { return ColumnIndex(column) >= 0; }
    bool Contains(const QString &call) const;
    // The field of a call's line in a column; empty when the call, the column or the field is
    // not there.
    QString Value(const QString &call, const QString &column) const;

    // The column whose field fills the exchange box; empty: none.
    void SetExchangeColumn(const QString &column) { m_exchangeColumn = column; }
    const QString &ExchangeColumn() const { return m_exchangeColumn; }
    // The exchange a call sent before, from the exchange column; empty when unknown.
    QString ExchangeOf(const QString &call) const { return Value(call, m_exchangeColumn); }

private:
    // A station's line: where it lies in the text, and the header its fields follow.
    struct TRow
    {
        qsizetype begin = 0, end = 0;
        int header = 0;
    };

    int ColumnIndex(const QString &column) const;

    // The file is kept whole and a line split only when one of its fields is asked for: reading
    // 100,000 stations then costs one hash entry each.
    QByteArray m_text;
    QStringList m_columns;
    QHash<QString, int> m_columnIndex; // upper-case name -> index into m_columns
    QList<QList<int>> m_headers;       // per header: field position -> column index
    QHash<QByteArray, TRow> m_rows;    // upper-case call -> its line
    QString m_exchangeColumn;
};
