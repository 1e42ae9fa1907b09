#pragma once

// What the fuzz targets share: the checks of what must hold, the text of an input, and a station
// (database, reference tables, call lookup) in a scratch folder for the targets that need one.

#include "CallLookup.h"
#include "Database.h"
#include "Prompts.h"

#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

// A property that must hold for every input: a failure is a finding, like a crash.
#define FUZZ_REQUIRE(condition)                                                                    \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "property failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

// The input as text, read as UTF-8 the way the program reads files and sockets.
QString FuzzText(const uint8_t *data, size_t size);

// Lines as the program's readers split them (CR LF, CR or LF).
QStringList FuzzLines(const QString &text);

// Answers every question with Cancel and shows nothing.
class TQuietPrompts : public TPrompts
{
public:
    void Inform(const QString &) override {}
    bool ConfirmOkCancel(Kind, const QString &, Default) override { return false; }
    bool ConfirmYesCancel(Kind, const QString &, Default) override { return false; }
    bool ConfirmYesNo(Kind, const QString &, Default) override { return false; }
    std::optional<QString> AskText(const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    QString ChooseOpenFile(const QString &, const QString &) override { return {}; }
};

// A station in a scratch folder of its own (in memory where the system offers it), made once per
// fuzzing process: the database with its schema, and, when asked for, the real country file and the
// oblast file loaded and a call lookup on them.
struct TFuzzStation
{
    static TFuzzStation &Get(bool referenceFiles);

    QString folder; // ends with a separator
    TQuietPrompts prompts;
    std::unique_ptr<TDatabase> database;
    std::unique_ptr<TCallLookup> lookup;

    // A scratch file of the station with these bytes; its path.
    QString WriteFile(const QString &name, const uint8_t *data, size_t size) const;
};
