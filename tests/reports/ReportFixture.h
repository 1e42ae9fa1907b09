#pragma once

#include "Cabrillo.h"
#include "TestStation.h"

#include <QFile>

// The small log behind the report golden files: a portable call, an exchange with "/", a sent
// exchange longer than every column, a QSO without frequency, and QSOs of two network stations.
inline void FillReportLog(TLogStore &log)
{
    auto qso = [](int hour, int minute, int freq, int mode, const char *call, const char *tx,
                  const char *rx, const char *op, int score, int multi, int bonus) {
        TQso q;
        q.DT = EncodeDateTime(2016, 11, 12, hour, minute);
        q.FREQ = freq;
        q.MODE = quint8(mode);
        q.CALS = call;
        q.TXNR = tx;
        q.RXNR = rx;
        q.OPERATOR = op;
        q.SCORE = quint16(score);
        q.MULTI = quint16(multi);
        q.BONUS = quint16(bonus);
        return q;
    };
    log.InsertQso(LastGuid, qso(12, 5, 14025, 1, "UA3XYZ", "599 001", "599 077", "1", 1, 1, 0));
    log.InsertQso(LastGuid, qso(12, 7, 3505, 0, "DL1ABC/P", "59 002", "59/12", "2", 3, 0, 2));
    log.InsertQso(LastGuid, qso(12, 9, 0, 1, "K1ZZ", "599 003", "599 5", "1", 1, 0, 0));
    log.InsertQso(LastGuid, qso(23, 59, 28000, 1, "JA1XYZABCDEFGHI", "599 0041234567890",
                                "5NN/14/ABC", "", 0, 0, 0));
}

// The header and the personal-data report behind the golden files cabrillo_*.cbr and ermak.cbr.
inline TCabrilloHeader GoldenCabrilloHeader()
{
    TCabrilloHeader h;
    h.contest = "RDXC";
    h.operators = "R1ABC UA1AAA";
    h.location = "SPB";
    h.email = "r1abc@example.org";
    return h;
}

inline TErmakReport GoldenErmakReport()
{
    TErmakReport r;
    r.contest = "Russian Championship CW";
    r.group = {"Команды", "ALL", "CW", "LOW", "multi", "R1TR", "YOUTH"};
    r.operators = {{"R1ABC", "Иванов", "Иван", "Петрович", "1980", 4, 1},
                   {"R1XYZ", "Петрова", "Анна", "Сергеевна", "2005", 0, 0},
                   {"", "Нет", "Позывного", "", "1990", 1, 1}};
    r.location = "SPB";
    r.club = "Клуб";
    r.email = "r1abc@example.org";
    r.name = "Иванов И.П.";
    r.address1 = "ул. Ленина, 1";
    r.address2 = "Санкт-Петербург";
    return r;
}

inline QByteArray ReadBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing file>");
}

inline QString Golden(const QString &name)
{
    return QStringLiteral(KORDVEX_TEST_DATA "/reports/") + name;
}

// A call of its own for QSO i of a long log.
inline QString LongLogCall(int i)
{
    return QStringLiteral("R%1%2%3%4")
        .arg(QChar('A' + i / 6760 % 26))
        .arg(i / 676 % 10)
        .arg(QChar('A' + i / 26 % 26))
        .arg(QChar('A' + i % 26));
}

// The QSOs of a long log, one minute apart on 20 m CW, each with a call of its own.
inline QList<TQso> LongLog(int count)
{
    QList<TQso> qsos;
    qsos.reserve(count);
    for (int i = 0; i < count; ++i) {
        TQso q;
        q.DT = EncodeDateTime(2024, 11, 23, 0, 0) + i / 1440.0;
        q.FREQ = 14025;
        q.MODE = 1;
        q.CALS = LongLogCall(i);
        q.TXNR = QStringLiteral("599 16");
        q.RXNR = QStringLiteral("599 %1").arg(i % 40 + 1);
        q.SCORE = 1;
        qsos << q;
    }
    return qsos;
}

// More QSOs than the network's position 65535 ("the last", "append") could address.
constexpr int BeyondWireMarker = 70000;
