/*
 * Lets the operator edit one QSO held in a TQsoEditor's buffer, in a modal dialog. The constructor
 * builds the fields and restores the kept window geometry. Execute places the window, fills the
 * fields from the buffer through FormShow and runs the dialog. The band and mode arrows write
 * straight into the editor's buffer and then show the frequency or mode name the buffer now holds.
 * OK hands every field's text to the editor's Save, and only a successful save closes the dialog
 * as accepted; every close passes through done, which stores the position and size.
 */
#include "QsoEditForm.h"

#include "Bands.h"
#include "FormState.h"
#include "IniStore.h"
#include "QsoEditor.h"
#include "UpDown.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>

namespace {

// INI section that keeps this window's geometry.
const QString Section = QStringLiteral("EDITOR");
constexpr auto Stored = FormState::Left | FormState::Top | FormState::Width | FormState::Height;
// The mode arrows run from 0 to EditorModes - 1, that is 0..3.
constexpr int EditorModes = 4; // SSB, CW, FM, RTTY

// Letters typed into the box show in upper case.
void UpperCase(QLineEdit *edit)
{
    // textEdited fires only for the user's own edits, never for setText, so the replacement below
    // does not call this lambda again.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &text) {
        const QString upper = text.toUpper();
        // Nothing to change: calling setText would needlessly move the caret to the end.
        if (upper == text)
            return;
        // setText puts the caret at the end; restoring it lets a call be corrected in the middle
        // without the caret jumping away.
        const int caret = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(caret);
    });
}

} // namespace

