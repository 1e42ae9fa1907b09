/*
 * Computes the extra points a score function adds to a contest item, from the received exchange
 * and the operator's constant. It also checks whether a constant has the form a function needs.
 * Each keyword of a contest file maps to one TScoreFunction, and ScoreFunctionValue dispatches to
 * a square, zone, coordinate or locator calculation. Each of these returns 0 when either side
 * cannot be read. TScoreItemRules::ItemScore adds that value to the base points its conditions
 * choose, and TScoreList::ListScore takes the first item that scores above zero.
 */
#include "Scoring.h"

#include "RulesText.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

using ZoneTable = std::array<std::array<int, 7>, 7>;

// Rows are the own zone and columns the other station's zone, both 1..7 less one: ZonePoints reads
// table[own - 1][other - 1].
constexpr ZoneTable ChampRfTable{{
    {11, 12, 13, 14, 16, 20, 25},
    {12, 11, 12, 13, 15, 19, 23},
    {13, 12, 11, 12, 14, 18, 21},
    {14, 13, 12, 11, 12, 15, 18},
    {16, 15, 14, 12, 11, 12, 14},
    {20, 19, 18, 15, 12, 11, 12},
    {25, 23, 21, 18, 14, 12, 11},
}};

constexpr ZoneTable ChampVsDvTable{{
    {10, 11, 12, 13, 14, 17, 20},
    {11, 10, 11, 12, 13, 14, 17},
    {12, 11, 10, 11, 12, 13, 14},
    {13, 12, 11, 10, 11, 12, 13},
    {14, 13, 12, 11, 10, 11, 12},
    {17, 14, 13, 12, 11, 10, 11},
    {20, 17, 14, 13, 12, 11, 10},
}};

bool InRange(int value, int low, int high)
{
    return value >= low && value <= high;
}

// The squares of the map: a column digit, then a row up to 19 (the exchange carries no more).
constexpr int LastRow = 19;

struct TSquare
{
    int x = 0, y = 0;
};

// The own square from the constant: its first character is the column, the rest the row.
std::optional<TSquare> OwnSquare(const QString &c)
{
    // For the constant "512" the column is 5 and the row 12. "5" alone fails because its row part
    // is empty, and "520" fails because the row is past 19.
    const auto x = WholeNumber(c.left(1));
    const auto y = WholeNumber(c.mid(1));
    if (!x || !y || !InRange(*x, 0, 9) || !InRange(*y, 0, LastRow))
        return std::nullopt;
    return TSquare{*x, *y};
}

int GeoCoord(const QString &r, const QString &c)
{
    // The whole received exchange is read, not the part after its blank, and it must hold at least
    // five characters.
    if (r.size() < 5)
        return 0;
    const auto own = OwnSquare(c);
    const auto x2 = WholeNumber(r.left(1));
    // A row starting with 1 takes two digits, any other row one digit: "51299" reads row 12,
    // "30599" row 0.
    const auto y2 = WholeNumber(r[1] == QLatin1Char('1') ? r.mid(1, 2) : r.mid(1, 1));
    if (!own || !x2 || !y2)
        return 0;
    // The result is the distance in squares across columns plus rows: own 512 and received "30599"
    // give 2 + 12 = 14.
    return std::abs(own->x - *x2) + std::abs(own->y - *y2);
}

std::optional<int> OwnZone(const QString &c)
{
    const auto zone = WholeNumber(c);
    if (!zone || !InRange(*zone, 1, 7))
        return std::nullopt;
    return zone;
}

// Zones outside 1..7 lie outside the tables and give nothing.
int ZonePoints(const ZoneTable &table, const QString &r, const QString &c)
{
    const auto own = OwnZone(c);
    // Only the first character of the exchange is the other zone: "3..." gives 3, while a letter
    // or an empty exchange gives 0 and so no points.
    const int other = r.isEmpty() ? 0 : WholeNumber(r.left(1)).value_or(0);
    if (!own || other < 1 || other > 7)
        return 0;
    // Own zone "2" and received "5..." read row 1, column 4 of the table.
    return table[size_t(*own - 1)][size_t(other - 1)];
}

