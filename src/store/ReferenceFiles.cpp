/*
 * Loads the two reference files into the database. A country file is decoded, checked for control
 * characters and parsed whole into TCountryTables before any table is touched. StoreCountryTables
 * then empties DXCC and PREF and refills them inside InTransaction. The oblast file is written
 * straight into CTY_RUS and CTY_RUSPREF record by record within one transaction. Every refusal is
 * a TStoreError carrying a translated text for the operator.
 */
#include "ReferenceFiles.h"

#include "CtyFile.h"
#include "Errors.h"
#include "SqlExec.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringDecoder>

namespace {

// Zones go into integer columns: a zone that is not a number stops the load.
int Zone(const QString &text, const QString &fileName, int line)
{
    // Used only by the oblast loader. The message names the file by its base name and the line of
    // the header.
    bool ok = false;
    const int zone = text.toInt(&ok);
    if (!ok)
        throw TStoreError(
            QCoreApplication::translate("TReferenceFiles", "%1, строка %2: \"%3\" не номер зоны")
                .arg(QFileInfo(fileName).fileName())
                .arg(line)
                .arg(text));
    return zone;
}

// Runs work inside one transaction on db; rolls back and rethrows on failure.
template <typename Work> void InTransaction(const QSqlDatabase &db, Work &&work)
{
    // A copy of the handle, because transaction(), rollback() and commit() are not const.
    QSqlDatabase connection = db;
    // When transaction() returns false, work still runs, and its statements are neither committed
    // nor rolled back here.
    const bool own = connection.transaction();
    try {
        work();
    } catch (...) {
        if (own)
            connection.rollback();
        throw;
    }
    // A failed commit is reported with the driver's text.
    if (own && !connection.commit())
        throw TStoreError(connection.lastError().text());
}

} // namespace

namespace {

// Why a country file is refused, in the words the operator reads.
[[noreturn]] void Refuse(const QString &fileName, const QString &why)
{
    // Never returns. The message also tells the operator the country tables were kept, which holds
    // because the refusals happen while parsing, before any deletion.
    throw TStoreError(
        QCoreApplication::translate("TReferenceFiles",
                                    "Файл стран %1 не загружен: %2. Таблицы стран оставлены "
                                    "прежними.")
            .arg(QDir::toNativeSeparators(fileName), why));
}

QString AtLine(int line, const QString &what)
{
    return QCoreApplication::translate("TReferenceFiles", "строка %1: %2").arg(line).arg(what);
}

bool IsContinent(const QString &text)
{
    static const QStringList continents{
        QStringLiteral("AF"), QStringLiteral("AN"), QStringLiteral("AS"), QStringLiteral("EU"),
        QStringLiteral("NA"), QStringLiteral("OC"), QStringLiteral("SA")};
    return continents.contains(text);
}

// An entry's text is a prefix or "=" and a call: letters, digits and "/".
bool IsEntryText(const QString &text)
{
    // An optional leading "=" marks an exact call, and at least one character must follow it, so
    // "" and "=" are both refused. ASCII letters and digits, "/", "{" and "}" are accepted.
    const qsizetype from = text.startsWith(QLatin1Char('=')) ? 1 : 0;
    if (text.size() <= from)
        return false;
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('/') &&
            c != QLatin1Char('{') && c != QLatin1Char('}'))
            return false;
    }
    return true;
}

} // namespace

QString CountryVersionOf(const QString &entry)
{
    // Anchored, so only "VER" and exactly eight digits, with or without the "=", match. Text
    // before or after them gives an empty result.
    static const QRegularExpression version(QStringLiteral("^=?(VER\\d{8})$"));
    const QRegularExpressionMatch m = version.match(entry);
    return m.hasMatch() ? m.captured(1) : QString();
}