TQsoEditForm::TQsoEditForm(TQsoEditor &editor, TIniStore &ini, QWidget *parent)
    : QDialog(parent)
    , m_editor(editor)
    , m_ini(ini)
    , m_date(new QDateEdit(this))
    , m_time(new QTimeEdit(this))
    , m_call(Edit("CallEdit"))
    , m_freq(Edit("FreqEdit"))
    , m_mode(new QLabel(this))
    , m_modeArrows(new TUpDown(Qt::Horizontal, 0, EditorModes - 1, false, this))
    , m_bandArrows(new TUpDown(Qt::Horizontal, 0, BandCount - 1, false, this))
    , m_tx(Edit("TxEdit"))
    , m_rx(Edit("RxEdit"))
    , m_note(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("QsoEditForm"));
    setWindowTitle(tr("Editor QSO"));
    m_date->setObjectName(QStringLiteral("DatePick"));
    m_date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_time->setObjectName(QStringLiteral("TimePick"));
    m_time->setDisplayFormat(QStringLiteral("HH:mm"));
    m_call->setAlignment(Qt::AlignCenter);
    UpperCase(m_call);
    UpperCase(m_tx);
    UpperCase(m_rx);
    // What the log keeps of each: nothing typed is cut off later without being seen.
    for (QLineEdit *text : {m_call, m_tx, m_rx})
        text->setMaxLength(QsoTextBytes);
    // Five digits, 0..99999, in the same unit as the buffer's FREQ, which BandOfKhz reads as kHz.
    m_freq->setMaxLength(5);
    m_freq->setValidator(new QIntValidator(0, 99999, m_freq));
    m_mode->setObjectName(QStringLiteral("lbMode"));
    m_modeArrows->setObjectName(QStringLiteral("UpDownMode"));
    m_bandArrows->setObjectName(QStringLiteral("UpDownBand"));
    m_note->setObjectName(QStringLiteral("MemoText"));
    // The arrows' Clicked signals drive the buffer directly, before anything is saved.
    connect(m_bandArrows, &TUpDown::Clicked, this, &TQsoEditForm::UpDownBandClick);
    connect(m_modeArrows, &TUpDown::Clicked, this, &TQsoEditForm::UpDownModeClick);

    auto *ok = new QPushButton(tr("Сохранить"), this);
    ok->setObjectName(QStringLiteral("btOK"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(tr("Отмена"), this);
    cancel->setObjectName(QStringLiteral("btCancel"));
    connect(ok, &QPushButton::clicked, this, &TQsoEditForm::btOKClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *freqRow = new QHBoxLayout;
    freqRow->addWidget(m_freq);
    freqRow->addWidget(m_bandArrows);
    auto *modeRow = new QHBoxLayout;
    modeRow->addWidget(m_mode, 1);
    modeRow->addWidget(m_modeArrows);
    auto *form = new QFormLayout;
    form->addRow(tr("Дата:"), m_date);
    form->addRow(tr("Время:"), m_time);
    form->addRow(tr("Позывной:"), m_call);
    form->addRow(tr("Частота:"), freqRow);
    form->addRow(tr("Модуляция:"), modeRow);
    form->addRow(tr("Переданный номер:"), m_tx);
    form->addRow(tr("Принятый номер:"), m_rx);
    form->addRow(tr("Примечание:"), m_note);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(320, 360);
    // Read before Restore: a stored Left means the operator placed the window on an earlier run,
    // so Execute must not centre it.
    m_placed = m_ini.Value(Section, QStringLiteral("Left")).isValid();
    // Runs after resize, so a stored size replaces the 320 by 360 default.
    FormState::Restore(*this, m_ini, Section, Stored);
}

// Called from the member initialisers. The QDialog base is already built by then, so the new edit
// can take the dialog as its parent.
QLineEdit *TQsoEditForm::Edit(const char *name)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

bool TQsoEditForm::Execute()
{
    // Over the log view until the operator has put it somewhere; never over the tool bar.
    if (!m_placed && parentWidget())
        FormState::CentreOn(*this, *parentWidget()->window());
    // From now on the window stays where the operator leaves it; only the first run without a
    // stored position centres it.
    m_placed = true;
    // Applied on every run, even when the window was placed before.
    FormState::KeepClearOfToolBar(*this);
    // Filled on each call, so the fields show the buffer as the editor holds it now, not as it was
    // on an earlier run.
    FormShow();
    return exec() == QDialog::Accepted;
}

void TQsoEditForm::FormShow()
{
    const TQso &qso = m_editor.Buffer();
    m_date->setDate(m_editor.BufferDate());
    m_time->setTime(m_editor.BufferTime());
    m_call->setText(qso.CALS);
    m_freq->setText(QString::number(qso.FREQ));
    // The band arrows start on the band that contains the QSO's frequency.
    m_bandArrows->SetPosition(BandOfKhz(qso.FREQ));
    m_mode->setText(ModeName(qso.MODE));
    // The arrow position is the MODE value itself, so MODE is read as an index into the editor's
    // modes.
    m_modeArrows->SetPosition(qso.MODE);
    m_tx->setText(qso.TXNR);
    m_rx->setText(qso.RXNR);
    m_note->setPlainText(qso.NOTE);
    m_call->setFocus();
}

void TQsoEditForm::UpDownBandClick()
{
    // SetBand changes the buffer's frequency. The field then shows the new FREQ, replacing any
    // frequency typed but not yet saved.
    m_editor.SetBand(m_bandArrows->Position());
    m_freq->setText(QString::number(m_editor.Buffer().FREQ));
}

void TQsoEditForm::UpDownModeClick()
{
    // Like the band: the buffer's mode changes first, and the label shows the name the buffer now
    // holds.
    m_editor.SetMode(m_modeArrows->Position());
    m_mode->setText(ModeName(m_editor.Buffer().MODE));
}

void TQsoEditForm::btOKClick()
{
    // The texts go to the editor as typed; checking and converting them is left to Save.
    const TQsoEditInput input{m_date->date(), m_time->time(), m_freq->text(),       m_call->text(),
                              m_tx->text(),   m_rx->text(),   m_note->toPlainText()};
    // On a failed save the dialog stays open with everything the operator typed.
    if (m_editor.Save(input))
        accept();
}

void TQsoEditForm::done(int result)
{
    // accept and reject both end here, and so do Cancel, Escape and the close box, so the geometry
    // is kept however the dialog closes.
    FormState::Save(*this, m_ini, Section, Stored);
    QDialog::done(result);
}
