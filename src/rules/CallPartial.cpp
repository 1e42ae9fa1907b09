/*
 * Suggests calls for a typed text from two sources: a sorted, deduplicated call list (m_list) and
 * the log's calls that are not on it (m_logOnly, also sorted). An index maps each 2- and
 * 3-character piece to a run of list ids in ascending order, stored as start offsets into one
 * shared array. Partial first returns the calls that start with the text, merged alphabetically
 * from both sources, and then calls that merely contain it, found through the rarest piece.
 * NearMisses tries every text one edit away. LoadCallList rebuilds the index and then marks the
 * log's calls again, while the log-call methods keep the in-log marks, the alphabet and the
 * longest length in step.
 */
#include "CallPartial.h"

#include <QFile>
#include <algorithm>
#include <limits>
#include <optional>
#include <tuple>

namespace {

// Pieces are keyed by the characters calls are made of: letters, digits and '/'; anything else
// shares one code, and the calls found through it are checked in full anyway.
constexpr quint32 CodeCount = 38;
// Pair keys take 0..1443 (38 × 38) and triple keys follow, so PieceKeys comes to 1444 + 54872 =
// 56316 keys.
constexpr quint32 PairKeys = CodeCount * CodeCount;
constexpr quint32 PieceKeys = PairKeys + CodeCount * CodeCount * CodeCount;
// No list id can reach this value, so it marks a key that no call has used yet.
constexpr quint32 NoCall = std::numeric_limits<quint32>::max();

quint32 Code(char c)
{
    // Letters get codes 0–25, digits 26–35, '/' 36 and everything else 37; keys are in capitals,
    // so lowercase never reaches this point.
    if (c >= 'A' && c <= 'Z')
        return quint32(c - 'A');
    if (c >= '0' && c <= '9')
        return quint32(26 + c - '0');
    return c == '/' ? 36 : 37;
}

quint32 PairKey(const char *s)
{
    return Code(s[0]) * CodeCount + Code(s[1]);
}

quint32 TripleKey(const char *s)
{
    // Triples are shifted by PairKeys so that they never share a key with a pair: "AB1" gives
    // (0·38 + 1)·38 + 27 = 65, so its key is 1509.
    return PairKeys + (Code(s[0]) * CodeCount + Code(s[1])) * CodeCount + Code(s[2]);
}

// A call or a typed text as the lists hold it: without surrounding blanks, in capitals, one byte
// a character. Nothing when it is empty or has a character beyond Latin-1.
std::optional<std::string> CallKey(const QString &text)
{
    const QString upper = text.trimmed().toUpper();
    if (upper.isEmpty())
        return std::nullopt;
    std::string key;
    key.reserve(size_t(upper.size()));
    for (const QChar c : upper) {
        // Keeping to Latin-1 lets every character fit in one byte, and ToCalls turns the bytes
        // back with fromLatin1.
        if (c.unicode() > 0xFF)
            return std::nullopt;
        key.push_back(char(c.unicode()));
    }
    return key;
}

bool StartsWith(std::string_view call, std::string_view text)
{
    // substr stops at the end of the call, so a call shorter than the text compares unequal.
    return call.substr(0, text.size()) == text;
}

// Appends two runs in alphabetical order as one, until out is limit long.
template <typename Hit>
void MergeInto(std::vector<Hit> &out, const std::vector<Hit> &a, const std::vector<Hit> &b,
               size_t limit)
{
    size_t i = 0, j = 0;
    while (out.size() < limit && (i < a.size() || j < b.size())) {
        // The two runs hold different calls, since a listed call never enters m_logOnly, so the
        // order of equal calls does not matter.
        if (j == b.size() || (i < a.size() && a[i].call < b[j].call))
            out.push_back(a[i++]);
        else
            out.push_back(b[j++]);
    }
}

template <typename Hit> QList<TPartialCall> ToCalls(const std::vector<Hit> &hits)
{
    QList<TPartialCall> calls;
    calls.reserve(qsizetype(hits.size()));
    for (const Hit &hit : hits)
        calls.append({QString::fromLatin1(hit.call.data(), qsizetype(hit.call.size())), hit.inLog});
    return calls;
}

} // namespace

