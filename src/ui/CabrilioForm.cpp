/*
 * Builds a dialog of Cabrillo header fields, mostly combo boxes with preset choices plus free-text
 * edits, prefilled from the contest's report info and context. Button1Click asks for the target
 * file, reads every field back by object name into a TCabrilloHeader, and hands the write to the
 * report worker with the current QSOs. The worker's outcome re-enables the save button, emits
 * Written, and closes the dialog on success. Because the dialog deletes itself on close, the
 * outcome callback checks a QPointer before touching it.
 */
#include "CabrilioForm.h"

#include "Cabrillo.h"
#include "ContestReportInfo.h"
#include "FormState.h"
#include "IniStore.h"
#include "LinkLabel.h"
#include "LogSource.h"
#include "Prompts.h"
#include "ReportFiles.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString Section = QStringLiteral("CABRILIO");

// Button1Click looks the field up by this object name.
QLineEdit *Edit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

} // namespace

TCabrilioForm::TCabrilioForm(const TReportContext &context, const TLogSource &log,
                             TReportWorker &reports, TPrompts &prompts, TIniStore &ini,
                             QWidget *parent)
    : QDialog(parent)
    , m_context(context)
    , m_log(log)
    , m_reports(reports)
    , m_prompts(prompts)
    , m_ini(ini)
{
    setObjectName(QStringLiteral("CabrilioForm"));
    setWindowTitle(tr("Cabrilio"));
    setAttribute(Qt::WA_DeleteOnClose);

    QLabel *title = ContestTitleLabel(context, this);

    const TCabrilioInfo info = ReadCabrilioInfo(context.contestFile, context.contestId);
    // Only the first slash splits the name: "A/B" offers A and B, and a name without a slash is
    // offered alone.
    const qsizetype slash = info.name.indexOf(QLatin1Char('/'));
    const QStringList contests = slash < 0
                                     ? QStringList{info.name}
                                     : QStringList{info.name.left(slash), info.name.mid(slash + 1)};

    // A contest of one mode is entered in that mode: a QSO in another counts nothing anyway.
    const QStringList modes{"CW", "SSB", "MIXED", "DIGI"};
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    form->addRow(QStringLiteral("CONTEST:"), Choice("cbContest", contests, contests.first()));
    form->addRow(QStringLiteral("CATEGORY-OPERATOR:"),
                 Choice("cbOper", {"SINGLE-OP", "MULTI-OP"}, "SINGLE-OP"));
    form->addRow(QStringLiteral("CATEGORY-BAND:"),
                 Choice("cbBand", {"ALL", "160M", "80M", "40M", "20M", "15M", "10M"}, "ALL"));
    // A contest mode outside the list falls back to MIXED.
    form->addRow(QStringLiteral("CATEGORY-MODE:"),
                 Choice("cbMode", modes,
                        modes.contains(context.contestMode) ? context.contestMode
                                                            : QStringLiteral("MIXED")));
    form->addRow(QStringLiteral("CATEGORY-POWER:"),
                 Choice("cbPower", {"QRP", "LOW", "HIGH"}, "HIGH"));
    form->addRow(QStringLiteral("CATEGORY-STATION:"),
                 Choice("cbStation", {"FIXED", "MOBILE"}, "FIXED"));
    form->addRow(QStringLiteral("CATEGORY-TRANSMITTER:"),
                 Choice("cbTrx", {"ONE", "TWO", "MULTI"}, "ONE"));
    form->addRow(QStringLiteral("CATEGORY-ASSITED:"),
                 Choice("cbAss", {"NON-ASSISTED", "ASSISTED"}, "ASSISTED"));
    form->addRow(QStringLiteral("OPERATORS:"), Edit(this, "edOper"));
    form->addRow(QStringLiteral("LOCATION:"), Edit(this, "edLoc"));
    form->addRow(QStringLiteral("CLUB:"), Edit(this, "edClub"));
    form->addRow(QStringLiteral("EMAIL:"), Edit(this, "edEmail"));
    form->addRow(QStringLiteral("NAME:"), Edit(this, "edName"));
    form->addRow(QStringLiteral("ADDRESS:"), Edit(this, "edAddress"));

    auto *caption = new QLabel(this);
    caption->setObjectName(QStringLiteral("lbE"));
    QFont small = caption->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    caption->setFont(small);
    auto *link = new TLinkLabel(this);
    link->setObjectName(QStringLiteral("lburl"));
    link->setStyleSheet(QStringLiteral("color: yellow; background: black; font-weight: bold;"));
    link->SetAddresses(info.email, info.url);
    // The caption names the url when there is one, otherwise the email; with neither, both the
    // caption and the link are hidden.
    caption->setText(info.url.isEmpty() ? QStringLiteral("email:") : QStringLiteral("url:"));
    const bool hasAddress = !info.email.isEmpty() || !info.url.isEmpty();
    caption->setVisible(hasAddress);
    link->setVisible(hasAddress);
    auto *linkRow = new QHBoxLayout;
    linkRow->addWidget(caption);
    linkRow->addWidget(link, 1);

    auto *save = new QPushButton(tr("Сохранить"), this);
    save->setObjectName(QStringLiteral("Button1"));
    connect(save, &QPushButton::clicked, this, [this] { Button1Click(); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(form);
    layout->addLayout(linkRow);
    layout->addWidget(save, 0, Qt::AlignRight);
    // The dialog is sized and centred first so that a stored position, when present, wins.
    adjustSize();
    FormState::CentreOnScreen(*this);
    FormState::Restore(*this, m_ini, Section, FormState::Left | FormState::Top);
}

TCabrilioForm::~TCabrilioForm()
{
    // Only the position is kept; the size always follows the contents.
    FormState::Save(*this, m_ini, Section, FormState::Left | FormState::Top);
}

QComboBox *TCabrilioForm::Choice(const char *name, const QStringList &items,
                                 const QString &selected)
{
    auto *box = new QComboBox(this);
    box->setObjectName(QLatin1String(name));
    box->addItems(items);
    // A selected text that is not among the items gives index -1, leaving the box with no choice.
    box->setCurrentIndex(int(items.indexOf(selected)));
    return box;
}

bool TCabrilioForm::Button1Click()
{
    const QString fileName =
        ConfirmedReportFile(m_context, m_prompts, QStringLiteral(".cbr"), true);
    // An empty name means no file was agreed to, so nothing is written.
    if (fileName.isEmpty())
        return false;
    auto text = [this](const char *name) {
        // A combo box of that name is read first, then a line edit. Each name used below must be
        // one created in the constructor.
        if (auto *box = findChild<QComboBox *>(QLatin1String(name)))
            return box->currentText();
        return findChild<QLineEdit *>(QLatin1String(name))->text();
    };
    TCabrilloHeader h;
    h.contest = text("cbContest");
    h.categoryOperator = text("cbOper");
    h.categoryBand = text("cbBand");
    h.categoryMode = text("cbMode");
    h.categoryPower = text("cbPower");
    h.categoryStation = text("cbStation");
    h.categoryTransmitter = text("cbTrx");
    h.categoryAssisted = text("cbAss");
    h.claimedScore = m_context.claimedScore;
    h.operators = text("edOper");
    h.location = text("edLoc");
    h.club = text("edClub");
    h.email = text("edEmail");
    h.name = text("edName");
    h.address = text("edAddress");
    // The QSOs as they are now go with the request; those logged while it is written are not in
    // it. The save button waits for the outcome, so that a second click does not write twice.
    auto *save = findChild<QPushButton *>(QStringLiteral("Button1"));
    save->setEnabled(false);
    QPointer<TCabrilioForm> self(this);
    TPrompts &prompts = m_prompts;
    // The write lambda captures only copies of the values it needs, not the dialog.
    m_reports.Run(
        m_log.Qsos(),
        [fileName, version = m_context.version, call = m_context.configuredCall, h,
         mode = m_context.networkMode](const QList<TQso> &qsos) {
            WriteCabrillo(qsos, fileName, version, call, h, mode);
        },
        [self, save, &prompts](const QString &error) {
            // The operator is told of an error even when the dialog is already gone. save is used
            // only after self is checked, since it is deleted with the dialog.
            if (!error.isEmpty())
                prompts.Inform(error);
            if (!self)
                return;
            save->setEnabled(true);
            emit self->Written(error);
            if (error.isEmpty())
                self->accept(); // written: nothing more to do here
        });
    // True means only that the write was started; the outcome arrives later through Written.
    return true;
}
