#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantMap>

// One statement and its failure, for every file of the store that talks SQL: kept apart from the
// database object so that the schema steps and the reference files need nothing else of it.

// What a failed statement tells the operator: for a full disk, a write error, a read-only or
// damaged file or a busy database a text in the operator's language, the driver's own after it.
QString SqlErrorText(const QSqlError &error);

// Runs one statement on a connection with bound values; throws TStoreError when it fails.
QSqlQuery ExecOn(const QSqlDatabase &db, const QString &sql, const QVariantMap &values = {});
