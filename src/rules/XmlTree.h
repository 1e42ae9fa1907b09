#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <vector>

// The element tree of an XML document: element names and their attributes in document order.
// Text, comments and processing instructions are dropped. (A DOM keeps attributes in hash order,
// and contest files depend on the order of attributes: the last split attribute of an exchange
// wins.)
struct TXmlAttribute
{
    QString name;
    QString value;
};

struct TXmlElement
{
    QString name;
    QList<TXmlAttribute> attributes;
    std::vector<TXmlElement> children;

    // The first attribute whose name is exactly the given one.
    std::optional<QString> Attribute(const QString &name) const;
};

// Larger files are refused: contest files are a few kilobytes.
constexpr qint64 MaxXmlFileBytes = 4 * 1024 * 1024;

// Reads a whole file into its root element. The encoding is the one the XML declaration names
// (UTF-8 without one). Returns an error text for the operator, empty when the file was read.
QString ReadXmlFile(const QString &path, TXmlElement &root);
