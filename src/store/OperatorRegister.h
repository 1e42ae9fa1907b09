#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

class TDatabase;

// One operator's personal data, as the personal-data report needs it.
struct TOperator
{
    QString CALS;     // personal call, upper case, up to 16 characters
    QString FAM;      // family name, up to 32
    QString NAME;     // first name, up to 32
    QString OTCH;     // patronymic, up to 32
    quint16 YEAR = 0; // year of birth
    quint8 SPORT = 0; // index into SportRanks()
    quint8 CAT = 0;   // index into StationCategories()

    bool operator==(const TOperator &) const = default;
};

// The texts the personal-data report writes, whatever the language: "Без разряда" ... "МСМК ",
// "наблюдатель" ... "1 категория".
QStringList SportRanks();
QStringList StationCategories();
// The same lists as the operator is shown them, in the program's language.
QStringList ShownSportRanks();
QStringList ShownStationCategories();

// The register of operators in the file database, keyed by personal call.
class TOperatorRegister
{
public:
    explicit TOperatorRegister(TDatabase &database);

    quint16 FindOperatorId(const QString &call) const; // 0 when not registered or on failure
    void SaveOperator(const TOperator &op);            // replaces or adds; throws TStoreError
    int ListOperators(QStringList &list) const;        // "R1ABC,[Ivanov I.P]" lines
    int LoadOperator(const QString &call, TOperator &op) const; // rows found

private:
    TDatabase &m_database;
};
