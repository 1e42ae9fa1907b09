/*
 * Builds the SQL text that shapes a file database, as SQLite statements. SchemaStatements gives
 * the full list for a new file, tables before their indexes and LOG before its triggers. The other
 * functions give single pieces that can also be run on an existing file. Together, triggers T1, T2
 * and T3 keep the GUID column of LOG a gap-free run of positions from 1 on insert and delete.
 */
#include "Schema.h"

// IF NOT EXISTS lets it run on a file that already has the table.
QString ClusterTableStatement()
{
    return QStringLiteral("CREATE TABLE IF NOT EXISTS \"CLUSTER\" ("
                          "\"ID\" Integer NOT NULL PRIMARY KEY AUTOINCREMENT,"
                          "\"DT\" DATETIME NOT NULL,"
                          "\"FREQ\" Integer,"
                          "\"MODE\" Integer,"
                          "\"CALS\" char(16));");
}

// Also covers CALS, so a lookup by position together with call can be served from the index alone.
QString GuidIndexStatement()
{
    return QStringLiteral(
        "CREATE INDEX IF NOT EXISTS \"LOG_GUID\" ON \"LOG\" (\"GUID\",\"CALS\");");
}

// Deleting position 3 of 5 renumbers 4 and 5 to 3 and 4. It has no IF NOT EXISTS, so it runs only
// where T3 is absent.
QString DeleteTriggerStatement()
{
    return QStringLiteral("CREATE TRIGGER T3 AFTER DELETE ON LOG BEGIN UPDATE LOG SET GUID = "
                          "GUID - 1 WHERE GUID>OLD.guid; END;");
}

// rId has no AUTOINCREMENT: LoadOblastFile writes ids 1 to n itself, and rpObl refers to them.
QStringList OblastTableStatements()
{
    return {QStringLiteral("CREATE TABLE IF NOT EXISTS \"CTY_RUS\" ("
                           "\"rId\" Integer NOT NULL PRIMARY KEY,"
                           "\"rObl\" char(32),"
                           "\"rState\" char(2),"
                           "\"rCQ\" Integer,"
                           "\"rITU\" Integer,"
                           "\"rCont\" char(2),"
                           "\"rUTC\" double,"
                           "\"rLatitude\" double,"
                           "\"rLongitude\" double);"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS \"CTY_RUSPREF\" ("
                           "\"rpId\" Integer NOT NULL PRIMARY KEY AUTOINCREMENT,"
                           "\"rpObl\" Integer,"
                           "\"rpPref\" char(6));")};
}

// A new file only: apart from the oblast tables, the statements have no IF NOT EXISTS and fail on
// objects that already exist.
QStringList SchemaStatements()
{
    // dId in DXCC is likewise filled by StoreCountryTables with 1-based entity ids, while PREF and
    // LOG take automatic ids.
    return {
        QStringLiteral("CREATE TABLE \"CONFIG\" ("
                       "\"ID\" Integer NOT NULL PRIMARY KEY AUTOINCREMENT,"
                       "\"CONFNAME\" Char(128) NOT NULL,"
                       "\"CONFVALUE\" Char(128) NOT NULL);"),
        QStringLiteral("CREATE TABLE \"OPERATOR\" ("
                       "\"ID\" Integer NOT NULL PRIMARY KEY AUTOINCREMENT,"
                       "\"CALS\" Char(16),"
                       "\"FAM\" Char(32),"
                       "\"NAME\" Char(32),"
                       "\"OTCH\" Char(32),"
                       "\"YEAR\" Integer DEFAULT 0,"
                       "\"SPORT\" Integer DEFAULT 0,"
                       "\"CAT\" Integer DEFAULT 0);"),
        QStringLiteral("CREATE TABLE \"LOG\" ("
                       "\"ID\" Integer NOT NULL PRIMARY KEY AUTOINCREMENT,"
                       "\"GUID\" Integer NOT NULL,"
                       "\"DT\" DATETIME NOT NULL,"
                       "\"FREQ\" Integer NOT NULL,"
                       "\"MODE\" Integer NOT NULL,"
                       "\"CALS\" Char(16) NOT NULL,"
                       "\"TXNR\" Char(16),"
                       "\"RXNR\" Char(16),"
                       "\"CRC32\" Int NOT NULL DEFAULT 0,"
                       "\"SCORE\" Int NOT NULL DEFAULT 0,"
                       "\"MULTI\" Int NOT NULL DEFAULT 0,"
                       "\"BONUS\" Int NOT NULL DEFAULT 0,"
                       "\"OPERATOR\" Char(16),"
                       "\"NOTE\" VARCHAR(200));"),
        QStringLiteral("CREATE INDEX \"LOG_DT\" ON \"LOG\" (\"DT\");"),
        QStringLiteral("CREATE INDEX \"CALS_IDX\" ON \"LOG\" (\"CALS\");"),
        QStringLiteral("CREATE TABLE \"DXCC\" ("
                       "\"dId\" Integer NOT NULL PRIMARY KEY,"
                       "\"dDxcc\" char(32),"
                       "\"dCountry\" char(6),"
                       "\"dCQ\" Integer,"
                       "\"dITU\" Integer,"
                       "\"dCont\" char(2),"
                       "\"dUTC\" double,"
                       "\"dLatitude\" double,"
                       "\"dLongitude\" double);"),
        QStringLiteral("CREATE INDEX \"DXCCKEY\" ON \"DXCC\" (\"dDxcc\");"),
        QStringLiteral("CREATE TABLE \"PREF\" ("
                       "\"pId\" Integer NOT NULL PRIMARY KEY AUTOINCREMENT,"
                       "\"pDxcc\" Integer,"
                       "\"pPref\" char(15),"
                       "\"pCQ\" Integer,"
                       "\"pITU\" Integer,"
                       "\"pLatitude\" double,"
                       "\"pLongitude\" double);"),
        QStringLiteral("CREATE INDEX \"PREFKEY\" ON \"PREF\" (\"pPref\");"),
        OblastTableStatements()[0],
        OblastTableStatements()[1],
        QStringLiteral("CREATE TRIGGER T1 BEFORE INSERT ON LOG WHEN NEW.guid isnull BEGIN insert "
                       "into log (guid,dt,freq,mode,cals,txnr,rxnr,crc32,score,multi,bonus,"
                       "operator,note) values ( (SELECT COUNT(*)+1 FROM LOG),NEW.dt,NEW.freq,"
                       "NEW.mode,NEW.cals,NEW.txnr,NEW.rxnr,NEW.crc32,NEW.score,NEW.multi,"
                       "NEW.bonus,NEW.operator,NEW.note); SELECT RAISE(IGNORE); END"),
        QStringLiteral("CREATE TRIGGER T2 BEFORE INSERT ON LOG WHEN NEW.guid NOT null BEGIN "
                       "UPDATE LOG SET GUID = GUID + 1 WHERE GUID>=NEW.guid; END;"),
        DeleteTriggerStatement(),
    };
}