struct TCoordinates
{
    int latitude = 0;
    QChar latitudeLetter;
    int longitude = 0;
    QChar longitudeLetter;
};

// "55N37O": latitude up to the first S (or N), longitude up to the first O (or W). Degrees
// outside 0..90 and 0..180 are no place on earth: such a text cannot be split either.
std::optional<TCoordinates> SplitCoordinates(const QString &text)
{
    // An S is looked for before any N, and the longitude letter only after the latitude letter. A
    // missing number reads as 0, so "N37O" gives latitude 0.
    qsizetype lat = text.indexOf(QLatin1Char('S'));
    if (lat < 0)
        lat = text.indexOf(QLatin1Char('N'));
    if (lat < 0)
        return std::nullopt;
    const QString rest = text.mid(lat + 1);
    qsizetype lon = rest.indexOf(QLatin1Char('O'));
    if (lon < 0)
        lon = rest.indexOf(QLatin1Char('W'));
    if (lon < 0)
        return std::nullopt;
    TCoordinates result;
    result.latitudeLetter = text[lat];
    result.latitude = WholeNumber(text.left(lat)).value_or(0);
    result.longitudeLetter = rest[lon];
    result.longitude = WholeNumber(rest.left(lon)).value_or(0);
    if (!InRange(result.latitude, 0, 90) || !InRange(result.longitude, 0, 180))
        return std::nullopt;
    return result;
}

int Raem(const TQso &qso, const QString &c)
{
    const auto part2 = ExchangePart2(qso.RXNR);
    if (!part2)
        return 0;
    const auto other = SplitCoordinates(AsciiUpper(*part2));
    if (!other)
        return 0;
    // A call of exactly RAEM scores a flat 300, but only when its exchange holds coordinates that
    // can be split.
    if (qso.CALS == QLatin1String("RAEM"))
        return 300;
    // Without own coordinates in the constant there is nothing to measure from.
    const auto own = SplitCoordinates(AsciiUpper(c));
    if (!own)
        return 0;
    // Different hemisphere letters add the latitudes and the same letter subtracts them: 55N
    // against 10S gives 65.
    const int latitude = other->latitudeLetter != own->latitudeLetter
                             ? other->latitude + own->latitude
                             : std::abs(other->latitude - own->latitude);
    int longitude = 0;
    // Across longitude letters, sums up to 180 are kept; a larger sum uses the difference plus
    // one: 37O with 170W gives 134.
    if (other->longitudeLetter == own->longitudeLetter)
        longitude = std::abs(other->longitude - own->longitude);
    else if (other->longitude + own->longitude <= 180)
        longitude = other->longitude + own->longitude;
    else
        longitude = std::abs(other->longitude - own->longitude) + 1;
    // A received latitude of 66 or more adds 100: own 55N37O with 70N40O gives 15 + 3 + 100 = 118.
    return latitude + longitude + (other->latitude >= 66 ? 100 : 0);
}

int CupRfPoints(int km)
{
    // A negative distance means a locator that could not be read, and earns nothing; so does
    // anything beyond 13000 km. For example, 2500 km earns 38.
    if (km < 0)
        return 0;
    if (km <= 2000)
        return 35;
    if (km <= 3000)
        return 38;
    if (km <= 4000)
        return 42;
    if (km <= 5000)
        return 47;
    if (km <= 6000)
        return 52;
    if (km <= 7000)
        return 57;
    if (km <= 13000)
        return 62;
    return 0;
}

struct TLocatorPoint
{
    double latitude, longitude; // degrees
};

