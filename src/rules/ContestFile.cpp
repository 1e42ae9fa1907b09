/*
 * Builds a TContestDefinition from a contest XML file. It visits, in document order, every
 * top-level entry whose ID attribute equals the requested id, and sends each child section, by its
 * lower-case name, to a TSectionReader. That reader overwrites or appends fields of a fresh
 * definition. "MY" in condition values becomes the operator's own continent, prefix or zone. The
 * caller's definition is replaced only when the whole load succeeds; an unreadable file or a bad
 * sub-round time returns a message and leaves it untouched. GetTxText and IsMixedMode read the
 * file again, each for one item.
 */
#include "ContestFile.h"

#include "DateTime.h"
#include "Errors.h"
#include "RulesText.h"
#include "XmlTree.h"

#include <QCoreApplication>
#include <QHash>
#include <algorithm>

namespace {

// Used when a multi or bonus section gives BAND="ALL": one item is made for each of these bands.
const QString AllBands = QStringLiteral("160M,80M,40M,20M,15M,10M");

// The attributes of a section with names matched without regard to case, as the section reads
// them: all collected first, a later attribute of the same name winning.
QHash<QString, QString> AttributesByUpperName(const TXmlElement &section)
{
    QHash<QString, QString> result;
    for (const TXmlAttribute &a : section.attributes)
        result.insert(AsciiUpper(a.name), a.value);
    return result;
}

// Replaces the first "MY" by the own continent or prefix.
QString WithOwn(const QString &value, const QString &own)
{
    QString result = value;
    const qsizetype at = result.indexOf(QLatin1String("MY"));
    if (at >= 0)
        result.replace(at, 2, own);
    return result;
}

// Used both as a plain function passed to ReadConditions and as a direct call.
template <typename Kind> TCondition MakeCondition(const QString &value)
{
    return std::make_shared<const Kind>(value);
}

// "08:00", "8:00:30": a time of day; nothing for anything else.
std::optional<TDateTime> TimeOfDay(const QString &text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char(':'));
    if (parts.size() < 2 || parts.size() > 3)
        return std::nullopt;
    int values[3] = {0, 0, 0};
    for (int i = 0; i < parts.size(); ++i) {
        const QString &p = parts[i];
        if (p.isEmpty() || p.size() > 2)
            return std::nullopt;
        for (const QChar c : p)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
        values[i] = p.toInt();
    }
    if (values[0] > 23 || values[1] > 59 || values[2] > 59)
        return std::nullopt;
    return (values[0] * 3600000.0 + values[1] * 60000.0 + values[2] * 1000.0) / 86400000.0;
}

// Holds references to the path, id, own data and target definition, so all four must outlive the
// reader.
class TSectionReader
{
public:
    TSectionReader(const QString &path, const QString &id, const TOwnCountry &own,
                   TContestDefinition &definition)
        : m_path(path)
        , m_id(id)
        , m_own(own)
        , m_d(definition)
    {}

    // Throws TConversionError for an invalid sub-round time.
    void Read(const TXmlElement &section)
    {
        // Section names match without regard to case, and unknown names are ignored.
        const QString name = AsciiLower(section.name);
        if (name == QLatin1String("repeat"))
            ReadRepeat(section);
        else if (name == QLatin1String("time"))
            ReadTime(section);
        else if (name == QLatin1String("txnr"))
            ReadTxNr(section);
        else if (name == QLatin1String("rxnr"))
            ReadRxNr(section);
        else if (name == QLatin1String("score"))
            ReadScore(section);
        else if (name == QLatin1String("multi"))
            ReadMulti(section, m_d.MultiList);
        else if (name == QLatin1String("bonus"))
            ReadMulti(section, m_d.BonusList);
        else if (name == QLatin1String("correct"))
            ReadCorrect(section);
        else if (name == QLatin1String("list"))
            ReadList(section);
        else if (name == QLatin1String("scoreboard"))
            ReadScoreboard(section);
        else if (name == QLatin1String("allow"))
            ReadAllow(section);
        else if (name == QLatin1String("ermak"))
            m_d.ErmakFlag = true;
        else if (name == QLatin1String("work"))
            m_d.WorkModes = section.Attribute(QStringLiteral("mode")).value_or(m_d.WorkModes);
        else if (name == QLatin1String("history"))
            m_d.HistoryColumn =
                section.Attribute(QStringLiteral("column")).value_or(m_d.HistoryColumn).trimmed();
        // cabrilio belongs to the reports.
    }

private:
    // The comparison is with the exact text "yes"; a missing attribute compares unequal. Without
    // band="yes", the RepeatKind already set is kept.
    void ReadRepeat(const TXmlElement &section)
    {
        auto yes = [&](const char *name) {
            return section.Attribute(QLatin1String(name)) == QLatin1String("yes");
        };
        if (!yes("band"))
            return; // mode or time alone mean nothing
        const bool mode = yes("mode"), time = yes("time");
        m_d.RepeatKind = mode && time ? RepeatBandModePodtur
                         : time       ? RepeatBandPodtur
                         : mode       ? RepeatBandMode
                                      : RepeatBand;
    }

