// Takes the station lock of the program folder given as the argument, prints "locked" and keeps
// the lock until it is killed.

#include "StationLock.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    TStationLock lock(QString::fromLocal8Bit(argv[1]));
    if (lock.TryLock() != TStationLock::Result::Taken)
        return 3;
    std::printf("locked\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}