std::optional<TLocatorPoint> LocatorCentre(const QString &text)
{
    // The text needs six characters: two field letters A..R, two square places and two subsquare
    // letters A..X. A non-digit in a square place counts as 0 instead of failing.
    const QString l = AsciiUpper(text).left(6);
    if (l.size() < 6)
        return std::nullopt;
    auto letter = [&](int i, char last) -> std::optional<int> {
        const QChar c = l[i];
        if (c < QLatin1Char('A') || c > QLatin1Char(last))
            return std::nullopt;
        return c.unicode() - 'A';
    };
    auto digit = [&](int i) { return l[i].isDigit() ? l[i].unicode() - '0' : 0; };
    const auto field1 = letter(0, 'R'), field2 = letter(1, 'R');
    const auto sub1 = letter(4, 'X'), sub2 = letter(5, 'X');
    if (!field1 || !field2 || !sub1 || !sub2)
        return std::nullopt;
    TLocatorPoint p;
    // For "KO85AA" the field letters give 10 and 14, so the longitude is 200 - 180 + 16 + 2.5/60
    // and the latitude 140 - 90 + 5 + 1.25/60, about 36.04 and 55.02.
    p.longitude = *field1 * 20 - 180 + digit(2) * 2 + (*sub1 * 5 + 2.5) / 60.0;
    p.latitude = *field2 * 10 - 90 + digit(3) + (*sub2 * 2.5 + 1.25) / 60.0;
    return p;
}

int LocatorPoints(const TQso &qso, const QString &c, bool cup)
{
    const auto part2 = ExchangePart2(qso.RXNR);
    if (!part2)
        return 0;
    // Appending "AA" completes a four-character locator with its first subsquare. A six-character
    // locator is unchanged, because only six characters are read: "KO85" becomes "KO85AA".
    const int km = LocatorDistance(*part2 + QLatin1String("AA"), c + QLatin1String("AA"));
    if (cup)
        return CupRfPoints(km);
    // Outside the cup, each full 500 km earns one point: 1240 km gives 2.
    return km < 0 ? 0 : km / 500;
}

} // namespace

std::optional<TScoreFunction> ScoreFunctionOfKeyword(const QString &keyword)
{
    static const std::array<std::pair<const char *, TScoreFunction>, 7> Keywords{{
        {"geocoord", TScoreFunction::GeoCoord},
        {"champrf", TScoreFunction::ChampRf},
        {"champvsdv", TScoreFunction::ChampVsDv},
        {"raem", TScoreFunction::Raem},
        {"wwloc", TScoreFunction::WwLoc},
        {"cuprf", TScoreFunction::CupRf},
        {"rxnr", TScoreFunction::RxNr},
    }};
    // An empty keyword means no function, while an unknown one gives nothing, so the caller can
    // tell the two apart.
    if (keyword.isEmpty())
        return TScoreFunction::None;
    // Keywords match in ASCII letters regardless of case: "WWLoc" finds wwloc.
    const QString lower = AsciiLower(keyword);
    for (const auto &[name, function] : Keywords)
        if (lower == QLatin1String(name))
            return function;
    return std::nullopt;
}

int ScoreFunctionValue(TScoreFunction function, const TQso &qso, const QString &constant)
{
    switch (function) {
    case TScoreFunction::None:
        return 0;
    case TScoreFunction::GeoCoord:
        return GeoCoord(qso.RXNR, constant);
    case TScoreFunction::ChampRf:
        return ZonePoints(ChampRfTable, qso.RXNR, constant);
    case TScoreFunction::ChampVsDv:
        return ZonePoints(ChampVsDvTable, qso.RXNR, constant);
    case TScoreFunction::Raem:
        return Raem(qso, constant);
    case TScoreFunction::WwLoc:
        return LocatorPoints(qso, constant, false);
    case TScoreFunction::CupRf:
        return LocatorPoints(qso, constant, true);
    case TScoreFunction::RxNr: {
        const auto part2 = ExchangePart2(qso.RXNR);
        // The number after the first blank is passed on: "599 120" adds 120, and a part that is
        // not a number adds 0.
        return part2 ? WholeNumber(*part2).value_or(0) : 0;
    }
    }
    return 0;
}

int LocatorDistance(const QString &a, const QString &b)
{
    const auto p1 = LocatorCentre(a);
    const auto p2 = LocatorCentre(b);
    if (!p1 || !p2)
        return -1;
    // The spherical law of cosines gives the angle between the two centres in degrees; 111.25 per
    // degree turns that angle into the distance the callers treat as kilometres.
    constexpr double Radian = std::numbers::pi / 180.0;
    const double phi1 = p1->latitude * Radian, phi2 = p2->latitude * Radian;
    const double cosine =
        std::sin(phi1) * std::sin(phi2) +
        std::cos(phi1) * std::cos(phi2) * std::cos((p2->longitude - p1->longitude) * Radian);
    // Rounding can push the cosine of two equal points just past 1.
    const double degrees = std::acos(std::clamp(cosine, -1.0, 1.0)) / Radian;
    return int(std::nearbyint(degrees * 111.25)); // the default rounding mode: halves to even
}

