// The shipped contests on what operators type: the exchange box's mask takes only what it allows,
// the received exchange is normalised and corrected, and the QSO is scored the same way every time
// without overflowing.
//
// The input: a byte choosing the contest, a byte choosing band and mode, then the call, a line end
// and the typed exchange.

#include "Bands.h"
#include "ContestFile.h"
#include "Errors.h"
#include "FuzzSupport.h"
#include "Rules.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <vector>

namespace {

// Every contest of every shipped file, loaded once.
std::vector<std::unique_ptr<TRules>> &ShippedContests(TFuzzStation &station)
{
    static std::vector<std::unique_ptr<TRules>> contests;
    if (!contests.empty())
        return contests;
    const QDir folder(QStringLiteral(KORDVEX_SOURCE_DATA));
    static const QRegularExpression idAttribute(QStringLiteral(R"re(\bID="([^"]*)")re"));
    for (const QString &name : folder.entryList({QStringLiteral("*.xml")}, QDir::Files)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            std::abort();
        const QString xml = QString::fromUtf8(file.readAll());
        for (auto it = idAttribute.globalMatch(xml); it.hasNext();) {
            const QString id = it.next().captured(1);
            TContestDefinition definition;
            if (!LoadContestDefinition(file.fileName(), id, {QStringLiteral("EU"), "UA"},
                                       definition)
                     .isEmpty())
                std::abort();
            TStationSettings settings;
            settings.MyCall = QStringLiteral("RA3DX");
            settings.Constant = QStringLiteral("16");
            contests.push_back(std::make_unique<TRules>(settings, std::move(definition), nullptr,
                                                        *station.lookup));
        }
    }
    if (contests.empty())
        std::abort();
    return contests;
}

bool Fits(QChar mask, QChar c)
{
    return (mask == QLatin1Char('#') && c.isDigit()) ||
           (mask == QLatin1Char('A') && c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (mask == QLatin1Char('/') && c == QLatin1Char('/'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    TFuzzStation &station = TFuzzStation::Get(true);
    std::vector<std::unique_ptr<TRules>> &contests = ShippedContests(station);
    TRules &rules = *contests[data[0] % contests.size()];
    const int band = data[1] % BandCount;
    const int mode = (data[1] / BandCount) % ModeCount;
    const QString input = FuzzText(data + 2, size - 2);
    const QString call = input.section(QLatin1Char('\n'), 0, 0);
    const QString typed = input.section(QLatin1Char('\n'), 1);

    // Typed into the exchange box one character at a time, at its end.
    QString box;
    for (const QChar c : typed) {
        const std::optional<QChar> taken = rules.FilterRxChar(c, int(box.size()));
        if (!taken || *taken == QLatin1Char('\b'))
            continue;
        box += *taken;
    }
    const QString &mask = rules.RxMask();
    if (!mask.isEmpty()) {
        FUZZ_REQUIRE(box.size() <= mask.size());
        for (qsizetype i = 0; i < box.size(); ++i)
            FUZZ_REQUIRE(Fits(mask[i], box[i]));
    }

    TQso q;
    q.DT = EncodeDateTime(2024, 11, 23, 12, 30, 15);
    q.FREQ = BandFrequency(band);
    q.MODE = quint8(mode);
    q.CALS = QsoText(call.toUpper());
    try {
        q.TXNR = rules.MakeTxNr(mode);
    } catch (const TConversionError &) {
    }
    q.RXNR = QsoText(mask.isEmpty() ? typed : box);
    rules.ExpectedRxNr(q);
    rules.CorrectRxNr(q);
    rules.RussianRegion(q.CALS);
    q.RXNR = QsoText(rules.FormatRxNr(q));

    rules.ClearMulti();
    TQso first = q;
    rules.ScoreQso(first);
    rules.ClearMulti();
    TQso second = q;
    rules.ScoreQso(second);
    FUZZ_REQUIRE(first == second);
    // Worked now: the same QSO again brings no new multiplier or bonus.
    TQso repeat = q;
    rules.ScoreQso(repeat);
    FUZZ_REQUIRE(repeat.MULTI == 0 && repeat.BONUS == 0);
    FUZZ_REQUIRE(repeat.SCORE == first.SCORE);
    rules.ClearMulti();
    return 0;
}
