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

// The program folder: the --home folder when one is given; else the executable's folder when a
// data folder lies beside it (a build, a copy unpacked into a folder of its own); else, for an
// installed program, the user's data folder (~/.local/share/kordvex).
QString ChooseProgramFolder(const QString &home, const QString &executableFolder,
                            const QString &userDataFolder);

// Where the files shipped with the program lie: beside the executable (a build) or in
// share/kordvex/data of the installation. The first that exists; empty when none does.
QString ShippedDataFolder(const QString &executableFolder);
