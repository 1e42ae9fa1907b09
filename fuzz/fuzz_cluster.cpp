// Bytes from a DX cluster, as a socket may deliver them: telnet commands taken out, the stream cut
// into lines, each line read as a spot. Whatever arrives, the lines do not depend on how the
// bytes were cut into reads, no line holds a line end, the unfinished line stays bounded, and
// every spot taken has a frequency and a call of letters, digits and "/".
//
// The input: a byte that chooses where the reads are cut, then the bytes.

#include "ClusterLines.h"
#include "FuzzSupport.h"

#include <QRegularExpression>

namespace {

QStringList Lines(const QByteArray &bytes, size_t piece, QString &pending)
{
    TTelnetLines reader;
    QStringList lines;
    for (qsizetype at = 0; at < bytes.size(); at += qsizetype(piece))
        lines << reader.Take(bytes.mid(at, qsizetype(piece)));
    pending = reader.Pending();
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    QString pendingWhole, pendingCut;
    const QStringList whole = Lines(bytes, std::max<size_t>(bytes.size(), 1), pendingWhole);
    const QStringList cut = Lines(bytes, 1 + data[0] % 7, pendingCut);
    FUZZ_REQUIRE(whole == cut);
    FUZZ_REQUIRE(pendingWhole == pendingCut);
    FUZZ_REQUIRE(pendingWhole.size() < TTelnetLines::MaxLine);
    static const QRegularExpression call(QStringLiteral("^[A-Z0-9/]{3,16}$"));
    for (const QString &line : whole) {
        FUZZ_REQUIRE(!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n')));
        if (!IsSpotLine(line))
            continue;
        if (const auto spot = ParseSpotLine(line)) {
            FUZZ_REQUIRE(spot->freq > 0);
            FUZZ_REQUIRE(call.match(spot->call).hasMatch());
        }
    }
    return 0;
}