TCountryTables ParseCountryFile(const QByteArray &data, const QString &fileName)
{
    // A stateless decoder checks the whole buffer at once. Bytes that are not valid UTF-8 set
    // hasError.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(data);
    if (utf8.hasError())
        Refuse(fileName, QCoreApplication::translate("TReferenceFiles", "это не текст"));
    // A leading byte-order mark is dropped so it does not become part of the first entity's name.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Any control character other than LF, CR and tab, or DEL, marks the file as binary and
    // refuses it.
    for (const QChar c : std::as_const(text))
        if ((c.unicode() < 32 && c != QLatin1Char('\n') && c != QLatin1Char('\r') &&
             c != QLatin1Char('\t')) ||
            c.unicode() == 127)
            Refuse(fileName, QCoreApplication::translate("TReferenceFiles", "это не текст"));

    TCountryTables tables;
    const QList<TCtyRecord> records = ParseCtyText(text);
    // open and entriesOfEntity describe the latest entity only. Both are reset at each header.
    bool open = false; // the last entity's entries have not been ended by ";" yet
    int entriesOfEntity = 0;
    // Checks the entity that is ending: it must have at least one entry, then it must have been
    // closed by ";". Called at each new header and once after the last record.
    auto endEntity = [&](int line) {
        if (tables.entities.isEmpty())
            return;
        if (entriesOfEntity == 0)
            Refuse(fileName,
                   AtLine(line, QCoreApplication::translate("TReferenceFiles",
                                                            "у страны \"%1\" нет ни одной записи")
                                    .arg(tables.entities.last().name)));
        if (open)
            Refuse(fileName, QCoreApplication::translate(
                                 "TReferenceFiles",
                                 "записи страны \"%1\" не закончены знаком \";\" (файл оборван?)")
                                 .arg(tables.entities.last().name));
    };
    auto zone = [&](const QString &value, int line) {
        bool ok = false;
        const int number = value.toInt(&ok);
        if (!ok)
            Refuse(fileName, AtLine(line, QCoreApplication::translate("TReferenceFiles",
                                                                      "\"%1\" не номер зоны")
                                              .arg(value)));
        return number;
    };
    int lastLine = 0;
    for (const TCtyRecord &r : records) {
        lastLine = r.line;
        if (r.header) {
            endEntity(r.line);
            const QStringList &f = r.fields;
            // An empty eighth field is taken as a header that lacks its fields.
            if (f[7].isEmpty())
                Refuse(fileName,
                       AtLine(r.line, QCoreApplication::translate("TReferenceFiles",
                                                                  "в заголовке страны не восемь "
                                                                  "полей")));
            TCountryEntity entity;
            entity.name = f[0];
            // Only the first two characters are converted, so a field such as "05" gives zone 5,
            // and a non-numeric pair refuses the file at that line.
            entity.cq = zone(f[1].left(2), r.line);
            entity.itu = zone(f[2].left(2), r.line);
            entity.cont = f[3].left(2);
            if (!IsContinent(entity.cont))
                Refuse(fileName, AtLine(r.line, QCoreApplication::translate("TReferenceFiles",
                                                                            "\"%1\" не континент")
                                                    .arg(f[3])));
            // Cut to the widths the DXCC text columns are given here: 6 for coordinates and UTC
            // offset, 30 for the prefix.
            entity.latitude = f[4].left(6);
            entity.longitude = f[5].left(6);
            entity.utc = f[6].left(6);
            entity.prefix = f[7].left(30);
            tables.entities << entity;
            open = true;
            entriesOfEntity = 0;
            continue;
        }
        if (tables.entities.isEmpty())
            Refuse(fileName, AtLine(r.line, QCoreApplication::translate(
                                                "TReferenceFiles", "записи до первого заголовка")));
        if (!open)
            Refuse(fileName,
                   AtLine(r.line, QCoreApplication::translate("TReferenceFiles",
                                                              "записи после \";\" без заголовка")));
        if (!r.unended.isEmpty())
            Refuse(fileName,
                   AtLine(r.line, QCoreApplication::translate("TReferenceFiles",
                                                              "\"%1\" не закончена знаком \",\" "
                                                              "или \";\" (файл оборван?)")
                                      .arg(r.unended)));
        const TCountryEntity &entity = tables.entities.last();
        for (const QString &written : r.entries) {
            const TCtyEntry entry = ParseCountryEntry(written);
            if (!IsEntryText(entry.text))
                Refuse(fileName, AtLine(r.line, QCoreApplication::translate(
                                                    "TReferenceFiles",
                                                    "запись \"%1\" не префикс и не позывной")
                                                    .arg(written)));
            TCountryEntryRow row;
            // The entity was appended last, so its count is its 1-based id. This is the same i + 1
            // that StoreCountryTables writes as dID.
            row.entity = int(tables.entities.size());
            row.text = entry.text;
            // An entry's own zones and coordinates override its entity's. Missing ones are taken
            // from the entity header.
            row.cq = entry.cq ? zone(*entry.cq, r.line) : entity.cq;
            row.itu = entry.itu ? zone(*entry.itu, r.line) : entity.itu;
            row.latitude = entry.latitude.value_or(entity.latitude);
            row.longitude = entry.longitude.value_or(entity.longitude);
            tables.entries << row;
            ++entriesOfEntity;
            // With exactly eight digits after "VER", comparing texts orders versions as their
            // numbers. The greatest one found in the file is kept.
            if (const QString version = CountryVersionOf(entry.text);
                !version.isEmpty() && version > tables.version)
                tables.version = version;
        }
        // After a ";" the entity takes no more entries, and a following non-header record refuses
        // the file.
        if (r.closed)
            open = false;
    }
    // An entity-free file is refused before the final check, which needs a last entity.
    if (tables.entities.isEmpty())
        Refuse(fileName,
               QCoreApplication::translate("TReferenceFiles", "в нём нет ни одной страны"));
    // Checks the last entity, which no following header has ended.
    endEntity(lastLine);
    return tables;
}

