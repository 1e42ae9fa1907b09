#include "Text.h"

QString TrimControl(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() < 33)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() < 33)
        --end;
    return text.mid(begin, end - begin);
}

QString PadRight(const QString &text, int width)
{
    if (width <= 0)
        return {};
    QString result = text.left(width);
    return result.leftJustified(width, QLatin1Char(' '));
}

QString PadLeft(const QString &text, int width)
{
    if (width <= 0)
        return {};
    const QString padded = QString(width, QLatin1Char(' ')) + text;
    return padded.right(width);
}

QString CutUtf8(const QString &text, int maxBytes)
{
    int bytes = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const char32_t code = text.at(i).isHighSurrogate() && i + 1 < text.size()
                                  ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1))
                                  : text.at(i).unicode();
        const int width = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
        if (bytes + width > maxBytes)
            break;
        bytes += width;
        i += code >= 0x10000 ? 2 : 1;
    }
    return text.left(i);
}

QString EscapeLike(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('!') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            result += QLatin1Char('!');
        result += c;
    }
    return result;
}
