#include "CallHistory.h"

#include <QFile>

namespace {

constexpr int LongestCall = 16; // what the log keeps of a call

bool IsCall(const QString &call)
{
    if (call.size() < 2 || call.size() > LongestCall)
        return false;
    bool letter = false;
    for (const QChar c : call) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            letter = true;
        else if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && c != QLatin1Char('/'))
            return false;
    }
    return letter;
}

// The fields of a line, blanks around each removed; a line ending in a comma has no empty
// field after it (the files end their lines so).
QList<QByteArray> Fields(const QByteArray &line)
{
    QList<QByteArray> fields = line.split(',');
    if (fields.size() > 1 && fields.back().trimmed().isEmpty())
        fields.removeLast();
    for (QByteArray &field : fields)
        field = field.trimmed();
    return fields;
}

} // namespace

TCallHistoryLoad TCallHistory::Load(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        TCallHistoryLoad load;
        load.error = QStringLiteral("Файл истории позывных %1 не читается: %2")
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
    QHash<QString, QStringList> rows;
    rows.reserve(int(text.size() / 24));
    // For the header in force: the index of each of its fields among all columns, and where the
    // call is; -1 while the header names no call.
    QList<int> order;
    int callField = -1;
    auto useHeader = [&](const QList<QByteArray> &names) {
        order.clear();
        callField = -1;
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QString name = QString::fromUtf8(names[i]);
            const QString key = name.toUpper();
            auto found = columnIndex.constFind(key);
            if (found == columnIndex.constEnd()) {
                found = columnIndex.insert(key, int(columns.size()));
                columns << name;
            }
            order << *found;
            if (key == QLatin1String("CALL") && callField < 0)
                callField = int(i);
        }
    };
    // Files without any header (the plain "call,exchange" lists) have these two columns.
    bool headerSeen = false;
    auto skip = [&load](int lineNo) {
        if (load.skipped++ == 0)
            load.firstSkipped = lineNo;
    };

    qsizetype start = 0;
    int lineNo = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        const QByteArray line = text.mid(start, end - start).trimmed();
        start = end + 1;
        ++lineNo;
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> fields = Fields(line);
        if (fields.front().compare("!!Order!!", Qt::CaseInsensitive) == 0) {
            headerSeen = true;
            useHeader(fields.mid(1));
            continue;
        }
        if (!headerSeen) {
            headerSeen = true;
            useHeader({"Call", "Exch1"});
        }
        if (callField < 0 || fields.size() > order.size()) {
            skip(lineNo);
            continue;
        }
        const QString call =
            callField < fields.size() ? QString::fromUtf8(fields[callField]).toUpper() : QString();
        if (!IsCall(call)) {
            skip(lineNo);
            continue;
        }
        QStringList row(columns.size());
        for (qsizetype i = 0; i < fields.size(); ++i)
            if (!fields[i].isEmpty())
                row[order[i]] = QString::fromUtf8(fields[i]);
        rows.insert(call, row);
    }
    m_columns = std::move(columns);
    m_columnIndex = std::move(columnIndex);
    m_rows = std::move(rows);
    load.stations = int(m_rows.size());
    return load;
}

void TCallHistory::Clear()
{
    m_columns.clear();
    m_columnIndex.clear();
    m_rows.clear();
}

int TCallHistory::ColumnIndex(const QString &column) const
{
    return m_columnIndex.value(column.trimmed().toUpper(), -1);
}

QString TCallHistory::Value(const QString &call, const QString &column) const
{
    const int index = ColumnIndex(column);
    if (index < 0)
        return {};
    const auto row = m_rows.constFind(call.trimmed().toUpper());
    return row == m_rows.constEnd() ? QString() : row->value(index);
}
