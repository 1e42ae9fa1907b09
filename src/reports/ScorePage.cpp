/*
 * Builds the score page as one QString and encodes it to UTF-8 once at the end. Markup is written
 * as literal text, while every text taken from the content goes through Cell or Escaped and is
 * HTML-escaped. The score table uses header cells for its first row and marks its last row with id
 * total so that the style sheet makes it bold. The QSO table lists lastQsos in reverse order.
 */
#include "ScorePage.h"

#include "Bands.h"
#include "DateTime.h"

#include <QCoreApplication>

namespace {

QString Escaped(const QString &text)
{
    // toHtmlEscaped replaces <, >, & and ", so a call or exchange cannot add markup to the page.
    return text.toHtmlEscaped();
}

QString Cell(const QString &tag, const QString &text)
{
    // Only the text is escaped, not the tag, so the callers pass literal tag names only.
    return QLatin1Char('<') + tag + QLatin1Char('>') + Escaped(text) + QStringLiteral("</") + tag +
           QLatin1Char('>');
}

} // namespace

QByteArray ScorePageHtml(const TScorePageContent &content)
{
    QString html;
    //: The language code of the score page (its html lang attribute)
    const QString language = QCoreApplication::translate("TScorePage", "ru");
    html += QStringLiteral("<!DOCTYPE html>\n<html lang=\"%1\"><head><meta charset=\"utf-8\">\n")
                .arg(language.toHtmlEscaped());
    // A refreshSeconds of zero or below is raised to 1, so the page never asks for a refresh of 0
    // seconds or less.
    html += QStringLiteral("<meta http-equiv=\"refresh\" content=\"%1\">\n")
                .arg(qMax(1, content.refreshSeconds));
    html += QStringLiteral("<meta name=\"viewport\" content=\"width=device-width\">\n");
    html += Cell(QStringLiteral("title"), content.title) + QLatin1Char('\n');
    // The first column is aligned left and all others right; #total makes the last row of the
    // score table bold.
    html += QStringLiteral(
        "<style>body{font-family:sans-serif;margin:8px}table{border-collapse:collapse;"
        "margin-bottom:12px}td,th{border:1px solid #999;padding:2px 8px;text-align:right}"
        "td:first-child,th:first-child{text-align:left}#total td{font-weight:bold}</style>\n");
    html += QStringLiteral("</head><body>\n");
    html += Cell(QStringLiteral("h1"), content.title) + QLatin1Char('\n');

    html += QStringLiteral("<table id=\"score\">\n");
    for (qsizetype r = 0; r < content.table.size(); ++r) {
        const QStringList &row = content.table[r];
        // With three rows, row 2 is the total row. With a single row there is no total row,
        // because that row is the header.
        const bool last = r == content.table.size() - 1 && r > 0;
        html += last ? QStringLiteral("<tr id=\"total\">") : QStringLiteral("<tr>");
        for (const QString &text : row)
            html += Cell(r == 0 ? QStringLiteral("th") : QStringLiteral("td"), text);
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</table>\n");
    html += QStringLiteral("<p id=\"rate\">") + Escaped(content.rate) + QStringLiteral("</p>\n");

    html += QStringLiteral("<table id=\"qsos\">\n<tr>");
    // QT_TRANSLATE_NOOP only marks the headings for extraction. The lookup itself happens in the
    // translate call on each heading.
    for (const char *head :
         {QT_TRANSLATE_NOOP("TScorePage", "Время"), QT_TRANSLATE_NOOP("TScorePage", "Диапазон"),
          //: Mode of emission
          QT_TRANSLATE_NOOP("TScorePage", "Вид"), QT_TRANSLATE_NOOP("TScorePage", "Позывной"),
          //: The exchange sent
          QT_TRANSLATE_NOOP("TScorePage", "Передано"),
          //: The exchange received
          QT_TRANSLATE_NOOP("TScorePage", "Принято")})
        html += Cell(QStringLiteral("th"), QCoreApplication::translate("TScorePage", head));
    html += QStringLiteral("</tr>\n");
    // Newest first: the operator looking at the page wants the last contact on top.
    for (auto it = content.lastQsos.crbegin(); it != content.lastQsos.crend(); ++it) {
        const TQso &q = *it;
        html += QStringLiteral("<tr>");
        html += Cell(QStringLiteral("td"), FormatDateTime(QStringLiteral("hh:nn"), q.DT));
        // trimmed drops the padding of the band and mode names so that the cells hold just the
        // name.
        html += Cell(QStringLiteral("td"), BandName(BandOfKhz(q.FREQ)).trimmed());
        html += Cell(QStringLiteral("td"), ModeName(q.MODE).trimmed());
        html += Cell(QStringLiteral("td"), q.CALS);
        html += Cell(QStringLiteral("td"), q.TXNR);
        html += Cell(QStringLiteral("td"), q.RXNR);
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</table>\n");
    html += QStringLiteral("<p id=\"updated\">") + Escaped(content.updated) +
            QStringLiteral("</p>\n</body></html>\n");
    // The encoding matches the charset the page declares in its head.
    return html.toUtf8();
}
