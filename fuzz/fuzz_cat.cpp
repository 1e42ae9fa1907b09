// Transceiver answers as they come off a serial line, noise included: the CI-V and Kenwood parsers
// read any bytes; what they read is a frequency the link can set again byte for byte (CI-V) and a
// mode the log knows.
//
// The input: a byte choosing the transceiver, then the answer.

#include "CatProtocol.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const TTrxRecord &trx = TrxList()[data[0] % TrxList().size()];
    const QByteArray answer(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    if (const std::optional<int> frequency = ParseIcomFrequency(answer, trx.address)) {
        FUZZ_REQUIRE(*frequency >= 0 && *frequency <= 999999);
        // The same BCD bytes go out when the link sets this frequency.
        const QByteArray frame = IcomSetFrequencyFrame(trx.address, *frequency);
        FUZZ_REQUIRE(frame.mid(6, 3) == answer.mid(6, 3));
    }
    if (const std::optional<int> mode = ParseIcomMode(answer, trx.address))
        FUZZ_REQUIRE(*mode >= 0 && *mode <= 5);
    FUZZ_REQUIRE(ParseKenwoodFrequency(answer) >= 0);
    const int mode = ParseKenwoodMode(answer);
    FUZZ_REQUIRE(mode >= 0 && mode <= 5);
    return 0;
}
