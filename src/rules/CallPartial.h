#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// One call the partial check offers.
// The call list in the data folder (Debian's hamradio-files MASTER.SCP is copied there).
inline const QString CallListFileName = QStringLiteral("MASTER.SCP");

struct TPartialCall
{
    QString call;       // upper case
    bool inLog = false; // the call is among the log's calls

    bool operator==(const TPartialCall &) const = default;
};

// The partial check while a call is typed: the known calls that contain the typed text, and
// those one character away from it ("N+1"). Known calls are those of a call list file and those
// of the log, each counted once; a call of both is offered once and marked as in the log.
//
// Calls and the typed text compare in capitals. The list is kept sorted with an index of its
// two- and three-character pieces (each piece -> the positions of the calls holding it, in
// alphabetical order), so a lookup reads one short run of that index instead of the whole list,
// and can stop as soon as it has enough calls. Calls one character away are found by trying
// every substitution, insertion and deletion of the typed text against a hash of the calls: a
// few hundred probes whatever the size of the list. The log's calls that the list does not know
// are few and are searched directly.
class TCallPartial
{
public:
    TCallPartial() = default;
    // The hash of the list holds views into the list's own strings: a copy would point into the
    // original, a move keeps them (the strings stay where they are).
    TCallPartial(const TCallPartial &) = delete;
    TCallPartial &operator=(const TCallPartial &) = delete;
    TCallPartial(TCallPartial &&) = default;
    TCallPartial &operator=(TCallPartial &&) = default;

    // Reads a call list: one call per line, lines starting with '#' are comments, blank lines
    // and repeated calls are skipped. A file that cannot be read leaves the list empty and
    // returns false. The log's calls are kept.
    bool LoadCallList(const QString &fileName);
    // The number of distinct calls of the list.
    qsizetype ListCount() const { return qsizetype(m_list.size()); }

    // The log's calls, replacing those given before.
    void SetLogCalls(const QStringList &calls);
    // A call just logged.
    void AddLogCall(const QString &call);
    // A call that no QSO of the log has any more.
    void RemoveLogCall(const QString &call);

    // Up to limit known calls that contain the typed text: those that start with it first, then
    // the others, each group in alphabetical order. Fewer than two typed characters: none.
    QList<TPartialCall> Partial(const QString &typed, int limit) const;
    // Up to limit known calls, in alphabetical order, that one substitution, insertion or
    // deletion of a character turns into the typed text (never the typed text itself). Fewer
    // than three typed characters: none.
    QList<TPartialCall> NearMisses(const QString &typed, int limit) const;

private:
    // A call found, still pointing into the lists.
    struct THit
    {
        std::string_view call;
        bool inLog;
    };

    void BuildIndex();
    void MarkLogCalls();
    void NoteLogCall(const std::string &call);
    // Up to limit calls of the list that contain text without starting with it; the calls of
    // positions from..to are those that start with it.
    void ListContaining(std::string_view text, quint32 from, quint32 to, size_t limit,
                        std::vector<THit> &out) const;
    // The positions of the list's calls that hold piece (two or three characters), ascending.
    std::pair<const quint32 *, const quint32 *> Holding(std::string_view piece) const;
    // The known call spelt exactly so, if there is one.
    bool Find(std::string_view call, THit &hit) const;

    std::vector<std::string> m_list;   // sorted, distinct
    std::vector<char> m_listInLog;     // per list position: the call is in the log too
    std::vector<quint32> m_pieceStart; // per piece: where its positions start in m_pieceCalls
    std::vector<quint32> m_pieceCalls; // list positions, ascending for each piece
    std::unordered_map<std::string_view, quint32>
        m_listIds;                        // call (a view into m_list) -> position
    std::vector<std::string> m_logCalls;  // sorted, distinct: every call of the log
    std::vector<std::string> m_logOnly;   // sorted, distinct: the log's calls the list lacks
    std::array<bool, 256> m_listChars{};  // characters the list's calls are made of
    std::array<bool, 256> m_knownChars{}; // those of the list's and the log's calls
    std::string m_alphabet;               // m_knownChars, each character once
    size_t m_listLongest = 0;             // the length of the list's longest call
    size_t m_longest = 0;                 // the length of the longest known call
};
