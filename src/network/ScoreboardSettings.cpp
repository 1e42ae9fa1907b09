/*
 * Turns the scoreboard and score page keys of the configuration into TScoreboardSettings and back,
 * and checks a typed list of scoreboard addresses. Read falls back to a default for every value it
 * does not accept, and Values writes each field under the same key that Read takes it from.
 */
#include "ScoreboardSettings.h"

#include "ConfigStore.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

// Exact match only: a stored value that differs from every choice, even by case or a blank, takes
// the fallback.
QString Choice(const TConfigStore &config, const char *key, const QStringList &choices,
               const QString &fallback)
{
    const QString value = config.ConfigText(QLatin1String(key));
    return choices.contains(value) ? value : fallback;
}

bool Flag(const TConfigStore &config, const char *key)
{
    // Only "1" is on; absent, "0", "-1" or any other text is off.
    return config.ConfigText(QLatin1String(key)) == QLatin1String("1");
}

QString FlagText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

TScoreboardSettings TScoreboardSettings::Read(const TConfigStore &config)
{
    TScoreboardSettings s;
    const TScoreboardClass defaults;
    s.postOn = Flag(config, "ScoreboardOn");
    s.urls = config.ConfigText(QStringLiteral("ScoreboardUrl"));
    s.user = config.ConfigText(QStringLiteral("ScoreboardUser"));
    s.password = config.ConfigText(QStringLiteral("ScoreboardPass"));
    s.category.ops = Choice(config, "ScoreboardOps", TScoreboardClass::OpsChoices(), defaults.ops);
    s.category.mode =
        Choice(config, "ScoreboardMode", TScoreboardClass::ModeChoices(), defaults.mode);
    s.category.power =
        Choice(config, "ScoreboardPower", TScoreboardClass::PowerChoices(), defaults.power);
    s.category.bands =
        Choice(config, "ScoreboardBands", TScoreboardClass::BandsChoices(), defaults.bands);
    s.category.transmitter = Choice(config, "ScoreboardTransmitter",
                                    TScoreboardClass::TransmitterChoices(), defaults.transmitter);
    s.category.assisted = Choice(config, "ScoreboardAssisted", TScoreboardClass::AssistedChoices(),
                                 defaults.assisted);
    // ok is reused for the port below.
    bool ok = false;
    const int minutes = config.ConfigText(QStringLiteral("ScoreboardMinutes")).toInt(&ok, 10);
    // "5" gives 5, "0" gives MinMinutes (1), and an absent or unreadable value gives
    // DefaultMinutes (2).
    s.minutes = ok ? qMax(minutes, MinMinutes) : DefaultMinutes;

    s.pageOn = Flag(config, "ScorePageOn");
    const uint port = config.ConfigText(QStringLiteral("ScorePagePort")).toUInt(&ok, 10);
    // "0", "70000" or non-numeric text give DefaultPagePort (8073).
    s.pagePort = ok && port > 0 && port <= 65535 ? quint16(port) : DefaultPagePort;
    s.pageOpen = Flag(config, "ScorePageOpen");
    return s;
}

QList<std::pair<QString, QString>> TScoreboardSettings::Values() const
{
    // The interval is stored at the floor at least, so Read gives back the same number; the
    // password is written as it stands.
    return {
        {QStringLiteral("ScoreboardOn"), FlagText(postOn)},
        {QStringLiteral("ScoreboardUrl"), urls},
        {QStringLiteral("ScoreboardUser"), user},
        {QStringLiteral("ScoreboardPass"), password},
        {QStringLiteral("ScoreboardOps"), category.ops},
        {QStringLiteral("ScoreboardMode"), category.mode},
        {QStringLiteral("ScoreboardPower"), category.power},
        {QStringLiteral("ScoreboardBands"), category.bands},
        {QStringLiteral("ScoreboardTransmitter"), category.transmitter},
        {QStringLiteral("ScoreboardAssisted"), category.assisted},
        {QStringLiteral("ScoreboardMinutes"), QString::number(qMax(minutes, MinMinutes))},
        {QStringLiteral("ScorePageOn"), FlagText(pageOn)},
        {QStringLiteral("ScorePagePort"), QString::number(pagePort)},
        {QStringLiteral("ScorePageOpen"), FlagText(pageOpen)},
    };
}

std::optional<QList<QUrl>> ScoreboardUrls(const QString &text, QString *error)
{
    // Addresses may be separated by blanks, new lines, commas or semicolons; a run of them counts
    // as one and empty parts are dropped, so blank text gives an empty list, not nullopt.
    static const QRegularExpression separators(QStringLiteral("[\\s,;]+"));
    QList<QUrl> urls;
    for (const QString &part : text.split(separators, Qt::SkipEmptyParts)) {
        // Strict mode makes a malformed address invalid instead of having it repaired.
        const QUrl url(part, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        QString problem;
        if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
            problem = QCoreApplication::translate("TScoreboardSettings",
                                                  "нужен адрес http:// или https://");
        else if (url.host().isEmpty())
            problem = QCoreApplication::translate("TScoreboardSettings", "в адресе нет сервера");
        else if (!url.userInfo().isEmpty())
            problem = QCoreApplication::translate(
                "TScoreboardSettings", "имя и пароль указываются в своих полях, не в адресе");
        if (!problem.isEmpty()) {
            // The first bad address ends the check, and its number is its place in the list
            // counting from 1: every earlier one passed, so it equals urls.size() + 1.
            if (error)
                // The address itself is left out: it may hold a password.
                *error = QCoreApplication::translate("TScoreboardSettings", "Адрес табло №%1: %2")
                             .arg(urls.size() + 1)
                             .arg(problem);
            return std::nullopt;
        }
        urls << url;
    }
    return urls;
}
