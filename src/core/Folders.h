#pragma once

#include <QString>

// Where the program keeps its files. Both paths end with a folder separator.
struct TFolders
{
    QString programFolder; // the executable's folder, or the --home folder
    QString dataFolder;    // programFolder + "data/"

    static TFolders FromProgramFolder(const QString &folder);
};

// Copies the files of one folder that the other lacks (a station started with its own program
// folder gets the contest and country files shipped beside the executable). Files already there
// are kept: the operator may have put newer ones in place.
void CopyMissingFiles(const QString &fromFolder, const QString &toFolder);
