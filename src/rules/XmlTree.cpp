#include "XmlTree.h"

#include <QCoreApplication>
#include <QFile>
#include <QXmlStreamReader>

namespace {

// Deeper nesting than this is no contest file; refusing it bounds the work and the stack.
constexpr int MaxDepth = 64;

} // namespace

std::optional<QString> TXmlElement::Attribute(const QString &attributeName) const
{
    for (const TXmlAttribute &a : attributes)
        if (a.name == attributeName)
            return a.value;
    return std::nullopt;
}

QString ReadXmlFile(const QString &path, TXmlElement &root)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QCoreApplication::translate("TXmlTree", "Не удалось прочитать файл %1: %2.")
            .arg(path, file.errorString());
    if (file.size() > MaxXmlFileBytes)
        return QCoreApplication::translate("TXmlTree", "Файл %1 слишком большой: %2 байт.")
            .arg(path)
            .arg(file.size());
    const QByteArray data = file.read(MaxXmlFileBytes + 1);
    if (data.size() > MaxXmlFileBytes)
        return QCoreApplication::translate("TXmlTree", "Файл %1 слишком большой.").arg(path);

    QXmlStreamReader reader(data);
    TXmlElement document;
    std::vector<TXmlElement *> open{&document};
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (int(open.size()) > MaxDepth) {
                reader.raiseError(QCoreApplication::translate(
                    "TXmlTree", "слишком глубокая вложенность элементов"));
                break;
            }
            TXmlElement element;
            element.name = reader.qualifiedName().toString();
            for (const QXmlStreamAttribute &a : reader.attributes())
                element.attributes.append({a.qualifiedName().toString(), a.value().toString()});
            open.back()->children.push_back(std::move(element));
            open.push_back(&open.back()->children.back());
        } else if (reader.isEndElement()) {
            open.pop_back();
        }
    }
    if (reader.hasError())
        return QCoreApplication::translate(
                   "TXmlTree", "Файл %1 не является правильным XML: %2 (строка %3, позиция %4).")
            .arg(path, reader.errorString())
            .arg(reader.lineNumber())
            .arg(reader.columnNumber());
    if (document.children.empty())
        return QCoreApplication::translate("TXmlTree", "В файле %1 нет корневого элемента.")
            .arg(path);
    root = std::move(document.children.front());
    return {};
}
