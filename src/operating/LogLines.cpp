/*
 * Keeps one text line and one gutter mark for each QSO of the log book, line n for position n.
 * LoadLogView builds them all at once. After that the log book's LogChanged signal keeps them in
 * step: each change is applied to its line and announced, then the lines of QSOs scored again are
 * redone.
 */
#include "LogLines.h"

#include "LogBook.h"
#include "LogStore.h"

#include <algorithm>

TLogMark MarkOf(const TQso &qso, bool repeat)
{
    // A repeat counts nothing, so its mark hides any multiplier or bonus flag the QSO carries.
    if (repeat)
        return TLogMark::Repeat;
    if (qso.MULTI != 0)
        return qso.BONUS != 0 ? TLogMark::Both : TLogMark::Multi;
    return qso.BONUS != 0 ? TLogMark::Bonus : TLogMark::None;
}

TLogLines::TLogLines(const TLogBook &log, QObject *parent)
    : QObject(parent)
    , m_log(log)
{
    connect(&log, &TLogBook::LogChanged, this, &TLogLines::LogChanged);
}

TLogLines::TLine TLogLines::LineOf(const TQso &qso, bool repeat)
{
    // Whole texts: a long call or exchange widens its column rather than losing characters.
    return {QsoLineText(qso, true), MarkOf(qso, repeat)};
}

void TLogLines::LoadLogView()
{
    m_lines.clear();
    // Room for the QSOs to come, so that the next one does not move every line.
    m_lines.reserve(m_log.Count() + std::max(1024, m_log.Count() / 4));
    for (int guid = 1; guid <= m_log.Count(); ++guid)
        m_lines.append(LineOf(m_log.Qso(guid), m_log.IsRepeat(guid)));
    emit Reloaded();
}

QString TLogLines::Text(int line) const
{
    return line >= 1 && line <= Count() ? m_lines[line - 1].text : QString();
}

TLogMark TLogLines::Mark(int line) const
{
    return line >= 1 && line <= Count() ? m_lines[line - 1].mark : TLogMark::None;
}

void TLogLines::SelectLine(int line)
{
    const int previous = m_selected;
    m_selected = line;
    emit SelectionChanged(previous, line);
}

void TLogLines::LogChanged(const TLogChange &change)
{
    using Kind = TLogChange::Kind;
    const int guid = change.guid;
    switch (change.kind) {
    case Kind::Reset:
        // Returning here skips the rescored list, since the rebuild rereads every QSO anyway.
        return LoadLogView();
    case Kind::Appended:
        m_lines.append(LineOf(change.after, change.repeat));
        emit LineAppended(guid);
        break;
    case Kind::Inserted:
        m_lines.insert(guid - 1, LineOf(change.after, change.repeat));
        emit LineInserted(guid);
        break;
    case Kind::Replaced:
        m_lines[guid - 1] = LineOf(change.after, change.repeat);
        emit LineChanged(guid);
        break;
    case Kind::Deleted:
        m_lines.removeAt(guid - 1);
        emit LineRemoved(guid);
        break;
    }
    // This runs after the change is applied, so each rescored number is a position in the log as
    // it now stands.
    for (const int rescored : change.rescored) {
        m_lines[rescored - 1] = LineOf(m_log.Qso(rescored), m_log.IsRepeat(rescored));
        emit LineChanged(rescored);
    }
}
