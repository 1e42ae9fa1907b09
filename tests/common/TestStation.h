#pragma once

#include "ConfigStore.h"
#include "Database.h"
#include "Folders.h"
#include "LogStore.h"
#include "Qso.h"
#include "ScriptedPrompts.h"

#include <QTemporaryDir>
#include <memory>

// A database in a temporary program folder, opened and ready, for the store tests.
struct TTestStation
{
    TTestStation();

    // Closes and opens the database again, as a new start of the program would.
    static void Reopen(TTestStation &station);

    QTemporaryDir dir;
    TFolders folders;
    TScriptedPrompts prompts;
    std::unique_ptr<TDatabase> database;
    std::unique_ptr<TConfigStore> config;
    std::unique_ptr<TLogStore> log;
    bool opened = false;
};

// A QSO with the given call and minute offset from 2016-08-20 08:30:00.
TQso MakeQso(const QString &call, int minute = 0, const QString &txnr = QStringLiteral("599001"),
             const QString &rxnr = QStringLiteral("599002"));
