#pragma once

#include <QString>

// Where the program keeps its files. Both paths end with a folder separator.
struct TFolders
{
    QString programFolder; // the executable's folder, or the --home folder
    QString dataFolder;    // programFolder + "data/"

    static TFolders FromProgramFolder(const QString &folder);
};
