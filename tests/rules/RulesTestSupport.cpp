/*
 * Prepares rules tests on a small set of reference data instead of the real files. A station's
 * database is filled with a few countries, prefixes and oblasts, its call lookup is reloaded from
 * them, and its rules holder reads contests from the fixture folder. Load stores the contest file,
 * id and extra settings, then asks the holder to load the contest. RulesQso builds QSOs with a
 * frequency and mode, and the Describe overloads turn conditions and multiplier items into short
 * text that tests compare.
 */
#include "RulesTestSupport.h"

#include <QStringList>

QString RulesFixtureFolder()
{
    return QStringLiteral(RULES_FIXTURE_DIR "/");
}

void FillReferenceTables(TDatabase &database)
{
    // The four tables are emptied first, so the rows below are the only ones and their ids cannot
    // clash with earlier rows.
    database.Exec("DELETE FROM DXCC");
    database.Exec("DELETE FROM PREF");
    database.Exec("DELETE FROM CTY_RUS");
    database.Exec("DELETE FROM CTY_RUSPREF");
    struct Entity
    {
        int id;
        const char *name, *prefix;
        int cq, itu;
        const char *cont;
    };
    // Each entity's id is the key that the PREF rows refer to through pDxcc.
    const Entity entities[] = {
        {1, "European Russia", "UA", 16, 29, "EU"}, {2, "Asiatic Russia", "UA9", 17, 30, "AS"},
        {3, "Kaliningrad", "UA2", 15, 29, "EU"},    {4, "Germany", "DL", 14, 28, "EU"},
        {5, "United States", "K", 5, 8, "NA"},      {6, "Bahrain", "A9", 21, 39, "AS"},
        {7, "Ukraine", "UR", 16, 29, "EU"},
    };
    for (const Entity &e : entities)
        database.Exec("INSERT INTO DXCC (dId,dDxcc,dCountry,dCQ,dITU,dCont) "
                      "VALUES(:ID,:NAME,:PREFIX,:CQ,:ITU,:CONT)",
                      {{"ID", e.id},
                       {"NAME", e.name},
                       {"PREFIX", e.prefix},
                       {"CQ", e.cq},
                       {"ITU", e.itu},
                       {"CONT", e.cont}});
    struct Entry
    {
        int dxcc;
        const char *text;
        int cq, itu;
    };
    // A prefix row may carry zones that differ from its entity. UA0 belongs to entity 2 yet has CQ
    // 19 and ITU 32, while entity 2 has 17 and 30.
    const Entry entries[] = {
        {1, "UA", 16, 29},  {1, "RA", 16, 29},  {1, "RK", 16, 29}, {2, "UA9", 17, 30},
        {2, "UA0", 19, 32}, {3, "UA2", 15, 29}, {4, "DL", 14, 28}, {5, "K", 5, 8},
        {6, "A9", 21, 39},  {7, "UR", 16, 29},
    };
    for (const Entry &e : entries)
        database.Exec("INSERT INTO PREF (pDxcc,pPref,pCQ,pITU) VALUES(:D,:P,:CQ,:ITU)",
                      {{"D", e.dxcc}, {"P", e.text}, {"CQ", e.cq}, {"ITU", e.itu}});
    struct Oblast
    {
        int id;
        const char *name, *state;
        int cq, itu;
        const char *cont;
    };
    const Oblast oblasts[] = {
        {1, "Moscow", "MO", 16, 29, "EU"},
        {2, "Moscow oblast", "MD", 16, 29, "EU"},
        {3, "Chelyabinsk", "CB", 17, 30, "AS"},
        {4, "Kaliningrad", "KA", 15, 29, "EU"},
    };
    for (const Oblast &o : oblasts)
        database.Exec("INSERT INTO CTY_RUS (rId,rObl,rState,rCQ,rITU,rCont) "
                      "VALUES(:ID,:NAME,:STATE,:CQ,:ITU,:CONT)",
                      {{"ID", o.id},
                       {"NAME", o.name},
                       {"STATE", o.state},
                       {"CQ", o.cq},
                       {"ITU", o.itu},
                       {"CONT", o.cont}});
    // Each pair is an oblast id and a prefix. UR5A is tied to oblast 1, although the PREF row for
    // UR points to entity 7.
    const std::pair<int, const char *> oblastEntries[] = {
        {1, "UA3A"}, {1, "RA3A"}, {2, "UA3D"}, {3, "UA9A"}, {4, "UA2F"}, {1, "UR5A"},
    };
    for (const auto &[oblast, text] : oblastEntries)
        database.Exec("INSERT INTO CTY_RUSPREF (rpObl,rpPref) VALUES(:O,:P)",
                      {{"O", oblast}, {"P", text}});
    // Commits the deletes and inserts; the constructor reloads the lookup only after this.
    database.Commit();
}