    void ReadTime(const TXmlElement &section)
    {
        // A missing slot, or one without "/", keeps whatever value that slot already had.
        for (int n = 1; n <= PodturSlots; ++n) {
            const auto value = section.Attribute(QStringLiteral("p%1").arg(n));
            if (!value)
                continue;
            const qsizetype slash = value->indexOf(QLatin1Char('/'));
            if (slash < 0)
                continue; // a single time leaves the sub-round undefined
            const auto start = TimeOfDay(value->left(slash));
            const auto end = TimeOfDay(value->mid(slash + 1));
            // Throwing here ends the whole load in LoadContestDefinition, so none of the entry is
            // applied.
            if (!start || !end)
                throw TConversionError(
                    QCoreApplication::translate(
                        "TContestFile",
                        "В файле контеста %1 (контест %2) подтур p%3=\"%4\": неверное "
                        "время; нужно чч:мм/чч:мм.")
                        .arg(m_path, m_id)
                        .arg(n)
                        .arg(*value));
            // Attributes p1..pN fill slots 0..N-1.
            m_d.Podturs[size_t(n - 1)] = {*start, *end};
        }
    }

    void ReadTxNr(const TXmlElement &section)
    {
        // tx1..tx3 fill TxCodes[0..2]; slots whose attribute is missing keep their earlier code.
        for (int i = 0; i < 3; ++i)
            if (const auto keyword = section.Attribute(QStringLiteral("tx%1").arg(i + 1)))
                m_d.TxCodes[size_t(i)] = TxCodeOfKeyword(*keyword);
        if (const auto prompt = section.Attribute(QStringLiteral("prompt")))
            m_d.TxPrompt = *prompt;
    }

    // SPACER="2" gives RxSplitRight with a count of 2. "300" is clamped to 255, and a value that
    // is not a number gives 0. SPACE changes only the kind and keeps any earlier count; an unknown
    // SPACE value changes nothing.
    void ReadRxNr(const TXmlElement &section)
    {
        // Attributes in document order: of several split attributes the last one wins.
        for (const TXmlAttribute &a : section.attributes) {
            const QString name = AsciiUpper(a.name);
            if (name == QLatin1String("MASK")) {
                m_d.RxMask = a.value;
            } else if (name == QLatin1String("SPACER") || name == QLatin1String("SPACEL")) {
                m_d.RxSplitKind = name == QLatin1String("SPACER") ? RxSplitRight : RxSplitLeft;
                m_d.RxSplitCount = quint8(std::clamp(WholeNumber(a.value).value_or(0), 0, 255));
            } else if (name == QLatin1String("SPACE")) {
                const QString kind = AsciiUpper(a.value);
                if (kind == QLatin1String("RST"))
                    m_d.RxSplitKind = RxSplitRst;
                else if (kind == QLatin1String("CHAR"))
                    m_d.RxSplitKind = RxSplitChar;
            }
        }
    }

