#pragma once

#include <QStringList>

// The statements that create a new database file, in the order they run.
QStringList SchemaStatements();

// The CLUSTER table, added to files made before it existed.
QString ClusterTableStatement();

// The trigger that closes the gap after a deleted QSO.
QString DeleteTriggerStatement();