bool TCallPartial::LoadCallList(const QString &fileName)
{
    m_list.clear();
    QFile file(fileName);
    const bool read = file.open(QIODevice::ReadOnly);
    if (read) {
        const QByteArray text = file.readAll();
        for (qsizetype from = 0; from < text.size();) {
            qsizetype end = text.indexOf('\n', from);
            if (end < 0)
                end = text.size();
            // trimmed also removes the CR of CR LF line ends.
            const QByteArrayView line = QByteArrayView(text).sliced(from, end - from).trimmed();
            from = end + 1;
            if (line.isEmpty() || line.startsWith('#'))
                continue;
            if (std::optional<std::string> call = CallKey(QString::fromLatin1(line)))
                m_list.push_back(std::move(*call));
        }
        // Call lists come sorted, or nearly: only what follows the sorted run needs sorting.
        const auto sortedTo = std::is_sorted_until(m_list.begin(), m_list.end());
        // Sorting only the tail and merging it into the sorted head gives the same order as a full
        // sort. unique then needs that order to drop duplicates, and the ids are positions in this
        // order.
        std::sort(sortedTo, m_list.end());
        std::inplace_merge(m_list.begin(), sortedTo, m_list.end());
        m_list.erase(std::unique(m_list.begin(), m_list.end()), m_list.end());
    }
    // The index comes first because NoteLogCall looks log calls up in m_listIds. A file that does
    // not open leaves an empty list and an empty index, and the result is false.
    BuildIndex();
    MarkLogCalls();
    return read;
}

void TCallPartial::BuildIndex()
{
    // Each call once under each of its pieces, in list order: two passes, counting then filling.
    std::vector<quint32> count(PieceKeys + 1, 0);
    // lastCall keeps a piece that appears twice in one call from being counted twice: "AAA" holds
    // "AA" at two places but is listed under it once.
    std::vector<quint32> lastCall(PieceKeys, NoCall);
    auto eachPiece = [&](quint32 id, auto &&use) {
        const std::string &call = m_list[id];
        for (size_t i = 0; i + 2 <= call.size(); ++i) {
            const quint32 pair = PairKey(call.data() + i);
            if (lastCall[pair] != id) {
                lastCall[pair] = id;
                use(pair);
            }
            // A triple needs three characters from i, so the last position gives only a pair.
            if (i + 3 > call.size())
                continue;
            const quint32 triple = TripleKey(call.data() + i);
            if (lastCall[triple] != id) {
                lastCall[triple] = id;
                use(triple);
            }
        }
    };
    for (quint32 id = 0; id < m_list.size(); ++id)
        eachPiece(id, [&](quint32 key) { ++count[key + 1]; });
    // Counts per key of [2, 0, 3] become starts of [0, 2, 2, 5]; the final entry is the number of
    // entries in total.
    for (quint32 key = 0; key < PieceKeys; ++key)
        count[key + 1] += count[key];
    m_pieceStart = count;
    m_pieceCalls.assign(count[PieceKeys], 0);
    // The second pass needs lastCall reset, or every piece would look as if it had already been
    // used.
    std::fill(lastCall.begin(), lastCall.end(), NoCall);
    // The ids are filled in ascending order, so each key's run is sorted, which the lower_bound in
    // ListContaining relies on.
    for (quint32 id = 0; id < m_list.size(); ++id)
        eachPiece(id, [&](quint32 key) { m_pieceCalls[count[key]++] = id; });

    m_listIds.clear();
    m_listIds.reserve(m_list.size());
    m_listChars.fill(false);
    m_listLongest = 0;
    for (quint32 id = 0; id < m_list.size(); ++id) {
        const std::string &call = m_list[id];
        m_listIds.emplace(std::string_view(call), id);
        // These flags give the characters the list's calls use, and they are the starting point of
        // the near-miss alphabet.
        for (const char c : call)
            m_listChars[uchar(c)] = true;
        m_listLongest = std::max(m_listLongest, call.size());
    }
}

void TCallPartial::MarkLogCalls()
{
    m_listInLog.assign(m_list.size(), 0);
    m_logOnly.clear();
    m_knownChars = m_listChars;
    m_alphabet.clear();
    // Walking the codes upward leaves m_alphabet sorted, which the sorted inserts in NoteLogCall
    // rely on.
    for (int c = 0; c < 256; ++c)
        if (m_knownChars[size_t(c)])
            m_alphabet.push_back(char(c));
    m_longest = m_listLongest;
    // Each log call is noted again against the new list, which sets its in-log mark or puts it
    // back into m_logOnly.
    for (const std::string &call : m_logCalls)
        NoteLogCall(call);
}

