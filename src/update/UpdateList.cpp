#include "UpdateList.h"

#include <QXmlStreamReader>

namespace {

// Longer names are refused: the download adds ".tmp", and no file of ours is named at length.
constexpr qsizetype MaxNameLength = 200;

// The checksum as 32 bytes, or nothing when the text is not 64 hexadecimal digits.
QByteArray Sha256Of(QStringView text)
{
    if (text.size() != 64)
        return {};
    for (const QChar c : text)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return {};
    return QByteArray::fromHex(text.toLatin1());
}

void ReadFileElement(const QXmlStreamAttributes &attributes, TUpdateList &list)
{
    const QString name = attributes.value(QLatin1String("name")).toString();
    if (!IsPlainFileName(name)) {
        list.refused << QStringLiteral("Refused: \"%1\" is not a plain file name").arg(name);
        return;
    }
    list.files.append({name, attributes.value(QLatin1String("version")).toString(),
                       Sha256Of(attributes.value(QLatin1String("sha256")))});
}

} // namespace

bool ReadUpdateList(const QByteArray &data, TUpdateList &list, QString &problem)
{
    list = {};
    if (data.size() > MaxUpdateListBytes) {
        problem = QStringLiteral("update.xml is too large");
        return false;
    }
    TUpdateList read;
    QXmlStreamReader reader(data);
    // The root is at depth 1, its children (notices and groups of files) at 2, the files at 3.
    int depth = 0;
    bool inUpdate = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            ++depth;
            const QStringView name = reader.name();
            if (depth == 2 && name == QLatin1String("message")) {
                const QXmlStreamAttributes attributes = reader.attributes();
                read.notices.append({attributes.value(QLatin1String("version")).toString(),
                                     attributes.value(QLatin1String("text")).toString()});
            } else if (depth == 2) {
                inUpdate = name == QLatin1String("update");
            } else if (depth == 3 && inUpdate) {
                ReadFileElement(reader.attributes(), read);
            }
        } else if (reader.isEndElement()) {
            if (depth == 2)
                inUpdate = false;
            --depth;
        }
    }
    if (reader.hasError()) {
        problem = QStringLiteral("update.xml is not XML: %1 (line %2)")
                      .arg(reader.errorString())
                      .arg(reader.lineNumber());
        return false;
    }
    list = std::move(read);
    return true;
}

bool IsPlainFileName(const QString &name)
{
    if (name.isEmpty() || name.size() > MaxNameLength || name.contains(QLatin1String("..")))
        return false;
    // Windows drops trailing dots and blanks, so "a.xml." would be another name for "a.xml".
    if (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        return false;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
        // Separators of every platform, a drive's colon, and what Windows does not allow.
        if (QStringView(u"/\\:*?\"<>|").contains(c))
            return false;
    }
    return true;
}

bool IsNewerVersion(const QString &stored, const QString &offered)
{
    return QString::compare(stored, offered, Qt::CaseSensitive) < 0;
}

bool IsContestFileName(const QString &name)
{
    return name.contains(QLatin1String("contest.xml"), Qt::CaseInsensitive) ||
           name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive);
}

QString OldFileName(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return (dot > 0 ? name.left(dot) : name) + QStringLiteral(".old");
}
