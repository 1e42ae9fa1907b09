#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QTranslator;
class TIniStore;

// The language of the program's texts. The source texts are Russian; English comes from the
// catalogs built into the program. The choice belongs to the operator's machine, not to a log, so
// it is kept in the INI file beside the window places.
enum class TLanguageChoice { System, Russian, English };

namespace Language {

// The language the program speaks for a choice: "ru" or "en". The system's choice follows the
// system locale: Russian for a Russian locale, English for every other.
QString Code(TLanguageChoice choice, const QLocale &system = QLocale::system());

TLanguageChoice ReadChoice(const TIniStore &ini);
void StoreChoice(TIniStore &ini, TLanguageChoice choice);

} // namespace Language

// Puts the catalogs of one language into the application for as long as it lives: every catalog
// built into the program for that language (":/i18n/<library>_<code>.qm") and Qt's own, so that
// Qt's dialogs speak the same language. Russian, the language of the source texts, has no catalog
// of ours. Created before the first window, as a widget takes its texts when it is made.
class TTranslations
{
public:
    explicit TTranslations(const QString &code);
    ~TTranslations();
    TTranslations(const TTranslations &) = delete;
    TTranslations &operator=(const TTranslations &) = delete;

    // The catalogs put in, by file name ("kordvex_ui_en.qm", "qtbase_en.qm").
    QStringList Loaded() const { return m_loaded; }

private:
    void Install(const QString &fileName, const QString &folder);

    std::vector<std::unique_ptr<QTranslator>> m_translators;
    QStringList m_loaded;
};