TCountryTables ReadCountryFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        Refuse(fileName,
               QCoreApplication::translate("TReferenceFiles", "файл не найден или не читается"));
    // A country file is a few hundred kilobytes; a much larger one is none.
    constexpr qint64 MaxBytes = 16 * 1024 * 1024;
    // Checked before reading, so an oversized file is refused without loading it.
    if (file.size() > MaxBytes)
        Refuse(fileName, QCoreApplication::translate("TReferenceFiles", "файл слишком велик"));
    // Reads at most one byte past the limit. A file that grew after size() was checked is still
    // caught by the length of what was read.
    const QByteArray data = file.read(MaxBytes + 1);
    if (data.size() > MaxBytes)
        Refuse(fileName, QCoreApplication::translate("TReferenceFiles", "файл слишком велик"));
    // A file of only whitespace counts as empty.
    if (data.trimmed().isEmpty())
        Refuse(fileName, QCoreApplication::translate("TReferenceFiles", "файл пуст"));
    return ParseCountryFile(data, fileName);
}

// Any TStoreError from a statement inside the lambda makes InTransaction roll back, so both tables
// keep their old rows.
void StoreCountryTables(const QSqlDatabase &db, const TCountryTables &tables)
{
    InTransaction(db, [&] {
        ExecOn(db, QStringLiteral("DELETE FROM DXCC;"));
        ExecOn(db, QStringLiteral("DELETE FROM PREF;"));
        for (qsizetype i = 0; i < tables.entities.size(); ++i) {
            const TCountryEntity &e = tables.entities[i];
            // The entity's prefix is written into the dCountry column.
            ExecOn(db,
                   QStringLiteral("INSERT INTO DXCC (dID,dDxcc,dCQ,dITU,dCont,dLatitude,"
                                  "dLongitude,dUtc,dCountry) VALUES(:ID,:NAME,:CQ,:ITU,:CONT,"
                                  ":LAT,:LON,:UTC,:PREFIX);"),
                   {{QStringLiteral("ID"), int(i + 1)},
                    {QStringLiteral("NAME"), e.name},
                    {QStringLiteral("CQ"), e.cq},
                    {QStringLiteral("ITU"), e.itu},
                    {QStringLiteral("CONT"), e.cont},
                    {QStringLiteral("LAT"), e.latitude},
                    {QStringLiteral("LON"), e.longitude},
                    {QStringLiteral("UTC"), e.utc},
                    {QStringLiteral("PREFIX"), e.prefix}});
        }
        // Prepared once, then rebound and executed for each entry.
        QSqlQuery insert(db);
        if (!insert.prepare(QStringLiteral("INSERT INTO PREF (pDxcc,pPref,pCQ,pITU,pLatitude,"
                                           "pLongitude) VALUES(?,?,?,?,?,?);")))
            throw TStoreError(insert.lastError().text());
        for (const TCountryEntryRow &row : tables.entries) {
            insert.bindValue(0, row.entity);
            insert.bindValue(1, row.text);
            insert.bindValue(2, row.cq);
            insert.bindValue(3, row.itu);
            insert.bindValue(4, row.latitude);
            insert.bindValue(5, row.longitude);
            if (!insert.exec())
                throw TStoreError(insert.lastError().text());
        }
    });
}