// lookup is built from the database before FillReferenceTables runs, which is why the body reloads
// it.
TRulesStation::TRulesStation()
    : lookup(*s.database)
    , holder(*s.config, lookup, RulesFixtureFolder())
{
    FillReferenceTables(*s.database);
    lookup.Reload();
}

QString TRulesStation::Load(const QString &file, const QString &id,
                            const QMap<QString, QString> &config)
{
    s.config->ConfigSet("MyFileContest", file);
    s.config->ConfigSet("MyContest", id);
    // The extra settings are written after the file and id, so a config entry with either of those
    // keys overrides them.
    for (auto it = config.begin(); it != config.end(); ++it)
        s.config->ConfigSet(it.key(), it.value());
    return holder.LoadContestRules();
}

TQso RulesQso(const QString &call, int khz, int mode, const QString &rxnr, int minute)
{
    // The sent exchange is fixed. MakeQso sets the call, the minute offset and the received
    // exchange, and the frequency in kHz and the mode are set afterwards.
    TQso qso = MakeQso(call, minute, QStringLiteral("599 001"), rxnr);
    qso.FREQ = khz;
    qso.MODE = quint8(mode);
    return qso;
}

QString Describe(const TIFRules *condition)
{
    // A null condition gives 'none'.
    if (!condition)
        return QStringLiteral("none");
    // The casts are tried top to bottom and the first match wins, so a class derived from an
    // earlier one in the list is reported under the earlier kind. A class outside the list gives
    // '?'.
    const char *kind = dynamic_cast<const TIFBand *>(condition)        ? "band"
                       : dynamic_cast<const TIFMode *>(condition)      ? "mode"
                       : dynamic_cast<const TIFContinent *>(condition) ? "continent"
                       : dynamic_cast<const TIFDXCC *>(condition)      ? "dxcc"
                       : dynamic_cast<const TIFWhere *>(condition)     ? "where"
                       : dynamic_cast<const TIFRxZone *>(condition)    ? "rxzone"
                       : dynamic_cast<const TIFSuffix *>(condition)    ? "suffix"
                       : dynamic_cast<const TIFRxList *>(condition)    ? "rxlist"
                       : dynamic_cast<const TIFRxForm *>(condition)    ? "rxform"
                                                                       : "?";
    // '!' appears only when Negated() is true; a plain band condition with value 160M reads
    // 'band:160M'.
    return QStringLiteral("%1:%2%3").arg(QLatin1String(kind), condition->Negated() ? "!" : "",
                                         condition->Value());
}

QString Describe(const TConditions &conditions)
{
    QStringList parts;
    // An empty set of conditions gives an empty string.
    for (const TCondition &c : conditions)
        parts << Describe(c.get());
    return parts.join(' ');
}

QString Describe(const TMultiItem &item)
{
    const TMultiItem *p = &item;
    // Same first-match rule as for conditions: the earliest cast that succeeds names the kind, and
    // '?' covers the rest.
    const char *kind = dynamic_cast<const TMultiItemNewCall *>(p)   ? "NEWCALL"
                       : dynamic_cast<const TMultiItemRxNr1 *>(p)   ? "RXNR1"
                       : dynamic_cast<const TMultiItemRxNr2 *>(p)   ? "RXNR2"
                       : dynamic_cast<const TMultiItemNewDXCC *>(p) ? "DXCC"
                       : dynamic_cast<const TMultiItemRussian *>(p) ? "RUSSIAN"
                       : dynamic_cast<const TMultiItemWPX *>(p)     ? "PREFIX"
                       : dynamic_cast<const TMultiItemCQ *>(p)      ? "CQ"
                       : dynamic_cast<const TMultiItemITU *>(p)     ? "ITU"
                       : dynamic_cast<const TMultiItemCUPRF *>(p)   ? "CUPRF"
                                                                    : "?";
    // Kind and score always come first. Conditions, list name and the wae marker follow only when
    // present, in that order; a DXCC item of score 1 with no conditions or list and WaeAsDxcc true
    // gives 'DXCC 1 wae=no'.
    QStringList parts{QLatin1String(kind), QString::number(item.Score())};
    if (!item.Conditions().empty())
        parts << Describe(item.Conditions());
    if (!item.ListName().isEmpty())
        parts << QStringLiteral("list=") + item.ListName();
    if (const auto *dxcc = dynamic_cast<const TMultiItemNewDXCC *>(p); dxcc && dxcc->WaeAsDxcc())
        parts << QStringLiteral("wae=no");
    return parts.join(' ');
}
