/*
 * Sets up a test station that works whole contests: a call lookup over a database already loaded
 * with the country and oblast files, a rules holder reading contest files from the shipped folder
 * or the station's data folder, and a log book over the database and log. The members must be
 * built in declaration order, because each one needs the one before it. A test stores settings and
 * loads a contest with Load, then logs QSOs with Log. It can also replay a golden log with
 * LogGolden, which uses ReadGoldenLog to turn the golden log's text lines into a contest, settings
 * and QSOs.
 */
#include "ContestStation.h"

#include "Bands.h"
#include "ReferenceFiles.h"
#include "Text.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

namespace {

// Returns the same database so that lookup's initialiser can load the reference files into it
// before TCallLookup is built. The country file comes from a build-time path and the oblast file
// from the shipped contest folder.
TDatabase &WithReferenceFiles(TDatabase &database)
{
    LoadCountryFile(database.Connection(), QStringLiteral(KORDVEX_COUNTRY_FILE));
    LoadOblastFile(database.Connection(), ContestFolder() + OblastFileName);
    return database;
}

} // namespace

QString ContestFolder()
{
    return QStringLiteral(CONTEST_DIR "/");
}

// Initialisers run in declaration order (s, lookup, holder, book), and each one uses the members
// built before it.
TContestStation::TContestStation(TContestFiles files)
    : lookup(WithReferenceFiles(*s.database))
    , holder(*s.config, lookup,
             files == TContestFiles::Shipped ? ContestFolder() : s.folders.dataFolder)
    , book(*s.database, *s.log, holder)
{
    book.Load();
}

bool TContestStation::WriteContestFile(const QString &name, const QByteArray &xml)
{
    QFile file(s.folders.dataFolder + name);
    // Succeeds only when the file opens and every byte is written, so a short write returns false.
    // For QFile, WriteOnly truncates an existing file of that name.
    return file.open(QIODevice::WriteOnly) && file.write(xml) == xml.size();
}

QString TContestStation::Load(const QString &file, const QString &id,
                              const QMap<QString, QString> &config)
{
    s.config->ConfigSet(QStringLiteral("MyFileContest"), file);
    s.config->ConfigSet(QStringLiteral("MyContest"), id);
    // The extra settings are stored after the file and id, so a config entry with either of those
    // keys wins over them.
    for (auto it = config.cbegin(); it != config.cend(); ++it)
        s.config->ConfigSet(it.key(), it.value());
    // An empty report means the contest loaded; LogGolden treats any other text as fatal.
    return holder.LoadContestRules();
}

TQso TContestStation::Log(TQso qso)
{
    // RXNR is replaced by the rules' formatted form before the append, so the store holds the
    // normalised exchange rather than the typed one.
    qso.RXNR = Rules().FormatRxNr(qso);
    book.Append(qso);
    // Reads back the row under LastGuid instead of returning qso, so the caller sees the fields
    // the book filled in.
    return s.log->SelectQso(LastGuid);
}

TGoldenLog ReadGoldenLog(const QString &name)
{
    QFile file(QStringLiteral(GOLDEN_DIR "/") + name);
    // qFatal ends the whole test run, so an unreadable golden file stops at once instead of giving
    // an empty log.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("cannot read the golden log %s", qPrintable(name));
    TGoldenLog golden;
    // Matches a QSO line after simplification: 'qso:', date and time as two tokens, frequency
    // digits, mode name, call, sent exchange, received exchange, then '=>'. Whatever follows '=>'
    // is ignored.
    static const QRegularExpression qsoLine(
        QStringLiteral(R"(^qso:\s*(\S+ \S+) (\d+) (\S+) (\S+) (\S+) (\S+) =>)"));
    QTextStream in(&file);
    while (!in.atEnd()) {
        // simplified() collapses every run of whitespace to one blank, which the expression's
        // single-space separators rely on.
        const QString line = in.readLine().simplified();
        if (line.startsWith(QLatin1String("contest:"))) {
            // mid(8) drops 'contest:'; the first word is the contest file and the second the id.
            // value() gives an empty string when a word is absent.
            const QStringList f = line.mid(8).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            golden.contestFile = f.value(0);
            golden.contestId = f.value(1);
        } else if (line.startsWith(QLatin1String("config:"))) {
            const QString setting = line.mid(7).trimmed();
            const qsizetype equals = setting.indexOf(QLatin1Char('='));
            // The key is the text before the first '=' and the value the text after it. Without
            // '=', indexOf gives -1, so left(-1) and mid(0) both give the whole setting.
            golden.config.insert(setting.left(equals), setting.mid(equals + 1));
        } else if (const auto m = qsoLine.match(line); m.hasMatch()) {
            // A '-' token stands for an empty exchange field.
            auto text = [](const QString &token) { return token == "-" ? QString() : token; };
            TQso q;
            q.DT = ParseDateTime(m.captured(1), DbDateTimeFormat);
            q.FREQ = m.captured(2).toInt();
            q.MODE = quint8(ModeOfName(m.captured(3)));
            q.CALS = m.captured(4);
            q.TXNR = text(m.captured(5));
            q.RXNR = text(m.captured(6));
            golden.qsos << q;
        }
    }
    return golden;
}

QList<TQso> TContestStation::LogGolden(const QString &name)
{
    const TGoldenLog golden = ReadGoldenLog(name);
    // Erasing first makes the replay start from an empty log, so its results depend only on the
    // golden QSOs.
    book.Erase();
    if (!Load(golden.contestFile, golden.contestId, golden.config).isEmpty())
        qFatal("the contest of %s does not load", qPrintable(name));
    QList<TQso> logged;
    // Each QSO goes through Log in file order, so it is formatted, appended and read back just as
    // a single logged QSO would be.
    for (const TQso &qso : golden.qsos)
        logged << Log(qso);
    return logged;
}

QStringList WorkedValues(const TRules &rules)
{
    QStringList out;
    // Multiplier items come first, then bonus items, each numbered from 0 within its own list. The
    // same number can therefore appear twice, for example '0:DL,UA' for a multiplier and '0:' for
    // a bonus with nothing worked.
    for (const TKXMultiArrList *list : {&rules.Contest().MultiList, &rules.Contest().BonusList})
        for (int i = 0; i < list->Count(); ++i) {
            QStringList values = list->Item(i).WorkedValues().Values();
            // Sorting makes the text independent of the order in which the values were worked.
            values.sort();
            out << QString::number(i) + ':' + values.join(',');
        }
    return out;
}
