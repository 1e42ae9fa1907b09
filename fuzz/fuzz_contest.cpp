// Contest definition files, as anyone may write or download them: the loader refuses a file and
// leaves the definition as it was, or loads it; the rules built from what it loaded score QSOs of
// every kind without overflowing or reading out of bounds, and the same QSO the same way.
//
// The input is the file; its first ID attribute names the contest to load.

#include "Bands.h"
#include "ContestFile.h"
#include "FuzzSupport.h"
#include "Rules.h"

#include <QRegularExpression>

namespace {

TQso Sample(const QString &call, int khz, int mode, const QString &rxnr)
{
    TQso q;
    q.DT = EncodeDateTime(2024, 11, 23, 12, 30, 15);
    q.FREQ = khz;
    q.MODE = quint8(mode);
    q.CALS = call;
    q.TXNR = QStringLiteral("599 001");
    q.RXNR = rxnr;
    return q;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TFuzzStation &station = TFuzzStation::Get(true);
    const QString path = station.WriteFile(QStringLiteral("fuzz.xml"), data, size);
    static const QRegularExpression idAttribute(QStringLiteral(R"re(ID="([^"]*)")re"));
    const QString id = idAttribute.match(FuzzText(data, size)).captured(1);

    TContestDefinition definition;
    definition.TxPrompt = QStringLiteral("unchanged");
    const QString problem =
        LoadContestDefinition(path, id, {QStringLiteral("EU"), "UA"}, definition);
    if (!problem.isEmpty()) {
        FUZZ_REQUIRE(definition.TxPrompt == QLatin1String("unchanged"));
        return 0;
    }
    GetTxText(path, id);
    IsMixedMode(path, id);

    TStationSettings settings;
    settings.MyCall = QStringLiteral("RA3DX");
    settings.Constant = QStringLiteral("16");
    // No log: the rules score each sample as the first QSO of an empty log.
    TRules rules(settings, std::move(definition), nullptr, *station.lookup);
    const TQso samples[] = {
        Sample("DL1ABC", 14025, 1, "599 14"), Sample("UA9CDC", 7012, 0, "59 17 NS"),
        Sample("K1ABC", 28010, 1, "5NN MA"),  Sample("R3AB/9", 3510, 0, "599 2147483647"),
        Sample("UA3ABC", 1830, 1, "KO85"),    Sample("JA1XYZ", 21010, 1, ""),
    };
    for (TQso q : samples) {
        q.RXNR = rules.FormatRxNr(q);
        TQso again = q;
        rules.ClearMulti();
        rules.ScoreQso(q);
        rules.ClearMulti();
        rules.ScoreQso(again);
        FUZZ_REQUIRE(again.SCORE == q.SCORE && again.MULTI == q.MULTI && again.BONUS == q.BONUS);
        rules.ExpectedRxNr(q);
        rules.CorrectRxNr(q);
        rules.QsoScore(q);
    }
    return 0;
}
