/*
 * Loads a call history file into an index from each call to the span of its line in the kept
 * bytes. The file has comma-separated lines, '#' comments and "!!Order!!" lines that name the
 * columns of the lines after them. Fields are not split at load; Value splits a line only when
 * asked and maps the column through the header in force for that line. All headers share one
 * case-insensitive column index, so a column may sit at different positions under different
 * headers. Parse replaces the old contents only once the whole text is read.
 */
#include "CallHistory.h"

#include <QCoreApplication>
#include <QFile>

namespace {

constexpr int LongestCall = 16; // what the log keeps of a call

bool IsBlank(char c)
{
    // '\r' is a blank, so lines ending in CR LF are trimmed like the others.
    return c == ' ' || c == '\t' || c == '\r';
}

// [begin, end) without the blanks around it.
void Trim(const char *text, qsizetype &begin, qsizetype &end)
{
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
}

// The call in capitals, or empty when the text cannot be a call: 2 to 16 letters, digits and
// '/', at least one letter.
QByteArray CallOf(const char *text, qsizetype begin, qsizetype end)
{
    const qsizetype size = end - begin;
    // For example, "dl1abc" gives "DL1ABC"; "1234" (no letter) and "DL-1" give empty.
    if (size < 2 || size > LongestCall)
        return {};
    QByteArray call(text + begin, size);
    bool letter = false;
    for (char &c : call) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        if (c >= 'A' && c <= 'Z')
            letter = true;
        else if (!(c >= '0' && c <= '9') && c != '/')
            return {};
    }
    return letter ? call : QByteArray();
}

// The fields of a line as [begin, end) pairs, blanks around each removed; a line ending in a
// comma has no empty field after it (the files end their lines so).
void Fields(const char *text, qsizetype begin, qsizetype end,
            QList<std::pair<qsizetype, qsizetype>> &out)
{
    out.clear();
    qsizetype from = begin;
    // The end of the line acts as a last comma, so "A, B ," gives "A", "B", "" before the last
    // empty field is dropped; an empty line stays one empty field.
    for (qsizetype i = begin; i <= end; ++i) {
        if (i < end && text[i] != ',')
            continue;
        qsizetype b = from, e = i;
        Trim(text, b, e);
        out.append({b, e});
        from = i + 1;
    }
    if (out.size() > 1 && out.back().first == out.back().second)
        out.removeLast();
}

} // namespace

TCallHistoryLoad TCallHistory::Load(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        TCallHistoryLoad load;
        load.error =
            QCoreApplication::translate("TCallHistory", "Файл истории позывных %1 не читается: %2")
                .arg(fileName, file.errorString());
        return load;
    }
    return Parse(file.readAll());
}

TCallHistoryLoad TCallHistory::Parse(const QByteArray &text)
{
    TCallHistoryLoad load;
    QStringList columns;
    QHash<QString, int> columnIndex;
    QList<QList<int>> headers;
    QHash<QByteArray, TRow> rows;
    // A guess of one station per 24 bytes.
    rows.reserve(int(text.size() / 24));
    const char *data = text.constData();
    // For the header in force: where the call is; -1 while the header names no call.
    int callField = -1;
    QList<std::pair<qsizetype, qsizetype>> fields;
    // order maps each field position to a shared column index; a column keeps the spelling it
    // first had.
    auto useHeader = [&](const QStringList &names) {
        QList<int> order;
        callField = -1;
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QString key = names[i].toUpper();
            auto found = columnIndex.constFind(key);
            if (found == columnIndex.constEnd()) {
                found = columnIndex.insert(key, int(columns.size()));
                columns << names[i];
            }
            order << *found;
            if (key == QLatin1String("CALL") && callField < 0)
                callField = int(i);
        }
        headers << order;
    };
    auto skip = [&load](int lineNo) {
        if (load.skipped++ == 0)
            load.firstSkipped = lineNo;
    };
    static const QByteArray headerMark = "!!Order!!";

    // A byte-order mark that an editor put in front is no part of the first line.
    qsizetype start = text.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    int lineNo = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        qsizetype b = start, e = end;
        start = end + 1;
        ++lineNo;
        Trim(data, b, e);
        // Blank and '#' lines are not counted as skipped, but do count as lines.
        if (b == e || data[b] == '#')
            continue;
        Fields(data, b, e, fields);
        // fields always has at least one entry, since Fields appends one per line.
        const QByteArrayView first(data + fields[0].first, fields[0].second - fields[0].first);
        if (first.compare(headerMark, Qt::CaseInsensitive) == 0) {
            QStringList names;
            for (qsizetype i = 1; i < fields.size(); ++i)
                names << QString::fromUtf8(data + fields[i].first,
                                           fields[i].second - fields[i].first);
            useHeader(names);
            continue;
        }
        // Files without any header (the plain "call,exchange" lists) have these two columns.
        if (headers.isEmpty())
            useHeader({QStringLiteral("Call"), QStringLiteral("Exch1")});
        // A line with more fields than its header has columns, or too few to reach the call, is
        // skipped.
        if (callField < 0 || fields.size() > headers.back().size() || callField >= fields.size()) {
            skip(lineNo);
            continue;
        }
        QByteArray call = CallOf(data, fields[callField].first, fields[callField].second);
        if (call.isEmpty()) {
            skip(lineNo);
            continue;
        }
        // A call that appears again replaces its earlier line.
        rows.insert(std::move(call), TRow{b, e, int(headers.size() - 1)});
    }
    // The rows hold offsets into these bytes, so the text is kept as it was parsed.
    m_text = text;
    m_columns = std::move(columns);
    m_columnIndex = std::move(columnIndex);
    m_headers = std::move(headers);
    m_rows = std::move(rows);
    load.stations = int(m_rows.size());
    return load;
}

void TCallHistory::Clear()
{
    m_text.clear();
    m_columns.clear();
    m_columnIndex.clear();
    m_headers.clear();
    m_rows.clear();
}

int TCallHistory::ColumnIndex(const QString &column) const
{
    return m_columnIndex.value(column.trimmed().toUpper(), -1);
}

bool TCallHistory::Contains(const QString &call) const
{
    // Upper-cased Latin-1 matches the bytes CallOf keeps.
    return m_rows.contains(call.trimmed().toUpper().toLatin1());
}

QString TCallHistory::Value(const QString &call, const QString &column) const
{
    const int index = ColumnIndex(column);
    if (index < 0)
        return {};
    const auto row = m_rows.constFind(call.trimmed().toUpper().toLatin1());
    if (row == m_rows.constEnd())
        return {};
    // Where this column stands under the header of that line; absent from it means empty.
    const qsizetype position = m_headers[row->header].indexOf(index);
    if (position < 0)
        return {};
    QList<std::pair<qsizetype, qsizetype>> fields;
    Fields(m_text.constData(), row->begin, row->end, fields);
    // A line shorter than its header has no value for the later columns.
    if (position >= fields.size())
        return {};
    const auto [b, e] = fields[position];
    return QString::fromUtf8(m_text.constData() + b, e - b);
}
