#pragma once

#include "Qso.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QTime>

class TLogBook;
class TPrompts;
class TRulesHolder;

// What the operator typed into the QSO editor.
struct TQsoEditInput
{
    QDate date;
    QTime time;
    QString frequency; // kHz; kept as it was when it is no number above 0
    QString call;
    QString txnr;
    QString rxnr;
    QString note;
};

// The commands of the log view on the QSO of a line: insert a QSO before it, edit it, delete it.
// Holds the editor's state: the position it works on, insert or edit mode, and the QSO being
// edited. The changes go through the log book, which scores them and keeps everything that follows
// from the log right; the team hears of them from the log book's changes, like of every other.
class TQsoEditor : public QObject
{
    Q_OBJECT

public:
    TQsoEditor(TLogBook &log, TRulesHolder &rules, TPrompts &prompts, QObject *parent = nullptr);

    // An insertion before the QSO at guid: the new QSO starts empty but with that QSO's date,
    // time, frequency and mode (all zero when there is none).
    void BeginInsert(int guid);
    // Editing the QSO at guid; false when the log has none there.
    bool BeginEdit(int guid);

    int Guid() const { return m_guid; }
    bool InsertMode() const { return m_insertMode; }
    const TQso &Buffer() const { return m_buffer; }
    QDate BufferDate() const;
    QTime BufferTime() const;

    // The band arrows put the band's own frequency into the QSO; the mode arrows its mode.
    void SetBand(int band);
    void SetMode(int mode);

    // Stores the QSO with what was typed: inserted at the position, or in place of the QSO there.
    // A QSO without call or date is not stored, nor is one the log refuses: the operator is told
    // why and false is returned, so that the editor stays open.
    bool Save(const TQsoEditInput &input);

    // Asks the operator (Cancel is the default), then deletes the QSO at guid. False when nothing
    // was deleted.
    bool DeleteQso(int guid);

private:
    TLogBook &m_log;
    TRulesHolder &m_rules;
    TPrompts &m_prompts;
    int m_guid = 0;
    bool m_insertMode = false;
    TQso m_buffer;
};
