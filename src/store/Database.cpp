#include "Database.h"

#include "ConfigStore.h"
#include "Errors.h"
#include "Migrations.h"
#include "Prompts.h"
#include "ReferenceFiles.h"
#include "Schema.h"
#include "Trace.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>

namespace {

QString CreatedText()
{
    return QCoreApplication::translate("TDatabase", "О! Ё! База данных создана! :)");
}

QString CannotCreateText()
{
    return QCoreApplication::translate("TDatabase", "Неможу создать новую базу данных.");
}

QString CannotCheckText()
{
    return QCoreApplication::translate("TDatabase", "Неможу проверить наличие базы данных.");
}

// The files SQLite keeps beside a database in WAL mode: they belong to it and move with it.
const QStringList Companions{QStringLiteral("-wal"), QStringLiteral("-shm")};

// Remembers which country file the tables were filled from, so a newer file dropped into the
// data folder is read at the next start.
const QString CountryFileKey = QStringLiteral("cty_wt.dat_loaded");

// The size and time of the file, behind the way its entries are kept: tables filled when exact
// calls were cut to six characters carry no "whole" and are filled again from the same file.
QString Fingerprint(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        return QStringLiteral("");
    return QStringLiteral("whole %1 %2")
        .arg(info.size())
        .arg(info.lastModified().toUTC().toString(Qt::ISODate));
}

} // namespace

TDatabase::TDatabase(const TFolders &folders)
    : m_connectionName(QStringLiteral("kordvex-file-%1").arg(quintptr(this)))
    , m_dataFolder(folders.dataFolder)
    , m_fileName(FileNameIn(folders))
{}