void TCallPartial::NoteLogCall(const std::string &call)
{
    const auto listed = m_listIds.find(std::string_view(call));
    if (listed != m_listIds.end()) {
        m_listInLog[listed->second] = 1;
        return;
    }
    // The sorted insert keeps m_logOnly ready for lower_bound and partition_point.
    m_logOnly.insert(std::lower_bound(m_logOnly.begin(), m_logOnly.end(), call), call);
    m_longest = std::max(m_longest, call.size());
    for (const char c : call)
        if (!m_knownChars[uchar(c)]) {
            m_knownChars[uchar(c)] = true;
            m_alphabet.insert(std::lower_bound(m_alphabet.begin(), m_alphabet.end(), c), c);
        }
}

void TCallPartial::SetLogCalls(const QStringList &calls)
{
    m_logCalls.clear();
    for (const QString &text : calls)
        if (std::optional<std::string> call = CallKey(text))
            m_logCalls.push_back(std::move(*call));
    std::sort(m_logCalls.begin(), m_logCalls.end());
    m_logCalls.erase(std::unique(m_logCalls.begin(), m_logCalls.end()), m_logCalls.end());
    MarkLogCalls();
}

void TCallPartial::AddLogCall(const QString &text)
{
    const std::optional<std::string> call = CallKey(text);
    if (!call)
        return;
    const auto at = std::lower_bound(m_logCalls.begin(), m_logCalls.end(), *call);
    // A call already in the log changes nothing.
    if (at != m_logCalls.end() && *at == *call)
        return;
    m_logCalls.insert(at, *call);
    NoteLogCall(*call);
}

void TCallPartial::RemoveLogCall(const QString &text)
{
    const std::optional<std::string> call = CallKey(text);
    if (!call)
        return;
    const auto at = std::lower_bound(m_logCalls.begin(), m_logCalls.end(), *call);
    if (at == m_logCalls.end() || *at != *call)
        return;
    m_logCalls.erase(at);
    // A listed call only loses its mark. Neither m_longest nor the alphabet shrinks, so later
    // searches can only do extra probing, never miss a call.
    const auto listed = m_listIds.find(std::string_view(*call));
    if (listed != m_listIds.end()) {
        m_listInLog[listed->second] = 0;
        return;
    }
    // The characters it alone brought stay known: they only cost the near-miss search a few
    // probes that find nothing.
    const auto only = std::lower_bound(m_logOnly.begin(), m_logOnly.end(), *call);
    if (only != m_logOnly.end() && *only == *call)
        m_logOnly.erase(only);
}

std::pair<const quint32 *, const quint32 *> TCallPartial::Holding(std::string_view piece) const
{
    // Only pieces of two or three characters reach this point, since Partial asks for at least two
    // characters.
    const quint32 key = piece.size() == 2 ? PairKey(piece.data()) : TripleKey(piece.data());
    const quint32 *calls = m_pieceCalls.data();
    return {calls + m_pieceStart[key], calls + m_pieceStart[key + 1]};
}

void TCallPartial::ListContaining(std::string_view text, quint32 from, quint32 to, size_t limit,
                                  std::vector<THit> &out) const
{
    // Every call holding the text holds each of its pieces: the fewest calls are read through
    // the rarest piece.
    auto [first, last] = Holding(text.substr(0, std::min<size_t>(text.size(), 3)));
    for (size_t i = 1; i + 3 <= text.size(); ++i) {
        const auto run = Holding(text.substr(i, 3));
        if (run.second - run.first < last - first)
            std::tie(first, last) = run;
    }
    for (const quint32 *at = first; at != last && out.size() < limit;) {
        const quint32 id = *at;
        // This jump to to only works because the run is ascending, so the lower_bound passes every
        // prefix match at once.
        if (id >= from && id < to) {
            // The calls that start with the text are listed before: jump past them at once.
            at = std::lower_bound(at, last, to);
            continue;
        }
        // The piece only narrows the search, since code 37 is shared and one piece does not make a
        // whole match, so each call is checked in full.
        if (std::string_view(m_list[id]).find(text) != std::string_view::npos)
            out.push_back({m_list[id], m_listInLog[id] != 0});
        ++at;
    }
}

