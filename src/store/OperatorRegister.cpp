/*
 * Keeps operators' personal data in the OPERATOR table of the file database, looked up by call,
 * and supplies the fixed rank and category texts that the stored SPORT and CAT values index by
 * position. Queries go through m_database.Exec. The reading methods catch TStoreError and return
 * what they had read by then, while SaveOperator lets the error pass to its caller. SaveOperator
 * uses FindOperatorId to choose between UPDATE and INSERT and then calls Commit.
 */
#include "OperatorRegister.h"

#include "Database.h"
#include "Errors.h"

#include <QCoreApplication>
#include <QSqlQuery>

namespace {

// The personal-data report writes these texts as they are; the windows show them translated.
constexpr const char *SportRankTexts[] = {
    QT_TRANSLATE_NOOP("TOperatorRegister", "Без разряда"),
    QT_TRANSLATE_NOOP("TOperatorRegister", "3 разряд"),
    QT_TRANSLATE_NOOP("TOperatorRegister", "2 разряд"),
    QT_TRANSLATE_NOOP("TOperatorRegister", "1 разряд"),
    //: Sports rank: candidate master of sport
    QT_TRANSLATE_NOOP("TOperatorRegister", "КМС"),
    //: Sports rank: master of sport
    QT_TRANSLATE_NOOP("TOperatorRegister", "МС"),
    //: Sports rank: master of sport, international class (the trailing space is not shown)
    QT_TRANSLATE_NOOP("TOperatorRegister", "МСМК "),
};

constexpr const char *StationCategoryTexts[] = {
    QT_TRANSLATE_NOOP("TOperatorRegister", "наблюдатель"),
    QT_TRANSLATE_NOOP("TOperatorRegister", "4 категория"),
    QT_TRANSLATE_NOOP("TOperatorRegister", "3 категория"),
    QT_TRANSLATE_NOOP("TOperatorRegister", "2 категория"),
    QT_TRANSLATE_NOOP("TOperatorRegister", "1 категория"),
};

// N is deduced from the array, so a text added to either table extends its list with no other
// change. The untranslated entries are the UTF-8 source texts that the report writes.
template <size_t N> QStringList Texts(const char *const (&texts)[N], bool translated)
{
    QStringList list;
    for (const char *text : texts)
        list << (translated ? QCoreApplication::translate("TOperatorRegister", text)
                            : QString::fromUtf8(text));
    return list;
}

} // namespace

QStringList SportRanks()
{
    return Texts(SportRankTexts, false);
}

QStringList StationCategories()
{
    return Texts(StationCategoryTexts, false);
}

QStringList ShownSportRanks()
{
    return Texts(SportRankTexts, true);
}

QStringList ShownStationCategories()
{
    return Texts(StationCategoryTexts, true);
}

TOperatorRegister::TOperatorRegister(TDatabase &database)
    : m_database(database)
{}

quint16 TOperatorRegister::FindOperatorId(const QString &call) const
{
    try {
        QSqlQuery query =
            m_database.Exec(QStringLiteral("SELECT ID FROM OPERATOR WHERE CALS=:CALS;"),
                            {{QStringLiteral("CALS"), call}});
        // The ID is narrowed to 16 bits. A missing row gives 0, the same value a failed query
        // gives.
        return query.next() ? quint16(query.value(0).toUInt()) : 0;
    } catch (const TStoreError &) {
        return 0;
    }
}

void TOperatorRegister::SaveOperator(const TOperator &op)
{
    const QVariantMap values{
        {QStringLiteral("CALS"), op.CALS},      {QStringLiteral("FAM"), op.FAM},
        {QStringLiteral("NAME"), op.NAME},      {QStringLiteral("OTCH"), op.OTCH},
        {QStringLiteral("YEAR"), int(op.YEAR)}, {QStringLiteral("SPORT"), int(op.SPORT)},
        {QStringLiteral("CAT"), int(op.CAT)}};
    // A failed lookup also reads as 0, so in that case the operator is inserted.
    if (FindOperatorId(op.CALS) != 0)
        m_database.Exec(QStringLiteral("UPDATE OPERATOR SET FAM=:FAM,NAME=:NAME,OTCH=:OTCH,\n"
                                       "YEAR=:YEAR,SPORT=:SPORT,CAT=:CAT WHERE CALS=:CALS;"),
                        values);
    else
        m_database.Exec(QStringLiteral("INSERT INTO OPERATOR (CALS,FAM,NAME,OTCH,YEAR,SPORT,CAT)"
                                       "VALUES(:CALS,:FAM,:NAME,:OTCH,:YEAR,:SPORT,:CAT);"),
                        values);
    m_database.Commit();
}

int TOperatorRegister::ListOperators(QStringList &list) const
{
    list.clear();
    try {
        QSqlQuery query =
            m_database.Exec(QStringLiteral("SELECT CALS, FAM, NAME, OTCH FROM OPERATOR;"));
        while (query.next()) {
            const QString name = query.value(2).toString();
            const QString otch = query.value(3).toString();
            // Example: R1ABC, Ivanov, Ivan, Petrovich gives "R1ABC,[Ivanov I.P]". With no first
            // name and no patronymic, the family name is followed by a space and then "]".
            QString line = query.value(0).toString() + QStringLiteral(",[") +
                           query.value(1).toString() + QLatin1Char(' ');
            if (!name.isEmpty())
                line += name.left(1) + QLatin1Char('.');
            if (!otch.isEmpty())
                line += otch.left(1);
            list << line + QLatin1Char(']');
        }
    } catch (const TStoreError &) {
        // the rows read so far stay listed
    }
    // The count is the list's size, so after a failed read it counts only the rows read before the
    // failure.
    return int(list.size());
}

int TOperatorRegister::LoadOperator(const QString &call, TOperator &op) const
{
    int rows = 0;
    try {
        // The call is trimmed before matching, which FindOperatorId does not do.
        QSqlQuery query = m_database.Exec(
            QStringLiteral("SELECT CALS, FAM, NAME, OTCH, YEAR, SPORT, CAT FROM OPERATOR WHERE "
                           "CALS=:CALS;"),
            {{QStringLiteral("CALS"), call.trimmed()}});
        // Every matching row overwrites op and is counted, so op ends up holding the last row.
        // With no match, op is left unchanged and 0 is returned.
        while (query.next()) {
            // Each text is cut to the length TOperator allows.
            op.CALS = query.value(0).toString().left(16);
            op.FAM = query.value(1).toString().left(32);
            op.NAME = query.value(2).toString().left(32);
            op.OTCH = query.value(3).toString().left(32);
            op.YEAR = quint16(query.value(4).toUInt());
            op.SPORT = quint8(query.value(5).toUInt());
            op.CAT = quint8(query.value(6).toUInt());
            ++rows;
        }
    } catch (const TStoreError &) {
        // the rows counted so far
    }
    return rows;
}
