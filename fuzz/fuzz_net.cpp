// Bytes from another station of the team, as a socket may deliver them: taken apart into messages,
// each handled as the station handles it (the log changed through the log book, scored by the
// station's rules). Whatever arrives, every message taken out is whole, the answer is one the
// protocol knows or nothing, and the log stays contiguous, with the checksum the station shows
// equal to the sum over the stored QSOs.
//
// The input: a byte whose bits choose whether a log is being received and how the rest is cut
// into pieces, then the bytes.

#include "ConfigStore.h"
#include "FuzzSupport.h"
#include "LogBook.h"
#include "LogStore.h"
#include "NetHandler.h"
#include "NetProtocol.h"
#include "NetSync.h"
#include "RulesHolder.h"

namespace {

struct TNetFuzzStation
{
    TNetFuzzStation()
        : station(TFuzzStation::Get(true))
        , config(*station.database)
        , log(*station.database)
        , rules(config, *station.lookup, QStringLiteral(KORDVEX_SOURCE_DATA "/"))
        , book(*station.database, log, rules)
        , handler(book, sync)
    {
        config.ConfigSet(QStringLiteral("MyFileContest"), QStringLiteral("cq.xml"));
        config.ConfigSet(QStringLiteral("MyContest"), QStringLiteral("CQ-WW-CW"));
        config.ConfigSet(QStringLiteral("MyCall"), QStringLiteral("RA3DX"));
        config.ConfigSet(QStringLiteral("MyConstanta"), QStringLiteral("16"));
        rules.LoadContestRules();
        book.Load();
    }

    TFuzzStation &station;
    TConfigStore config;
    TLogStore log;
    TRulesHolder rules;
    TLogBook book;
    TNetSync sync;
    TNetHandler handler;
};

bool KnownAnswer(const QString &answer)
{
    if (answer.isEmpty() || answer == QLatin1String("!"))
        return true;
    for (const char *start :
         {"#OK[ADD]", "OK[DEL]", "OK[EDIT]", "OK[INS]", "*OK[EHLO]", "*ERRCRC[EHLO]", "*QSO["})
        if (answer.startsWith(QLatin1String(start)))
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static TNetFuzzStation s;
    if (size < 1)
        return 0;
    if (s.book.Count() > 40)
        s.book.Erase();
    if (bool(data[0] & 1) != s.sync.Receiving()) {
        if (data[0] & 1)
            s.sync.StartReception(0);
        else
            s.sync.EndReception();
    }
    const size_t piece = 1 + (data[0] >> 1);
    TNetFramer framer;
    for (size_t at = 1; at < size; at += piece) {
        framer.Append(QByteArray(reinterpret_cast<const char *>(data + at),
                                 qsizetype(std::min(piece, size - at))));
        while (const std::optional<QByteArray> message = framer.Next()) {
            FUZZ_REQUIRE(message->endsWith(';'));
            const qsizetype open = message->indexOf('[');
            FUZZ_REQUIRE(open >= 0 && message->indexOf(']', open) > open);
            const QString answer = s.handler.HandleNetMessage(QString::fromUtf8(*message));
            FUZZ_REQUIRE(KnownAnswer(answer));
            FUZZ_REQUIRE(s.book.Count() == s.log.QsoCount());
            FUZZ_REQUIRE(s.book.Checksum() == s.log.LogChecksum());
        }
    }
    return 0;
}