QList<TPartialCall> TCallPartial::Partial(const QString &typed, int limit) const
{
    const std::optional<std::string> key = CallKey(typed);
    // A text of one character has no piece, and a text longer than every known call cannot match.
    if (limit <= 0 || !key || key->size() < 2 || key->size() > m_longest)
        return {};
    const std::string_view text = *key;
    const size_t wanted = size_t(limit);

    // The calls that start with the text stand together in each sorted list.
    const auto startsWith = [&](const std::string &call) { return StartsWith(call, text); };
    const auto listFrom = std::lower_bound(m_list.begin(), m_list.end(), text);
    // The calls that start with the text follow lower_bound's position with no gap, so
    // partition_point finds where they end.
    const auto listTo = std::partition_point(listFrom, m_list.end(), startsWith);
    const auto logFrom = std::lower_bound(m_logOnly.begin(), m_logOnly.end(), text);
    const auto logTo = std::partition_point(logFrom, m_logOnly.end(), startsWith);

    std::vector<THit> listHits, logHits, hits;
    for (auto at = listFrom; at != listTo && listHits.size() < wanted; ++at)
        listHits.push_back({*at, m_listInLog[size_t(at - m_list.begin())] != 0});
    for (auto at = logFrom; at != logTo && logHits.size() < wanted; ++at)
        logHits.push_back({*at, true});
    MergeInto(hits, listHits, logHits, wanted);
    // When the calls that start with the text already fill the limit, no containing search is
    // done.
    if (hits.size() == wanted)
        return ToCalls(hits);

    const size_t rest = wanted - hits.size();
    listHits.clear();
    logHits.clear();
    ListContaining(text, quint32(listFrom - m_list.begin()), quint32(listTo - m_list.begin()), rest,
                   listHits);
    // The log-only calls are few enough to scan in full; the ones that start with the text were
    // already taken.
    for (auto at = m_logOnly.begin(); at != m_logOnly.end() && logHits.size() < rest; ++at)
        if ((at < logFrom || at >= logTo) && std::string_view(*at).find(text) != std::string::npos)
            logHits.push_back({*at, true});
    // The containing hits go after the prefix hits, and each group stays in alphabetical order.
    MergeInto(hits, listHits, logHits, wanted);
    return ToCalls(hits);
}

bool TCallPartial::Find(std::string_view call, THit &hit) const
{
    // A call sits in the list or in m_logOnly, never in both, so the list is checked first.
    const auto listed = m_listIds.find(call);
    if (listed != m_listIds.end()) {
        hit = {m_list[listed->second], m_listInLog[listed->second] != 0};
        return true;
    }
    const auto at = std::lower_bound(m_logOnly.begin(), m_logOnly.end(), call);
    if (at == m_logOnly.end() || *at != call)
        return false;
    hit = {*at, true};
    return true;
}

QList<TPartialCall> TCallPartial::NearMisses(const QString &typed, int limit) const
{
    const std::optional<std::string> key = CallKey(typed);
    // At least three characters are needed. The upper bound allows one character more than the
    // longest call, since deleting one character can reach it.
    if (limit <= 0 || !key || key->size() < 3 || key->size() > m_longest + 1)
        return {};
    const std::string &text = *key;
    const size_t n = text.size();

    // Every text one edit away, made of the characters known calls are made of: a known call one
    // edit away is among them.
    std::vector<THit> hits;
    std::string probe;
    probe.reserve(n + 1);
    auto tryProbe = [&] {
        THit hit;
        if (Find(probe, hit))
            hits.push_back(hit);
    };
    // Deletions give n probes, substitutions n × (alphabet − 1) and insertions (n + 1) × alphabet:
    // for n = 5 and 37 characters, that is 5 + 180 + 222 = 407 lookups.
    for (size_t i = 0; i < n; ++i) {
        probe.assign(text).erase(i, 1);
        tryProbe();
    }
    for (size_t i = 0; i < n; ++i) {
        probe.assign(text);
        for (const char c : m_alphabet)
            if (c != text[i]) {
                probe[i] = c;
                tryProbe();
            }
    }
    for (size_t i = 0; i <= n; ++i) {
        // The blank only holds the place; each character of the alphabet overwrites it in turn.
        probe.assign(text).insert(i, 1, ' ');
        for (const char c : m_alphabet) {
            probe[i] = c;
            tryProbe();
        }
    }

    // An insertion next to the same character gives the same call twice.
    const auto byCall = [](const THit &a, const THit &b) { return a.call < b.call; };
    // Deletions repeat too: deleting either A of "AAB" gives "AB" both times.
    std::sort(hits.begin(), hits.end(), byCall);
    hits.erase(std::unique(hits.begin(), hits.end(),
                           [](const THit &a, const THit &b) { return a.call == b.call; }),
               hits.end());
    // The limit is applied after sorting, so the calls that come first alphabetically are the ones
    // kept.
    if (hits.size() > size_t(limit))
        hits.resize(size_t(limit));
    return ToCalls(hits);
}
