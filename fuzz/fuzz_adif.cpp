// ADIF files from any logger: the file reader refuses a file or gives records, and every record
// line that reads writes back, through this program's own export line, to the same record.

#include "Adif.h"
#include "DateTime.h"
#include "Errors.h"
#include "FuzzSupport.h"
#include "LogStore.h"
#include "Text.h"

namespace {

// What a record must give back after it was written: the export writes received exchanges with
// "/" as a blank and the time to the minute, and a reader trims the blanks a value ends with.
TQso AsWrittenBack(TQso q)
{
    q.RXNR = TrimControl(q.RXNR.replace(QLatin1Char('/'), QLatin1Char(' ')));
    // The export's TIME_ON holds hours and minutes: seconds read from a file stay behind.
    const TDateParts t = DecodeDateTime(q.DT);
    q.DT = EncodeDateTime(t.year, t.month, t.day, t.hour, t.minute);
    return q;
}

QString Describe(const TQso &q)
{
    return QStringLiteral("DT=%1 FREQ=%2 MODE=%3 CALS=[%4] TXNR=[%5] RXNR=[%6] SCORE=%7 MULTI=%8 "
                          "BONUS=%9 OPERATOR=[%10]")
        .arg(q.DT, 0, 'g', 17)
        .arg(q.FREQ)
        .arg(q.MODE)
        .arg(q.CALS, q.TXNR, q.RXNR)
        .arg(q.SCORE)
        .arg(q.MULTI)
        .arg(q.BONUS)
        .arg(q.OPERATOR);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = FuzzText(data, size);

    try {
        const TAdifRead read = ReadAdifText(text, QStringLiteral("fuzz.adi"));
        // A file is taken only with something to store, and it gives only what can be stored.
        FUZZ_REQUIRE(!read.records.isEmpty());
        FUZZ_REQUIRE(std::all_of(read.records.cbegin(), read.records.cend(), TLogStore::Storable));
    } catch (const TKordvexError &) {
    }

    for (const QString &line : FuzzLines(text)) {
        if (!line.contains(QLatin1String("<EOR>"), Qt::CaseInsensitive))
            continue;
        TQso q;
        try {
            q = ParseAdifRecord(line);
        } catch (const TConversionError &) {
            continue; // refused
        }
        for (const QString *value : {&q.CALS, &q.TXNR, &q.RXNR, &q.OPERATOR})
            FUZZ_REQUIRE(value->toUtf8().size() <= QsoTextBytes);
        if (q.DT == 0 || q.FREQ == 0)
            continue; // the export leaves such QSOs out
        const QString written = AdifRecordLine(q);
        FUZZ_REQUIRE(written.endsWith(QLatin1String("<EOR>")));
        FUZZ_REQUIRE(FuzzLines(written).size() == 1);
        TQso back;
        try {
            back = ParseAdifRecord(written);
        } catch (const TConversionError &) {
            FUZZ_REQUIRE(!"a written record does not read");
        }
        if (!(back == AsWrittenBack(q)))
            std::fprintf(stderr, "read:    %s\nwritten: %s\nback:    %s\n", qPrintable(Describe(q)),
                         qPrintable(written), qPrintable(Describe(back)));
        FUZZ_REQUIRE(back == AsWrittenBack(q));
    }
    return 0;
}
