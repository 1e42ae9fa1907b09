#include "LogLines.h"

#include "LogStore.h"

TLogMark MarkOf(const TQso &qso)
{
    if (qso.MULTI != 0)
        return qso.BONUS != 0 ? TLogMark::Both : TLogMark::Multi;
    return qso.BONUS != 0 ? TLogMark::Bonus : TLogMark::None;
}

TLogLines::TLogLines(const TLogStore &log, QObject *parent)
    : QObject(parent)
    , m_log(log)
{
    connect(&log, &TLogStore::LogReset, this, &TLogLines::LoadLogView);
    connect(&log, &TLogStore::QsoAppended, this, &TLogLines::QsoAppended);
    connect(&log, &TLogStore::QsoInserted, this, &TLogLines::QsoInserted);
    connect(&log, &TLogStore::QsoReplaced, this, &TLogLines::QsoReplaced);
    connect(&log, &TLogStore::QsoDeleted, this, &TLogLines::QsoDeleted);
}

TLogLines::TLine TLogLines::LineOf(const TQso &qso)
{
    return {QsoLineText(qso), MarkOf(qso)};
}

void TLogLines::LoadLogView()
{
    m_lines.clear();
    m_lines.reserve(m_log.QsoCount());
    m_log.ForEachQso([this](int, const TQso &qso) {
        m_lines.append(LineOf(qso));
        return true;
    });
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

bool TLogLines::ReadLine(int guid, TLine &line) const
{
    const TQso qso = m_log.SelectQso(guid);
    if (qso.DT == 0) // no QSO there, or the read failed
        return false;
    line = LineOf(qso);
    return true;
}

// A change the lines cannot follow (a position they do not have) means that they are out of step
// with the log: they are read again.

void TLogLines::QsoAppended(int guid)
{
    TLine line;
    if (guid != Count() + 1 || !ReadLine(guid, line))
        return LoadLogView();
    m_lines.append(line);
    emit LineAppended(guid);
}

void TLogLines::QsoInserted(int guid)
{
    TLine line;
    if (guid < 1 || guid > Count() + 1 || !ReadLine(guid, line))
        return LoadLogView();
    m_lines.insert(guid - 1, line);
    emit LineInserted(guid);
}

void TLogLines::QsoReplaced(int guid)
{
    TLine line;
    if (guid < 1 || guid > Count() || !ReadLine(guid, line))
        return LoadLogView();
    m_lines[guid - 1] = line;
    emit LineChanged(guid);
}

void TLogLines::QsoDeleted(int guid)
{
    if (guid < 1 || guid > Count())
        return LoadLogView();
    m_lines.removeAt(guid - 1);
    emit LineRemoved(guid);
}