void LoadCountryFile(const QSqlDatabase &db, const QString &fileName)
{
    // Read whole before anything is deleted: a file that is refused leaves the tables as they
    // were.
    StoreCountryTables(db, ReadCountryFile(fileName));
}

// Unlike the country file, nothing is checked before deleting. A zone that is not a number throws
// inside the transaction, which rolls the deletions back. Entries before the first header are
// skipped, and each later entry points at the id of the header above it, counted from 1.
void LoadOblastFile(const QSqlDatabase &db, const QString &fileName)
{
    QList<TCtyRecord> records;
    const bool found = ReadCtyFile(fileName, records);
    InTransaction(db, [&] {
        ExecOn(db, QStringLiteral("DELETE FROM CTY_RUS;"));
        ExecOn(db, QStringLiteral("DELETE FROM CTY_RUSPREF;"));
        // A missing file still commits the two deletions, so the tables end up empty.
        if (!found)
            return;
        int id = 0;
        for (const TCtyRecord &r : records) {
            if (r.header) {
                ++id;
                ExecOn(db,
                       QStringLiteral("INSERT INTO CTY_RUS(rID,rObl,rCQ,rITU,rCont,rUTC,"
                                      "rLatitude,rLongitude,rState) VALUES(:ID,:NAME,:CQ,:ITU,"
                                      ":CONT,:UTC,:LAT,:LON,:STATE);"),
                       {{QStringLiteral("ID"), id},
                        {QStringLiteral("NAME"), r.fields[0]},
                        {QStringLiteral("CQ"), Zone(r.fields[1].left(2), fileName, r.line)},
                        {QStringLiteral("ITU"), Zone(r.fields[2].left(2), fileName, r.line)},
                        {QStringLiteral("CONT"), r.fields[3].left(2)},
                        {QStringLiteral("UTC"), r.fields[6].left(6)},
                        {QStringLiteral("LAT"), r.fields[4].left(6)},
                        {QStringLiteral("LON"), r.fields[5].left(6)},
                        {QStringLiteral("STATE"), r.fields[7].left(2)}});
                continue;
            }
            if (id == 0)
                continue;
            for (const QString &entry : r.entries)
                ExecOn(db,
                       QStringLiteral("INSERT INTO CTY_RUSPREF (rpOBL,rpPref) VALUES(:OBL,:PREF);"),
                       {{QStringLiteral("OBL"), id}, {QStringLiteral("PREF"), entry}});
        }
    });
}
