#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>

class TDatabase;

// What the country file says about a call.
struct CountryInfo
{
    QString Name;                     // entity name, up to 30 characters
    QString Prefix;                   // primary prefix, up to 6 characters
    QString CQ;                       // CQ zone of the matched entry
    QString ITU;                      // ITU zone of the matched entry
    QString Cont;                     // continent, two letters
    QString Latitude, Longitude, Utc; // not filled by the lookup
    quint16 DxccId = 0;               // 0: not found

    bool operator==(const CountryInfo &) const = default;
};

// What the oblast file says about a Russian call.
struct OblastInfo
{
    QString Name;  // oblast name, up to 30 characters
    QString State; // two-letter oblast code
    QString CQ;
    QString ITU;
    QString Cont;
    QString Latitude, Longitude, Utc; // not filled by the lookup
    quint16 Id = 0;                   // 0: not found

    bool operator==(const OblastInfo &) const = default;
};

// How an upper-case call written with slashes is read. Plain suffixes after the home call (/P, /M,
// /A, /QRP, /QRPP, /LH, /LGT) say nothing about the place and are dropped: Home. A single digit
// moves the home call to that call area: OtherArea, text = the home call's prefix with the digit
// (R3AB/9 -> R9). Two calls left: the shorter side is a location prefix (EA8/DL1ABC and
// DL1ABC/EA8 -> EA8; the first side when both are as long): Location. Maritime and aeronautical
// mobile stations (/MM, /AM) and a text without a call are in no country: NoCountry. A call
// without a slash is Home.
struct TPortableCall
{
    enum Kind { Home, OtherArea, Location, NoCountry };
    Kind kind = Home;
    QString text; // the home call, the prefix in the other area, or the location prefix
    QString home; // OtherArea: the home call without its suffixes
    QChar area;   // OtherArea: the area digit
};
TPortableCall SplitPortableCall(const QString &call);

// Resolves calls against the country and oblast tables of the database. The tables are read once
// into memory (they change only when the database is opened); Reload() reads them again.
//
// Country: an exact "=" entry for the whole call wins; otherwise the longest beginning of the
// call that equals an entry. Oblast: an exact "=" entry; otherwise, shortening the call down to
// two characters, the first entry (in table order) that begins with it. Letters compare without
// regard to case; entries and calls are plain text, with no wildcards.
//
// A call with slashes that has no exact entry of its own is read by SplitPortableCall: the
// country of a home call is looked up as above, that of a location by its prefix only (another
// station's exact entry must not answer for it). A call in another call area (call/digit) is
// read by its prefix with the digit, except that a station the file places by an exact entry
// outside its prefix's country (=NP2R in the USA) stays in that country when the digit is one
// of its call areas (NP2R/4 is in the USA, not in Puerto Rico). Only a home call has an oblast:
// the file cannot tell in which oblast of another area or country the station is.
class TCallLookup
{
public:
    explicit TCallLookup(TDatabase &database);

    CountryInfo LookupCountry(const QString &call) const;
    OblastInfo LookupOblast(const QString &call) const;

    // The version entry of the country file the tables hold ("VER20250930"); empty when none.
    QString CountryFileVersion() const;

    // Reads the tables again (after they were loaded anew).
    void Reload();

private:
    struct Entity
    {
        QString name, prefix, cont;
    };
    struct CountryEntry
    {
        quint16 dxcc;
        QString cq, itu;
    };
    struct Oblast
    {
        QString name, state, cq, itu, cont;
    };

    void EnsureLoaded() const;
    // The entry for text: its exact entry when exact is asked, else its longest prefix entry.
    const CountryEntry *FindEntry(const QString &text, bool exact) const;
    const CountryEntry *FindInArea(const QString &home, QChar area) const;
    void LoadCountries() const;
    void LoadOblasts() const;

    TDatabase &m_database;
    mutable bool m_loaded = false;
    mutable QHash<quint16, Entity> m_entities;
    mutable QHash<QString, CountryEntry> m_countryEntries; // upper-case text -> first row
    mutable QString m_countryVersion;
    mutable QHash<quint16, Oblast> m_oblasts;
    mutable QHash<QString, quint16> m_oblastExact;    // upper-case "=" entry -> first row
    mutable QHash<QString, quint16> m_oblastPrefixes; // every beginning of an entry -> first row
};
