/*
 * Reads and writes the Enter settings under their configuration keys, and decides from the mode,
 * the run or S&P state and the boxes which message keys Enter sends. Messages also uses
 * m_sentCall, set by CallSent and cleared by QsoDone, to resend the call after it was corrected.
 */
#include "EnterSends.h"

#include "ConfigStore.h"

#include <array>
#include <optional>

namespace {

const char *const OnCwKey = "EsmCw";
const char *const OnPhoneKey = "EsmSsb";
const char *const KeyNames[] = {"EsmKeyCq",     "EsmKeyExchange", "EsmKeyTu",
                                "EsmKeyMyCall", "EsmKeyHisCall",  "EsmKeyAgain"};

// Same order as KeyNames, so index k pairs a key name with its field in Load and Values.
std::array<int *, 6> KeysOf(TEnterSendsSettings &s)
{
    return {&s.cq, &s.exchange, &s.tu, &s.myCall, &s.hisCall, &s.again};
}

QString Truth(bool on)
{
    return on ? QStringLiteral("-1") : QStringLiteral("0");
}

} // namespace

TEnterSendsSettings TEnterSendsSettings::Load(const TConfigStore &config)
{
    TEnterSendsSettings s;
    auto number = [&](const char *key) -> std::optional<int> {
        bool ok = false;
        // Any nonzero number turns a mode on, so "1" works like "-1".
        const int value = config.ConfigText(QLatin1String(key)).trimmed().toInt(&ok);
        return ok ? std::optional<int>(value) : std::nullopt;
    };
    if (const auto on = number(OnCwKey))
        s.onCw = *on != 0;
    if (const auto on = number(OnPhoneKey))
        s.onPhone = *on != 0;
    const auto keys = KeysOf(s);
    // A key number outside 1..LastKey keeps its default, as an unreadable one does.
    for (size_t k = 0; k < keys.size(); ++k)
        if (const auto key = number(KeyNames[k]); key && *key >= 1 && *key <= LastKey)
            *keys[k] = *key;
    return s;
}

QList<std::pair<QString, QString>> TEnterSendsSettings::Values() const
{
    // A copy because KeysOf takes a non-const object.
    TEnterSendsSettings copy = *this;
    QList<std::pair<QString, QString>> values{{QLatin1String(OnCwKey), Truth(onCw)},
                                              {QLatin1String(OnPhoneKey), Truth(onPhone)}};
    const auto keys = KeysOf(copy);
    for (size_t k = 0; k < keys.size(); ++k)
        values.append({QLatin1String(KeyNames[k]), QString::number(*keys[k])});
    return values;
}

bool TEnterSends::On(int mode) const
{
    switch (mode) {
    case 1: // CW
        return m_settings.onCw;
    case 0: // SSB
    case 2: // FM
    case 5: // AM
        return m_settings.onPhone;
    default:
        return false;
    }
}

QList<int> TEnterSends::Messages(const TEnterSituation &situation) const
{
    const TEnterSendsSettings &s = m_settings;
    if (!situation.inExchangeBox) {
        if (situation.call.isEmpty())
            return m_run ? QList<int>{s.cq} : QList<int>{};
        return {m_run ? s.exchange : s.myCall};
    }
    // Without a call Enter in the exchange box does nothing at all.
    if (situation.call.isEmpty())
        return {};
    if (!situation.exchangeComplete)
        return {s.again};
    if (!m_run)
        return {s.exchange};
    // If the call went out as one call and the box now holds another, the corrected call goes
    // first, then TU; with the defaults that is keys 5 and 3.
    if (!m_sentCall.isEmpty() && m_sentCall != situation.call)
        return {s.hisCall, s.tu};
    return {s.tu};
}
