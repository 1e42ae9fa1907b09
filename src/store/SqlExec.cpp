#include "SqlExec.h"

#include "Errors.h"

#include <QCoreApplication>

QString SqlErrorText(const QSqlError &error)
{
    // The driver's own text is English and says little to an operator: the faults that the
    // station itself can cause or mend are said in the operator's language first.
    const QString english = error.text().trimmed();
    QString own;
    bool numeric = false;
    const int code = error.nativeErrorCode().toInt(&numeric) & 0xff; // primary SQLite code
    if (numeric) {
        switch (code) {
        case 13: // SQLITE_FULL
            own = QCoreApplication::translate("TDatabase", "на диске нет места");
            break;
        case 10: // SQLITE_IOERR
            own = QCoreApplication::translate("TDatabase", "ошибка записи или чтения диска");
            break;
        case 8: // SQLITE_READONLY
            own = QCoreApplication::translate("TDatabase",
                                              "файл базы данных доступен только для чтения");
            break;
        case 11: // SQLITE_CORRUPT
        case 26: // SQLITE_NOTADB
            own = QCoreApplication::translate("TDatabase", "файл базы данных повреждён");
            break;
        case 5: // SQLITE_BUSY
        case 6: // SQLITE_LOCKED
            own = QCoreApplication::translate("TDatabase", "база данных занята другой программой");
            break;
        case 14: // SQLITE_CANTOPEN
            own = QCoreApplication::translate("TDatabase", "файл базы данных не открывается");
            break;
        default:
            break;
        }
    }
    if (own.isEmpty())
        return english;
    return own + QStringLiteral(" (") + english + QLatin1Char(')');
}

QSqlQuery ExecOn(const QSqlDatabase &db, const QString &sql, const QVariantMap &values)
{
    QSqlQuery query(db);
    if (!query.prepare(sql))
        throw TStoreError(SqlErrorText(query.lastError()));
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        query.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!query.exec())
        throw TStoreError(SqlErrorText(query.lastError()));
    return query;
}
