#pragma once

#include <QStringList>

// The statements that create a new database file, in the order they run.
QStringList SchemaStatements();

// The oblast tables, made where they are missing.
QStringList OblastTableStatements();

// The CLUSTER table, added to files made before it existed.
QString ClusterTableStatement();

// An index on the QSO position: every log operation addresses QSOs by it. Created at every open,
// so files made without it get it too.
QString GuidIndexStatement();

// The trigger that closes the gap after a deleted QSO.
QString DeleteTriggerStatement();
