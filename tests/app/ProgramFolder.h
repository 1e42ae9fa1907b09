#pragma once

#include "ConfigStore.h"
#include "Folders.h"
#include "ScriptedPrompts.h"
#include "Station.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// A program folder whose data folder holds the shipped contest files and the real country file,
// for tests of the whole station. The test defines KORDVEX_SOURCE_DATA and KORDVEX_COUNTRY_FILE.
struct TProgramFolder
{
    TProgramFolder()
        : folders(TFolders::FromProgramFolder(dir.path()))
    {
        QDir().mkpath(folders.dataFolder);
        for (const char *name : {"russian.xml", "cq.xml", "international.xml", "cty_rus.dat"})
            QFile::copy(QStringLiteral(KORDVEX_SOURCE_DATA "/") + name, folders.dataFolder + name);
        QFile::copy(KORDVEX_COUNTRY_FILE, folders.dataFolder + "cty_wt.dat");
    }

    // Configuration written by a first run, as the contest selection would leave it.
    void Configure(const QList<std::pair<QString, QString>> &values)
    {
        TScriptedPrompts prompts;
        TStation first(folders, prompts);
        first.Start();
        for (const auto &[name, value] : values)
            first.Config().ConfigSet(name, value);
    }

    QTemporaryDir dir;
    TFolders folders;
};