    // Only the QSO value is upper-cased here; the condition constructors upper-case their own
    // values.
    void ReadScore(const TXmlElement &section)
    {
        const QHash<QString, QString> a = AttributesByUpperName(section);
        const QString qso = AsciiUpper(a.value(QStringLiteral("QSO")));
        if (qso.isEmpty())
            return;
        const auto function = ScoreFunctionOfKeyword(a.value(QStringLiteral("FUNCTION")));
        if (!function)
            return; // a misspelt function makes no item, rather than one with flat points
        TScoreItemRules item;
        item.function = *function;
        const qsizetype comma = qso.indexOf(QLatin1Char(','));
        // QSO="2,1" gives N 2 and M 1. QSO="3" gives N 3 and M NotGiven. A part that is not a
        // number becomes NotGiven.
        item.N = WholeNumber(comma < 0 ? qso : qso.left(comma)).value_or(TScoreItemRules::NotGiven);
        item.M = comma < 0 ? TScoreItemRules::NotGiven
                           : WholeNumber(qso.mid(comma + 1)).value_or(TScoreItemRules::NotGiven);
        ReadConditions(a, item.conditions);
        m_d.ScoreList.items.push_back(std::move(item));
    }

    // The conditions of a score or allow section, in a fixed order, each when its attribute is
    // not empty.
    void ReadConditions(const QHash<QString, QString> &a, TConditions &conditions)
    {
        // The order is fixed by these calls, not by the order of the attributes in the file, so
        // AllHold always tests the band first.
        auto add = [&](const char *name, auto make) {
            const QString value = a.value(QLatin1String(name));
            if (!value.isEmpty())
                conditions.push_back(make(value));
        };
        add("BAND", MakeCondition<TIFBand>);
        add("MODE", MakeCondition<TIFMode>);
        add("CONTINENT", [&](const QString &v) {
            return MakeCondition<TIFContinent>(WithOwn(v, m_own.continent));
        });
        add("DXCC",
            [&](const QString &v) { return MakeCondition<TIFDXCC>(WithOwn(v, m_own.prefix)); });
        add("WHERE", MakeCondition<TIFWhere>);
        // Upper-casing before the replacement lets "my" be replaced too. OwnZone reads TxCodes, so
        // a txnr section that comes after this one has no effect on the zone.
        add("RXZONE", [&](const QString &v) {
            return MakeCondition<TIFRxZone>(WithOwn(AsciiUpper(v), OwnZone()));
        });
        add("SUFFIX", MakeCondition<TIFSuffix>);
        // ListNamed makes sure the condition holds a list object that a later list section of the
        // same name can fill.
        add("RXLIST", [&](const QString &v) {
            const QString name = AsciiUpper(v);
            return std::make_shared<const TIFRxList>(name, ListNamed(name));
        });
        add("RXFORM", MakeCondition<TIFRxForm>);
    }

    // Which QSOs count at all: every allow section adds its conditions; a QSO that fails one is
    // kept in the log and counts nothing. Its text tells the operator why.
    void ReadAllow(const TXmlElement &section)
    {
        // Each new condition gets its own copy of the section's TEXT, so AllowTexts stays aligned
        // with AllowConditions by index. A section with no conditions adds no text.
        const QHash<QString, QString> a = AttributesByUpperName(section);
        const qsizetype before = qsizetype(m_d.AllowConditions.size());
        ReadConditions(a, m_d.AllowConditions);
        const QString text = a.value(QStringLiteral("TEXT"));
        for (qsizetype i = before; i < qsizetype(m_d.AllowConditions.size()); ++i)
            m_d.AllowTexts.push_back(text);
    }

