/*
 * Turns the information board's totals into the breakdown the public scoreboards read and writes
 * the whole XML document. The totals keep two rows per band, the SSB row at the even index and the
 * CW row after it; Row picks one of them. ScoreBreakdown sums these rows into per-mode totals and
 * per-band ALL lines and drops the lines without QSOs. ScoreXml writes the entry's header, then a
 * qso, point and mult element for each breakdown line, then the score from BoardScore.
 */
#include "ScoreXml.h"

#include "Bands.h"
#include "ContestDefinition.h"

#include <QXmlStreamWriter>

namespace {

// With ScoreBandRows at 12, for example, this gives 6 bands.
constexpr int BoardBands = ScoreBandRows / 2; // each band has an SSB and a CW row

// "160M" -> "160", as the scoreboards name the bands.
QString BandLabel(int band)
{
    // chop(1) drops the last character, so "10M" becomes "10".
    QString name = BandName(band).trimmed();
    name.chop(1);
    return name;
}

const TScoreSums &Row(const TScoreTotals &totals, int band, bool cw)
{
    // For band 2 the SSB row is 4 and the CW row is 5.
    return totals.rows[size_t(band * 2 + (cw ? 1 : 0))];
}

} // namespace

QList<TScoreBreakdownLine> ScoreBreakdown(const TScoreTotals &totals)
{
    QList<TScoreBreakdownLine> lines;
    auto add = [&](const QString &band, const QString &mode, const TScoreSums &sums) {
        // Only the first line, the total ALL, can be kept without QSOs, because the list is empty
        // only then. A log of 40 m CW alone gives: total ALL, total CW, 40 ALL and 40 CW.
        if (sums.qsos > 0 || lines.isEmpty())
            lines << TScoreBreakdownLine{band, mode, sums};
    };
    TScoreSums cw, ph;
    // CW and PH are summed from the band rows only, so QSOs of a mode without a board row appear
    // in totals.all and the total ALL can exceed CW plus PH.
    for (int band = 0; band < BoardBands; ++band) {
        ph.Add(Row(totals, band, false));
        cw.Add(Row(totals, band, true));
    }
    add(QStringLiteral("total"), QStringLiteral("ALL"), totals.all);
    add(QStringLiteral("total"), QStringLiteral("CW"), cw);
    add(QStringLiteral("total"), QStringLiteral("PH"), ph);
    for (int band = 0; band < BoardBands; ++band) {
        TScoreSums all = Row(totals, band, false);
        all.Add(Row(totals, band, true));
        add(BandLabel(band), QStringLiteral("ALL"), all);
        add(BandLabel(band), QStringLiteral("CW"), Row(totals, band, true));
        add(BandLabel(band), QStringLiteral("PH"), Row(totals, band, false));
    }
    return lines;
}

qint64 BoardScore(const TScoreTotals &totals, quint8 formula)
{
    const TScoreSums &all = totals.all;
    // The score is taken from the all sums, not from the band rows added up.
    return FinalScore(formula, all.score, all.multi, all.bonus);
}

QByteArray ScoreXml(const TScoreboardEntry &entry, const TScoreTotals &totals, quint8 formula,
                    const QDateTime &utc)
{
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.setAutoFormatting(true);
    // Nested elements are indented by one space.
    w.setAutoFormattingIndent(1);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("dynamicresults"));
    w.writeTextElement(QStringLiteral("contest"), entry.contest);
    w.writeTextElement(QStringLiteral("call"), entry.call);
    // The attributes that follow attach to this empty element, so nothing else may be written
    // between them.
    w.writeEmptyElement(QStringLiteral("class"));
    w.writeAttribute(QStringLiteral("ops"), entry.category.ops);
    w.writeAttribute(QStringLiteral("mode"), entry.category.mode);
    w.writeAttribute(QStringLiteral("power"), entry.category.power);
    w.writeAttribute(QStringLiteral("bands"), entry.category.bands);
    w.writeAttribute(QStringLiteral("transmitter"), entry.category.transmitter);
    w.writeAttribute(QStringLiteral("assisted"), entry.category.assisted);
    if (!entry.soft.isEmpty())
        w.writeTextElement(QStringLiteral("soft"), entry.soft);
    if (!entry.version.isEmpty())
        w.writeTextElement(QStringLiteral("version"), entry.version);
    // A negative minute count is treated like an unknown one, and no optime element is written.
    if (entry.operatingMinutes && *entry.operatingMinutes >= 0) {
        const int minutes = *entry.operatingMinutes;
        // 79 minutes gives "01:19"; the hours are padded to two digits but are not capped, so 6000
        // minutes gives "100:00".
        w.writeTextElement(QStringLiteral("optime"),
                           QStringLiteral("%1:%2")
                               .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                               .arg(minutes % 60, 2, 10, QLatin1Char('0')));
    }

    // Only the two formulas that add a bonus send the bonus figure.
    const bool bonus = formula == FormulaPlusMultiBonus || formula == FormulaMulMultiPlusBonus;
    w.writeStartElement(QStringLiteral("breakdown"));
    auto figure = [&w](const QString &name, const TScoreBreakdownLine &line, qint64 value,
                       const QString &type = {}) {
        w.writeStartElement(name);
        w.writeAttribute(QStringLiteral("band"), line.band);
        w.writeAttribute(QStringLiteral("mode"), line.mode);
        if (!type.isEmpty())
            w.writeAttribute(QStringLiteral("type"), type);
        w.writeCharacters(QString::number(value));
        w.writeEndElement();
    };
    for (const TScoreBreakdownLine &line : ScoreBreakdown(totals)) {
        figure(QStringLiteral("qso"), line, line.sums.qsos);
        figure(QStringLiteral("point"), line, line.sums.score);
        figure(QStringLiteral("mult"), line, line.sums.multi);
        // The bonus goes out as a second mult element with the same band and mode, told apart by
        // its type attribute.
        if (bonus)
            figure(QStringLiteral("mult"), line, line.sums.bonus, QStringLiteral("bonus"));
    }
    w.writeEndElement();

    w.writeTextElement(QStringLiteral("score"), QString::number(BoardScore(totals, formula)));
    // toUTC converts a local time, so the timestamp is in UTC whatever time spec the caller gave.
    w.writeTextElement(QStringLiteral("timestamp"),
                       utc.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    w.writeEndElement();
    // writeEndDocument closes any element still open and finishes the document.
    w.writeEndDocument();
    return xml;
}
