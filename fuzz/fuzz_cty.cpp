// Country and oblast files in the CT format, as downloaded or edited by hand: the line parser
// never reads past its text and keeps entries whole; a load either refuses the file and leaves
// the tables as they were, or fills them; the call lookups then answer any call.
//
// The input: a byte choosing the country or the oblast file, then the file.

#include "CtyFile.h"
#include "Errors.h"
#include "FuzzSupport.h"
#include "ReferenceFiles.h"

#include <QSqlQuery>

namespace {

int Rows(const QSqlDatabase &db, const char *table)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)) ||
        !query.next())
        std::abort();
    return query.value(0).toInt();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const bool oblasts = data[0] & 1;
    const QString text = FuzzText(data + 1, size - 1);

    // The line parser alone.
    QStringList entries;
    for (const TCtyRecord &record : ParseCtyText(text)) {
        FUZZ_REQUIRE(record.line >= 1);
        if (record.header)
            FUZZ_REQUIRE(record.fields.size() == 8);
        for (const QString &entry : record.entries) {
            FUZZ_REQUIRE(!entry.isEmpty() && entry == entry.trimmed());
            const TCtyEntry parsed = ParseCountryEntry(entry);
            // Kept whole: the entry less its overrides, never more, and never one of its marks
            // left in it.
            FUZZ_REQUIRE(parsed.text.size() <= entry.size());
            for (const QChar mark : {u'(', u'[', u'<', u'~'})
                FUZZ_REQUIRE(!parsed.text.contains(mark));
            entries << parsed.text;
        }
    }

    // Loaded into the tables, then asked.
    TFuzzStation &station = TFuzzStation::Get(false);
    const QSqlDatabase db = station.database->Connection();
    const QString path = station.WriteFile(QStringLiteral("fuzz.dat"), data + 1, size - 1);
    const char *tables[] = {oblasts ? "CTY_RUS" : "DXCC", oblasts ? "CTY_RUSPREF" : "PREF"};
    const int before[] = {Rows(db, tables[0]), Rows(db, tables[1])};
    try {
        if (oblasts)
            LoadOblastFile(db, path);
        else
            LoadCountryFile(db, path);
    } catch (const TStoreError &) {
        // Refused whole: what was there stays.
        FUZZ_REQUIRE(Rows(db, tables[0]) == before[0] && Rows(db, tables[1]) == before[1]);
        return 0;
    }
    station.lookup->Reload();
    entries << QStringLiteral("R3AB/9") << QStringLiteral("EA8/DL1ABC")
            << QStringLiteral("K1ABC/MM");
    for (const QString &entry : entries) {
        const QString call = entry.startsWith(QLatin1Char('=')) ? entry.mid(1) : entry;
        const CountryInfo country = station.lookup->LookupCountry(call);
        FUZZ_REQUIRE(country.DxccId != 0 || country.Name.isEmpty());
        station.lookup->LookupOblast(call);
    }
    return 0;
}