    void ReadMulti(const TXmlElement &section, TKXMultiArrList &target)
    {
        QHash<QString, QString> a;
        // Unlike the score and allow sections, attribute values are upper-cased here as well.
        for (const TXmlAttribute &attribute : section.attributes)
            a.insert(AsciiUpper(attribute.name), AsciiUpper(attribute.value));
        const QString type = a.value(QStringLiteral("TYPE"));
        const int score = WholeNumber(a.value(QStringLiteral("SCORE"))).value_or(0);
        const QString listName = a.value(QStringLiteral("LIST"));
        // Creating the list now means FindList in append returns an object even when the list
        // section comes later in the file.
        if (!listName.isEmpty())
            ListNamed(listName);
        const QString continent = a.value(QStringLiteral("CONTINENT"));
        const QString dxcc = a.value(QStringLiteral("DXCC"));
        // These condition objects are shared by all the per-band items made below.
        const TCondition continentCondition =
            continent.isEmpty() ? nullptr
                                : MakeCondition<TIFContinent>(WithOwn(continent, m_own.continent));
        const TCondition dxccCondition =
            dxcc.isEmpty() ? nullptr : MakeCondition<TIFDXCC>(WithOwn(dxcc, m_own.prefix));
        const QString suffix = a.value(QStringLiteral("SUFFIX"));
        const TCondition suffixCondition =
            suffix.isEmpty() ? nullptr : MakeCondition<TIFSuffix>(suffix);
        const QString form = a.value(QStringLiteral("RXFORM"));
        const TCondition formCondition = form.isEmpty() ? nullptr : MakeCondition<TIFRxForm>(form);
        const bool waeAsDxcc =
            type == QLatin1String("DXCC") && a.value(QStringLiteral("WAE")) == QLatin1String("NO");

        // Makes one item for the given band condition, or for none; each call creates a new item.
        auto append = [&](const TCondition &band) {
            auto item = waeAsDxcc ? std::make_unique<TMultiItemNewDXCC>(score, true)
                                  : MakeMultiItem(type, score);
            if (!item)
                return; // no TYPE, or one that names no kind
            for (const TCondition &c :
                 {band, continentCondition, dxccCondition, suffixCondition, formCondition})
                if (c)
                    item->AddCondition(c);
            if (!listName.isEmpty())
                item->SetList(listName, m_d.NameList.FindList(listName));
            target.Append(std::move(item));
        };
        // Without a BAND attribute, one item is made that applies on every band.
        if (a.value(QStringLiteral("BAND")).isEmpty()) {
            append(nullptr);
            return;
        }
        // "20M,,40M" skips the empty entry. "ALL,20M" produces two 20M items.
        for (const QString &band : a.value(QStringLiteral("BAND")).split(QLatin1Char(','))) {
            if (band == QLatin1String("ALL")) {
                for (const QString &each : AllBands.split(QLatin1Char(',')))
                    append(MakeCondition<TIFBand>(each));
            } else if (!band.isEmpty()) {
                append(MakeCondition<TIFBand>(band));
            }
        }
    }

    void ReadCorrect(const TXmlElement &section)
    {
        // An unknown RXNR value keeps the earlier kind. Lower-casing the DXCC value is undone by
        // the TIFRules constructor, which upper-cases it.
        for (const TXmlAttribute &a : section.attributes) {
            const QString name = AsciiUpper(a.name);
            const QString value = AsciiLower(a.value);
            if (name == QLatin1String("RXNR")) {
                if (value == QLatin1String("russian"))
                    m_d.CorrectKind = CorrectRussian;
                else if (value == QLatin1String("cq"))
                    m_d.CorrectKind = CorrectCq;
                else if (value == QLatin1String("itu"))
                    m_d.CorrectKind = CorrectItu;
            } else if (name == QLatin1String("DXCC")) {
                m_d.CorrectDxcc = MakeCondition<TIFDXCC>(value); // "MY" stays literal here
            }
        }
    }

    // The list of that name, made empty when no list section has named it yet: a later one
    // fills it.
    std::shared_ptr<TKXNameItemList> ListNamed(const QString &name)
    {
        // The list is looked up again after being added, so the caller gets the stored pointer in
        // both cases.
        if (!m_d.NameList.FindList(name))
            m_d.NameList.AddList(name, QString());
        return m_d.NameList.FindList(name);
    }

    void ReadList(const TXmlElement &section)
    {
        // A repeated NAME or ITEMS attribute keeps the last value. A section missing either one is
        // ignored.
        QString name, items;
        for (const TXmlAttribute &a : section.attributes) {
            const QString key = AsciiUpper(a.name);
            if (key == QLatin1String("NAME"))
                name = AsciiUpper(a.value);
            else if (key == QLatin1String("ITEMS"))
                items = AsciiUpper(a.value);
        }
        if (!name.isEmpty() && !items.isEmpty())
            m_d.NameList.AddList(name, items);
    }

