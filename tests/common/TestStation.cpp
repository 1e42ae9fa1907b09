#include "TestStation.h"

TTestStation::TTestStation()
    : folders(TFolders::FromProgramFolder(dir.path()))
    , database(std::make_unique<TDatabase>(folders))
    , config(std::make_unique<TConfigStore>(*database))
    , log(std::make_unique<TLogStore>(*database))
{
    opened = database->OpenDatabase(prompts);
}

void TTestStation::Reopen(TTestStation &s)
{
    s.log.reset();
    s.config.reset();
    s.database.reset();
    s.database = std::make_unique<TDatabase>(s.folders);
    s.config = std::make_unique<TConfigStore>(*s.database);
    s.log = std::make_unique<TLogStore>(*s.database);
    s.opened = s.database->OpenDatabase(s.prompts);
}

TQso MakeQso(const QString &call, int minute, const QString &txnr, const QString &rxnr)
{
    TQso qso;
    qso.DT = EncodeDateTime(2016, 8, 20, 8, 30) + minute / 1440.0;
    qso.DT = ParseDateTime(FormatDateTime(DbDateTimeFormat, qso.DT), DbDateTimeFormat);
    qso.FREQ = 14050;
    qso.MODE = 1;
    qso.CALS = call;
    qso.TXNR = txnr;
    qso.RXNR = rxnr;
    return qso;
}