TDatabase::~TDatabase()
{
    if (QSqlDatabase::contains(m_connectionName)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

QString TDatabase::FileNameIn(const TFolders &folders)
{
    return folders.dataFolder + QStringLiteral("kordvexbase.db");
}

QSqlDatabase TDatabase::Connection() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

bool TDatabase::IsOpen() const
{
    return QSqlDatabase::contains(m_connectionName) && Connection().isOpen();
}

QSqlQuery TDatabase::Exec(const QString &sql, const QVariantMap &values)
{
    return ExecOn(Connection(), sql, values);
}

bool TDatabase::OpenDatabase(TPrompts &prompts)
{
    if (!QDir().mkpath(m_dataFolder)) {
        prompts.Inform(CannotCheckText() + QLatin1Char('\r') + m_dataFolder);
        return false;
    }
    if (QFile::exists(m_fileName)) {
        // Read from the header before anything opens the file: a newer program's database is
        // left exactly as it is.
        if (const std::optional<int> version = StoredFileVersion(m_fileName);
            version && *version > FileSchemaVersion()) {
            qCWarning(lcStore) << "database" << m_fileName << "of schema" << *version
                               << "refused; this program knows" << FileSchemaVersion();
            prompts.Inform(NewerSchemaText(QDir::toNativeSeparators(m_fileName), *version,
                                           FileSchemaVersion()));
            return false;
        }
        const QString fault = CheckExisting();
        if (!fault.isEmpty() && !MoveAside(prompts, fault))
            return false;
    }
    if (!QFile::exists(m_fileName)) {
        // Built under another name and moved into place only when complete, so that a failed or
        // interrupted creation leaves no half-built file and the next start tries again.
        if (!CreateDatabase(m_fileName)) {
            prompts.Inform(CannotCreateText());
            return false;
        }
        prompts.Inform(CreatedText());
    }
    try {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        db.setDatabaseName(m_fileName);
        if (!db.open())
            throw TStoreError(SqlErrorText(db.lastError()));
        SetDurability();
    } catch (const TKordvexError &error) {
        if (QSqlDatabase::contains(m_connectionName))
            Connection().close();
        prompts.Inform(CannotCheckText() + QLatin1Char('\r') +
                       QDir::toNativeSeparators(m_fileName) + QStringLiteral(": ") + error.Text());
        return false;
    }
    try {
        Migrate(prompts);
    } catch (const TKordvexError &error) {
        Connection().close();
        prompts.Inform(
            QCoreApplication::translate("TDatabase", "Не могу обновить базу данных ") +
            QDir::toNativeSeparators(m_fileName) +
            QCoreApplication::translate("TDatabase", " до версии %1: ").arg(FileSchemaVersion()) +
            error.Text());
        return false;
    }
    try {
        LoadOblastFile(Connection(), m_dataFolder + OblastFileName);
    } catch (const TKordvexError &error) {
        if (QSqlDatabase::contains(m_connectionName))
            Connection().close();
        prompts.Inform(CannotCheckText() + QLatin1Char('\r') +
                       QDir::toNativeSeparators(m_fileName) + QStringLiteral(": ") + error.Text());
        return false;
    }
    RefreshCountryTables(prompts);
    return true;
}

QString TDatabase::CheckExisting()
{
    // Read before SQLite opens it: a file that is not a database must not be written into (an
    // empty file would be taken for a new database and filled).
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QString(); // unreadable is not damaged: the open below says why
    const QByteArray header = file.read(16);
    if (file.size() == 0)
        return QCoreApplication::translate("TDatabase", "файл пуст (0 байт)");
    if (header != QByteArray("SQLite format 3\0", 16))
        return QCoreApplication::translate("TDatabase", "это не файл базы данных SQLite");
    file.close();
    // A SQLite file: its pages must all be there and whole, and it must hold this program's log.
    QString fault;
    const QString name = m_connectionName + QStringLiteral("-check");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(m_fileName);
        if (db.open()) {
            QSqlQuery check(db);
            if (!check.exec(QStringLiteral("PRAGMA quick_check")) || !check.next())
                fault = QCoreApplication::translate("TDatabase", "файл повреждён (") +
                        check.lastError().text() + QLatin1Char(')');
            else if (const QString result = check.value(0).toString();
                     result != QLatin1String("ok"))
                fault = QCoreApplication::translate("TDatabase", "файл повреждён (") + result +
                        QLatin1Char(')');
            QSqlQuery tables(db);
            if (fault.isEmpty() &&
                (!tables.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE "
                                             "type='table' AND name IN ('CONFIG','LOG')")) ||
                 !tables.next() || tables.value(0).toInt() != 2))
                fault =
                    QCoreApplication::translate("TDatabase", "в файле нет журнала этой программы");
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return fault;
}

bool TDatabase::MoveAside(TPrompts &prompts, const QString &fault)
{
    const QString aside =
        m_fileName + QStringLiteral(".damaged-") +
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString file = QDir::toNativeSeparators(m_fileName);
    if (!prompts.ConfirmOkCancel(
            TPrompts::Kind::Warning,
            QCoreApplication::translate("TDatabase", "Файл базы данных повреждён: ") + fault +
                QStringLiteral(".\r") + file +
                QCoreApplication::translate("TDatabase", "\rПереименовать его в ") +
                QDir::toNativeSeparators(aside) +
                QCoreApplication::translate(
                    "TDatabase", " и начать новую базу данных? Старый файл останется на диске."),
            TPrompts::Default::Cancel)) {
        prompts.Inform(
            QCoreApplication::translate("TDatabase", "База данных не открыта. Файл не изменён: ") +
            file);
        return false;
    }
    // The journal files of the old file go with it: left here, SQLite would apply them to the
    // new one.
    for (const QString &suffix : Companions)
        if (QFile::exists(m_fileName + suffix) &&
            !QFile::rename(m_fileName + suffix, aside + suffix)) {
            prompts.Inform(QCoreApplication::translate("TDatabase", "Не могу переименовать ") +
                           QDir::toNativeSeparators(m_fileName + suffix));
            return false;
        }
    if (!QFile::rename(m_fileName, aside)) {
        prompts.Inform(QCoreApplication::translate("TDatabase", "Не могу переименовать ") + file);
        return false;
    }
    return true;
}

void TDatabase::RefreshCountryTables(TPrompts &prompts)
{
    const QString fileName = m_dataFolder + CountryFileName;
    const QString fingerprint = Fingerprint(fileName);
    TConfigStore config(*this);
    if (fingerprint.isEmpty())
        return;
    try {
        if (fingerprint == config.ConfigGet(CountryFileKey))
            return;
        // A file that does not read whole is refused and the tables stay as they were; it is
        // tried again at the next start.
        LoadCountryFile(Connection(), fileName);
        config.ConfigSet(CountryFileKey, fingerprint);
    } catch (const TKordvexError &error) {
        prompts.Inform(error.Text());
    }
}

bool TDatabase::CreateDatabase(const QString &fileName)
{
    const QString building = fileName + QStringLiteral(".new");
    QFile::remove(building);
    const QString name = m_connectionName + QStringLiteral("-create");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(building);
        try {
            if (!db.open())
                throw TStoreError(SqlErrorText(db.lastError()));
            ExecOn(db, QStringLiteral("PRAGMA journal_mode=DELETE"));
            db.transaction();
            for (const QString &statement : SchemaStatements())
                ExecOn(db, statement);
            if (!db.commit())
                throw TStoreError(SqlErrorText(db.lastError()));
            // A new file takes the same steps as an old one: both end with one schema.
            MigrateFile(db, FileMigrations());
            // The country tables are filled when the file is first opened: a country file that
            // is refused must not keep the database from being made.
            LoadOblastFile(db, m_dataFolder + OblastFileName);
            ok = true;
        } catch (const TKordvexError &) {
            db.rollback();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (ok)
        ok = QFile::rename(building, fileName);
    if (!ok)
        QFile::remove(building);
    return ok;
}

void TDatabase::SetDurability()
{
    ExecOn(Connection(), QStringLiteral("PRAGMA journal_mode=WAL"));
    ExecOn(Connection(), QStringLiteral("PRAGMA synchronous=FULL"));
}

void TDatabase::Migrate(TPrompts &prompts)
{
    QString copy;
    const int found = MigrateFile(Connection(), FileMigrations(), [&](int version) {
        QSqlQuery count = Exec(QStringLiteral("SELECT COUNT(*) FROM LOG"));
        if (!count.next())
            throw TStoreError(QCoreApplication::translate("TDatabase", "журнал не читается"));
        if (count.value(0).toInt() == 0)
            return;
        // The log as the older program left it, in a form any logger reads, before the first
        // step changes the file.
        if (!m_logCopyWriter)
            throw TStoreError(
                QCoreApplication::translate("TDatabase", "копия журнала не может быть записана"));
        copy =
            m_dataFolder +
            QStringLiteral("kordvexbase-v%1-%2.adi")
                .arg(version)
                .arg(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss")));
        m_logCopyWriter(copy);
        qCInfo(lcStore) << "log of schema" << version << "copied to" << copy;
    });
    if (found < FileSchemaVersion())
        qCInfo(lcStore) << "database" << m_fileName << "brought from schema" << found << "to"
                        << FileSchemaVersion();
    if (!copy.isEmpty())
        prompts.Inform(QCoreApplication::translate(
                           "TDatabase", "База данных обновлена (версия схемы %1 вместо %2). Копия "
                                        "журнала до обновления: ")
                           .arg(FileSchemaVersion())
                           .arg(found) +
                       QDir::toNativeSeparators(copy));
}

void TDatabase::SuspendCommits()
{
    if (m_suspended)
        return;
    m_suspended = true;
    if (m_atomicDepth == 0)
        Connection().transaction();
}

void TDatabase::ResumeCommits()
{
    if (!m_suspended)
        return;
    m_suspended = false;
    if (m_atomicDepth == 0 && !Connection().commit())
        throw TStoreError(SqlErrorText(Connection().lastError()));
}

void TDatabase::Commit()
{
    // Outside a transaction every statement is committed when it ends.
    if (m_atomicDepth > 0 || !m_suspended)
        return;
    QSqlDatabase db = Connection();
    if (!db.commit())
        throw TStoreError(SqlErrorText(db.lastError()));
    db.transaction();
}

bool TDatabase::BeginAtomic()
{
    const bool own = m_atomicDepth == 0 && !m_suspended;
    if (own) {
        if (!Connection().transaction())
            throw TStoreError(SqlErrorText(Connection().lastError()));
    } else {
        // Inside a transaction a failed inner section must not leave half of its work behind
        // when the caller goes on: it gets a savepoint of its own.
        Exec(QStringLiteral("SAVEPOINT atomic%1").arg(m_atomicDepth));
    }
    ++m_atomicDepth;
    return own;
}

void TDatabase::EndAtomic(bool own, bool success)
{
    --m_atomicDepth;
    QSqlDatabase db = Connection();
    if (!own) {
        const QString savepoint = QStringLiteral("atomic%1").arg(m_atomicDepth);
        if (!success) {
            // The exception on its way out is the one that counts; a failed rollback here can
            // only mean that the whole transaction is gone already.
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK TO ") + savepoint);
            QSqlQuery(db).exec(QStringLiteral("RELEASE ") + savepoint);
            return;
        }
        Exec(QStringLiteral("RELEASE ") + savepoint);
        return;
    }
    if (!success) {
        db.rollback();
        return;
    }
    if (!db.commit()) {
        const QString error = SqlErrorText(db.lastError());
        db.rollback();
        throw TStoreError(error);
    }
}
