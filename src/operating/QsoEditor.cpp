/*
 * Carries one QSO edit from the log view into the log book. BeginInsert or BeginEdit fixes the
 * position and the mode and fills the buffer. Save builds the QSO from the buffer and the typed
 * input, checks it with TLogStore, and passes it to the log book's Insert or Replace. Any refusal
 * or error is told to the operator.
 */
#include "QsoEditor.h"

#include "Bands.h"
#include "Errors.h"
#include "LogBook.h"
#include "LogStore.h"
#include "Prompts.h"
#include "RulesHolder.h"
#include "Text.h"

#include <QCoreApplication>
#include <cmath>

TQsoEditor::TQsoEditor(TLogBook &log, TRulesHolder &rules, TPrompts &prompts, QObject *parent)
    : QObject(parent)
    , m_log(log)
    , m_rules(rules)
    , m_prompts(prompts)
{}

void TQsoEditor::BeginInsert(int guid)
{
    // Any guid outside 1..Count() finds no QSO, so the copied values start empty.
    const TQso next = guid >= 1 && guid <= m_log.Count() ? m_log.Qso(guid) : TQso{};
    m_guid = guid;
    m_insertMode = true;
    m_buffer = TQso{};
    m_buffer.DT = next.DT;
    m_buffer.FREQ = next.FREQ;
    m_buffer.MODE = next.MODE;
}

bool TQsoEditor::BeginEdit(int guid)
{
    if (guid < 1 || guid > m_log.Count())
        return false;
    const TQso qso = m_log.Qso(guid);
    m_guid = guid;
    m_insertMode = false;
    m_buffer = qso;
    return true;
}

QDate TQsoEditor::BufferDate() const
{
    const TDateParts p = DecodeDateTime(m_buffer.DT);
    return QDate(p.year, p.month, p.day);
}

QTime TQsoEditor::BufferTime() const
{
    const TDateParts p = DecodeDateTime(m_buffer.DT);
    return QTime(p.hour, p.minute, p.second);
}

void TQsoEditor::SetBand(int band)
{
    m_buffer.FREQ = BandFrequency(band);
}

void TQsoEditor::SetMode(int mode)
{
    m_buffer.MODE = quint8(mode);
}

bool TQsoEditor::Save(const TQsoEditInput &input)
{
    TQso qso = m_buffer;
    const QDate d = input.date;
    const QTime t = input.time;
    try {
        // A date the encoder rejects becomes 0, the same as no date.
        qso.DT = EncodeDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
    } catch (const TConversionError &) {
        qso.DT = 0;
    }
    // A date left at day 0 is no date, whatever the time box says.
    if (std::floor(qso.DT) == 0)
        qso.DT = 0;
    bool isNumber = false;
    // Blank, non-numeric or non-positive text leaves the buffer's frequency, so one set by SetBand
    // survives.
    const int khz = input.frequency.trimmed().toInt(&isNumber);
    if (isNumber && khz > 0)
        qso.FREQ = khz;
    qso.CALS = QsoText(TrimControl(input.call));
    qso.TXNR = QsoText(TrimControl(input.txnr));
    qso.RXNR = QsoText(TrimControl(input.rxnr));
    qso.NOTE = input.note;

    const QString refusal = TLogStore::Refusal(qso);
    if (!refusal.isEmpty()) {
        m_prompts.Inform(refusal);
        return false;
    }
    try {
        if (m_insertMode)
            m_log.Insert(m_guid, qso);
        else
            m_log.Replace(m_guid, qso);
    } catch (const TKordvexError &error) {
        m_prompts.Inform(error.Text());
        return false;
    }
    // The buffer is reread as stored. Leaving insert mode makes a second Save replace this QSO
    // instead of inserting another.
    m_buffer = m_log.Qso(m_guid);
    m_insertMode = false;
    return true;
}

bool TQsoEditor::DeleteQso(int guid)
{
    if (guid < 1 || guid > m_log.Count())
        return false;
    const TQso qso = m_log.Qso(guid);
    // Cancel as the default means a stray Enter deletes nothing.
    if (!m_prompts.ConfirmYesCancel(
            TPrompts::Kind::Plain,
            QCoreApplication::translate("TQsoEditor", "Удалить %1").arg(qso.CALS),
            TPrompts::Default::Cancel))
        return false;
    try {
        m_log.Delete(guid);
    } catch (const TKordvexError &error) {
        m_prompts.Inform(error.Text());
        return false;
    }
    return true;
}
