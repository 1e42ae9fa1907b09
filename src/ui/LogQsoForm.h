#pragma once

#include <QWidget>

class TIniStore;
class TLogLines;
class TLogMemo;
class TLogBook;
class TPrompts;
class TQsoEditForm;
class TQsoEditor;
class TRulesHolder;

// The log view: the contest log, one line per QSO, with the commands to insert a QSO before the
// line of the caret, to edit that line's QSO and to delete it, and to undo and redo those edits
// (Ctrl+Z; Ctrl+Y or Ctrl+Shift+Z). The lines follow the log book by themselves.
class TLogQsoForm : public QWidget
{
    Q_OBJECT

public:
    TLogQsoForm(TLogBook &log, TRulesHolder &rules, TIniStore &ini, TPrompts &prompts,
                QWidget *parent = nullptr);
    ~TLogQsoForm() override;

    // Reads every line again from the log.
    void LoadLogView();

    const TLogLines &Lines() const { return *m_lines; }
    TLogMemo *LogMemo() const { return m_memo; }
    // The QSO editor, created on first use.
    TQsoEditForm *QsoEditForm();

    void btAddClick();
    void btEditClick();
    void btRemoveClick();
    void UndoClick();
    void RedoClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void LogMemoClick();
    void LineAppended();

    TLogBook &m_log;
    TIniStore &m_ini;
    TPrompts &m_prompts;
    TLogLines *m_lines;
    TQsoEditor *m_editor;
    TLogMemo *m_memo;
    TQsoEditForm *m_editForm = nullptr;
    bool m_shown = false;
};