QString ConstantProblem(TScoreFunction function, const QString &constant)
{
    auto hasForm = [&](const char *pattern) {
        // Each pattern is matched on the ASCII-uppercased constant, so "ko85" passes the locator
        // check.
        return QRegularExpression(QLatin1String(pattern)).match(AsciiUpper(constant)).hasMatch();
    };
    switch (function) {
    case TScoreFunction::None:
    case TScoreFunction::RxNr:
        return {};
    case TScoreFunction::GeoCoord:
        // The pattern fixes the number of digits and OwnSquare the row range: "512" passes, "520"
        // does not.
        if (hasForm("^[0-9]{2,3}$") && OwnSquare(constant))
            return {};
        return QCoreApplication::translate(
                   "TScoring", "Номер квадрата \"%1\" не подходит для подсчета очков: нужны "
                               "цифра столбца и номер строки от 0 до %2 (например 512).")
            .arg(constant)
            .arg(LastRow);
    case TScoreFunction::ChampRf:
    case TScoreFunction::ChampVsDv:
        if (hasForm("^[0-9]+$") && OwnZone(constant))
            return {};
        return QCoreApplication::translate(
                   "TScoring", "Номер зоны \"%1\" не подходит для подсчета очков: нужно число "
                               "от 1 до 7.")
            .arg(constant);
    case TScoreFunction::Raem:
        // The pattern fixes the shape and SplitCoordinates the ranges: "95N37O" has the shape but
        // fails the range.
        if (hasForm("^[0-9]{1,2}[NS][0-9]{1,3}[OW]$") && SplitCoordinates(AsciiUpper(constant)))
            return {};
        return QCoreApplication::translate(
                   "TScoring", "Координаты \"%1\" не подходят для подсчета очков: нужны широта "
                               "от 0 до 90 с буквой N или S и долгота от 0 до 180 с буквой O или "
                               "W (например 55N37O).")
            .arg(constant);
    case TScoreFunction::WwLoc:
    case TScoreFunction::CupRf:
        // Only the shape of a locator is checked here, with four characters or six.
        if (hasForm("^[A-R]{2}[0-9]{2}([A-X]{2})?$"))
            return {};
        return QCoreApplication::translate(
                   "TScoring", "QTH-локатор \"%1\" не подходит для подсчета очков: нужны 4 или "
                               "6 знаков (например KO85).")
            .arg(constant);
    }
    return {};
}

int TScoreItemRules::ItemScore(const TQsoFacts &qso, const QString &constant) const
{
    int s = 0;
    if (conditions.empty()) {
        // With no conditions the item earns N. With conditions, it earns N when all of them hold
        // and M when not, each only when the contest gives that value; otherwise the base is 0.
        s = N != NotGiven ? N : 0;
    } else {
        const bool all = AllHold(conditions, qso);
        if (all && N != NotGiven)
            s = N;
        else if (!all && M != NotGiven)
            s = M;
    }
    if (function == TScoreFunction::None)
        return s;
    // The base comes from the contest file and rxnr passes on any number received.
    const qint64 sum = qint64(s) + ScoreFunctionValue(function, qso.Qso(), constant);
    return int(
        std::clamp<qint64>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int TScoreList::ListScore(const TQsoFacts &qso, const QString &constant) const
{
    // Items are tried in order and the first positive score wins. Items scoring 0 or less are
    // passed over, so the list never returns a negative score.
    for (const TScoreItemRules &item : items) {
        const int s = item.ItemScore(qso, constant);
        if (s > 0)
            return s;
    }
    return 0;
}

QString TScoreList::ConstantProblem(const QString &constant) const
{
    // Only the first problem found, in item order, is returned.
    for (const TScoreItemRules &item : items)
        if (QString problem = ::ConstantProblem(item.function, constant); !problem.isEmpty())
            return problem;
    return {};
}