    void ReadScoreboard(const TXmlElement &section)
    {
        for (const TXmlAttribute &a : section.attributes) {
            if (AsciiUpper(a.name) != QLatin1String("FORMULA"))
                continue;
            // An unknown formula keeps whatever formula was set before.
            const QString formula = AsciiLower(a.value);
            if (formula == QLatin1String("mulmulti"))
                m_d.ScoreFormula = FormulaMulMulti;
            else if (formula == QLatin1String("plusmulti"))
                m_d.ScoreFormula = FormulaPlusMulti;
            else if (formula == QLatin1String("plusmultibonus"))
                m_d.ScoreFormula = FormulaPlusMultiBonus;
            else if (formula == QLatin1String("mulmultiplusbonus"))
                m_d.ScoreFormula = FormulaMulMultiPlusBonus;
        }
    }

    // Used only in the sub-round time error message.
    const QString &m_path;
    const QString &m_id;
    // The zone "MY" stands for in a received-zone condition (the exchange is read first).
    QString OwnZone() const
    {
        // The operator's constant always wins. Otherwise the CQ zone is used when any sent element
        // is a CQ zone, and the ITU zone when none is.
        const QString constant = m_own.constant.trimmed();
        if (!constant.isEmpty())
            return constant;
        const bool cq =
            std::find(m_d.TxCodes.cbegin(), m_d.TxCodes.cend(), TxZoneCq) != m_d.TxCodes.cend();
        return (cq ? m_own.cq : m_own.itu).trimmed();
    }

    const TOwnCountry &m_own;
    TContestDefinition &m_d;
};

// The contest entries of the file that carry the ID, in document order.
std::vector<const TXmlElement *> EntriesOf(const TXmlElement &root, const QString &id)
{
    // Entries without an ID attribute never match. The pointers point into root and are valid only
    // while it lives.
    std::vector<const TXmlElement *> entries;
    for (const TXmlElement &entry : root.children)
        if (entry.Attribute(QStringLiteral("ID")) == id)
            entries.push_back(&entry);
    return entries;
}

} // namespace

QString LoadContestDefinition(const QString &path, const QString &id, const TOwnCountry &own,
                              TContestDefinition &definition)
{
    TXmlElement root;
    if (QString error = ReadXmlFile(path, root); !error.isEmpty())
        return error;
    // The reader fills a local definition so that a failed load cannot leave the caller's
    // definition half-written. An id that matches no entry still succeeds and gives the defaults.
    TContestDefinition loaded;
    TSectionReader reader(path, id, own, loaded);
    try {
        for (const TXmlElement *entry : EntriesOf(root, id))
            for (const TXmlElement &section : entry->children)
                reader.Read(section);
    } catch (const TConversionError &error) {
        return error.Text();
    }
    definition = std::move(loaded);
    return {};
}

QString GetTxText(const QString &path, const QString &id)
{
    TXmlElement root;
    if (!ReadXmlFile(path, root).isEmpty())
        return {};
    QString text;
    // When several txnr sections carry "text", the last one wins. An unreadable file or a missing
    // text gives an empty string.
    for (const TXmlElement *entry : EntriesOf(root, id))
        for (const TXmlElement &section : entry->children)
            if (AsciiLower(section.name) == QLatin1String("txnr"))
                text = section.Attribute(QStringLiteral("text")).value_or(text);
    return text;
}

bool IsMixedMode(const QString &path, const QString &id)
{
    TXmlElement root;
    if (!ReadXmlFile(path, root).isEmpty())
        return false;
    // Any work section whose mode contains "/", such as "CW/SSB", makes the contest mixed-mode; an
    // unreadable file gives false.
    for (const TXmlElement *entry : EntriesOf(root, id))
        for (const TXmlElement &section : entry->children)
            if (AsciiLower(section.name) == QLatin1String("work") &&
                section.Attribute(QStringLiteral("mode"))
                    .value_or(QString())
                    .contains(QLatin1Char('/')))
                return true;
    return false;
}
