/*
 * Tests the program's language setting. A choice (System, Russian or English) and a locale give a
 * language code. The choice is read from and stored under Language in the PROGRAM section of the
 * INI file. TTranslations installs the catalogs for a code while it lives and removes them when
 * destroyed. Each test builds its own INI file in a temporary folder, so tests share no state.
 */
#include "IniStore.h"
#include "Language.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QTest>

// Registered so TLanguageChoice can be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(TLanguageChoice)

class TestLanguage : public QObject
{
    Q_OBJECT

private slots:
    // Under System, only Russian locales give "ru", whatever the country (ru_UA too); every other
    // locale, the C locale included, gives "en". An explicit choice ignores the locale.
    void languageOfAChoice_data()
    {
        QTest::addColumn<TLanguageChoice>("choice");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("language");
        QTest::newRow("system, Russia") << TLanguageChoice::System << "ru_RU"
                                        << "ru";
        QTest::newRow("system, Russian in Ukraine") << TLanguageChoice::System << "ru_UA"
                                                    << "ru";
        QTest::newRow("system, US") << TLanguageChoice::System << "en_US"
                                    << "en";
        QTest::newRow("system, German") << TLanguageChoice::System << "de_DE"
                                        << "en";
        QTest::newRow("system, Ukrainian") << TLanguageChoice::System << "uk_UA"
                                           << "en";
        QTest::newRow("system, C locale") << TLanguageChoice::System << "C"
                                          << "en";
        QTest::newRow("Russian on an English system") << TLanguageChoice::Russian << "en_US"
                                                      << "ru";
        QTest::newRow("English on a Russian system") << TLanguageChoice::English << "ru_RU"
                                                     << "en";
    }

    void languageOfAChoice()
    {
        QFETCH(TLanguageChoice, choice);
        QFETCH(QString, locale);
        QFETCH(QString, language);
        QCOMPARE(Language::Code(choice, QLocale(locale)), language);
    }

    void choiceIsKeptInTheIniFile_data()
    {
        QTest::addColumn<QString>("stored"); // as the INI file holds it; empty: no entry
        QTest::addColumn<TLanguageChoice>("choice");
        QTest::newRow("nothing stored") << "" << TLanguageChoice::System;
        QTest::newRow("system") << "system" << TLanguageChoice::System;
        QTest::newRow("Russian") << "ru" << TLanguageChoice::Russian;
        QTest::newRow("English") << "en" << TLanguageChoice::English;
        // A hand-edited value is expected to be read with its spaces trimmed and its case ignored:
        // " EN " gives English.
        QTest::newRow("written by hand") << " EN " << TLanguageChoice::English;
        // A code with no catalog of its own is expected to read as System, the same as no entry.
        QTest::newRow("a language without catalog") << "de" << TLanguageChoice::System;
    }

    void choiceIsKeptInTheIniFile()
    {
        QFETCH(QString, stored);
        QFETCH(TLanguageChoice, choice);
        QTemporaryDir dir;
        const QString file = dir.filePath("kordvex.ini");
        // For an empty value no file is written at all, so ReadChoice works on a missing file.
        if (!stored.isEmpty()) {
            QFile ini(file);
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write("[PROGRAM]\nLanguage=" + stored.toUtf8() + "\n");
        }
        QCOMPARE(Language::ReadChoice(TIniStore(file)), choice);
    }

    void storedChoiceIsReadBack_data()
    {
        QTest::addColumn<TLanguageChoice>("choice");
        QTest::newRow("system") << TLanguageChoice::System;
        QTest::newRow("Russian") << TLanguageChoice::Russian;
        QTest::newRow("English") << TLanguageChoice::English;
    }

    // Stored by one run, read by the next start (another INI object on the same file).
    void storedChoiceIsReadBack()
    {
        QFETCH(TLanguageChoice, choice);
        QTemporaryDir dir;
        const QString file = dir.filePath("kordvex.ini");
        {
            // This object is gone at the end of the block, so the read below goes through a
            // separate TIniStore opened on the file afterwards.
            TIniStore ini(file);
            // The first store writes a choice different from the one under test, so the second
            // store must replace an existing entry. For Russian, English is stored first and then
            // Russian.
            Language::StoreChoice(ini, choice == TLanguageChoice::English
                                           ? TLanguageChoice::Russian
                                           : TLanguageChoice::English);
            Language::StoreChoice(ini, choice);
        }
        QCOMPARE(Language::ReadChoice(TIniStore(file)), choice);
    }

    // The catalogs of the chosen language go in while the object lives, and come out with it.
    void englishCatalogsTranslateWhileInstalled()
    {
        // The source text is Russian. Once the catalogs are removed, translate returns it
        // unchanged.
        const QString source = QStringLiteral("Настройка программы");
        {
            const TTranslations english(QStringLiteral("en"));
            QVERIFY2(english.Loaded().contains(QStringLiteral("kordvex_ui_en.qm")),
                     qPrintable(english.Loaded().join(' ')));
            QCOMPARE(QCoreApplication::translate("TSetupForm", "Настройка программы"),
                     QStringLiteral("Program settings"));
            // Every catalog loaded for English ends in _en.qm, so no catalog of another language
            // is loaded with them.
            for (const QString &loaded : english.Loaded())
                QVERIFY2(loaded.endsWith(QLatin1String("_en.qm")), qPrintable(loaded));
        }
        QCOMPARE(QCoreApplication::translate("TSetupForm", "Настройка программы"), source);
    }

    // Russian is the language of the source texts: no catalog of ours, but Qt's own Russian one
    // for Qt's dialogs where the system has it.
    void russianTakesOnlyQtsCatalog()
    {
        const TTranslations russian(QStringLiteral("ru"));
        QStringList expected;
        const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        // Only the Qt catalogs that exist in Qt's translations folder are expected, so the test
        // holds either way. Their order must match the order of Loaded().
        for (const char *name : {"qtbase_ru.qm", "qtserialport_ru.qm"})
            if (QFile::exists(qtFolder + QLatin1Char('/') + QLatin1String(name)))
                expected << QLatin1String(name);
        QCOMPARE(russian.Loaded(), expected);
    }

    // The whole road of a start: the INI file's choice picks the catalog, whatever the system.
    void startFollowsTheStoredChoice()
    {
        QTemporaryDir dir;
        TIniStore ini(dir.filePath("kordvex.ini"));
        Language::StoreChoice(ini, TLanguageChoice::English);
        // Under System, ru_RU would give "ru", so an English translation here shows that the
        // stored choice wins. The object must stay alive until the translate call below.
        const TTranslations chosen(Language::Code(Language::ReadChoice(ini), QLocale("ru_RU")));
        QCOMPARE(QCoreApplication::translate("TMainForm", "Выход"), QStringLiteral("Exit"));
    }
};

QTEST_MAIN(TestLanguage)
#include "tst_language.moc"
