#include "Language.h"

#include "IniStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

const QString Section = QStringLiteral("PROGRAM");
const QString Key = QStringLiteral("Language");
const QString CatalogFolder = QStringLiteral(":/i18n");

} // namespace

namespace Language {

QString Code(TLanguageChoice choice, const QLocale &system)
{
    switch (choice) {
    case TLanguageChoice::Russian:
        return QStringLiteral("ru");
    case TLanguageChoice::English:
        return QStringLiteral("en");
    case TLanguageChoice::System:
        break;
    }
    // The language of the texts (LANGUAGE, LC_MESSAGES), not of the numbers or dates.
    const QStringList languages = system.uiLanguages();
    const QLocale texts = languages.isEmpty() ? system : QLocale(languages.first());
    return texts.language() == QLocale::Russian ? QStringLiteral("ru") : QStringLiteral("en");
}

TLanguageChoice ReadChoice(const TIniStore &ini)
{
    const QString stored = ini.Value(Section, Key).toString().trimmed().toLower();
    if (stored == QLatin1String("ru"))
        return TLanguageChoice::Russian;
    if (stored == QLatin1String("en"))
        return TLanguageChoice::English;
    return TLanguageChoice::System; // nothing stored, or a value of no known language
}

void StoreChoice(TIniStore &ini, TLanguageChoice choice)
{
    const QString value = choice == TLanguageChoice::Russian   ? QStringLiteral("ru")
                          : choice == TLanguageChoice::English ? QStringLiteral("en")
                                                               : QStringLiteral("system");
    ini.SetValue(Section, Key, value);
    ini.Sync();
}

} // namespace Language

TTranslations::TTranslations(const QString &code)
{
    if (code != QLatin1String("ru")) {
        const QStringList ours =
            QDir(CatalogFolder)
                .entryList({QStringLiteral("*_%1.qm").arg(code)}, QDir::Files, QDir::Name);
        for (const QString &fileName : ours)
            Install(fileName, CatalogFolder);
    }
    const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    Install(QStringLiteral("qtbase_%1.qm").arg(code), qtFolder);
    Install(QStringLiteral("qtserialport_%1.qm").arg(code), qtFolder);
}

TTranslations::~TTranslations()
{
    for (const std::unique_ptr<QTranslator> &translator : m_translators)
        QCoreApplication::removeTranslator(translator.get());
}

void TTranslations::Install(const QString &fileName, const QString &folder)
{
    auto translator = std::make_unique<QTranslator>();
    // A catalog that is missing (Qt's translations not installed) leaves those texts as they are.
    if (!translator->load(fileName, folder) ||
        !QCoreApplication::installTranslator(translator.get()))
        return;
    m_loaded << fileName;
    m_translators.push_back(std::move(translator));
}
