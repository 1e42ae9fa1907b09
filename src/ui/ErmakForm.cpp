#include "ErmakForm.h"

#include "Errors.h"
#include "FormSelCall.h"
#include "FormState.h"
#include "LinkLabel.h"
#include "LogSource.h"
#include "OperatorRegister.h"
#include "Prompts.h"
#include "ReportFiles.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString Section = QStringLiteral("ERMAK");
constexpr int DefaultCategory = 1; // "4 категория"

QLineEdit *Edit(QWidget *parent, const QString &name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

} // namespace

TErmakForm::TErmakForm(const TReportContext &context, const TLogSource &log, TReportWorker &reports,
                       TOperatorRegister &operators, TPrompts &prompts, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_context(context)
    , m_log(log)
    , m_reports(reports)
    , m_operators(operators)
    , m_prompts(prompts)
    , m_ini(context.programFolder + QStringLiteral("kordvex"))
    , m_info(ReadErmakInfo(context.contestFile, context.contestId))
{
    setObjectName(QStringLiteral("ErmakForm"));
    setWindowTitle(tr("Ermak"));
    setAttribute(Qt::WA_DeleteOnClose);

    QLabel *title = ContestTitleLabel(context, this);

    m_group = new QComboBox(this);
    m_group->setObjectName(QStringLiteral("cbGroup"));
    for (const TErmakGroup &g : m_info.groups)
        m_group->addItem(g.displayName);
    auto *groupRow = new QHBoxLayout;
    groupRow->addWidget(new QLabel(tr("Группа :"), this));
    groupRow->addWidget(m_group, 1);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl"));
    m_pages->addWidget(BuildOperatorsPage());
    m_pages->addWidget(BuildAddressPage());

    m_next = new QPushButton(QStringLiteral(">>>>"), this);
    m_next->setObjectName(QStringLiteral("btNext"));
    connect(m_next, &QPushButton::clicked, this, &TErmakForm::btNextClick);
    auto *exit = new QPushButton(tr("Закрыть"), this);
    exit->setObjectName(QStringLiteral("btExit"));
    connect(exit, &QPushButton::clicked, this, &QDialog::close);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_next);
    buttons->addStretch();
    buttons->addWidget(exit);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(groupRow);
    layout->addWidget(m_pages);
    layout->addLayout(buttons);

    connect(m_group, &QComboBox::currentIndexChanged, this, &TErmakForm::cbGroupChange);
    m_group->setCurrentIndex(0);
    cbGroupChange(0);
    adjustSize();
    FormState::CentreOnScreen(*this);
    FormState::Restore(*this, m_ini, Section, FormState::Left | FormState::Top);
}

TErmakForm::~TErmakForm()
{
    FormState::Save(*this, m_ini, Section, FormState::Left | FormState::Top);
}

QWidget *TErmakForm::BuildOperatorsPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabOper"));
    auto *grid = new QGridLayout(page);
    for (int k = 0; k < 4; ++k) {
        m_boxes[size_t(k)] = BuildBox(k);
        grid->addWidget(m_boxes[size_t(k)].box, k / 2, k % 2);
    }
    m_boxes[3].box->setEnabled(false); // the trainer is not reported
    return page;
}

TErmakForm::OperatorBox TErmakForm::BuildBox(int k)
{
    const QString n = QString::number(k + 1);
    OperatorBox b;
    b.box = new QGroupBox(k < 3 ? tr("Оператор:") : tr("Тренер:"), this);
    b.box->setObjectName(QStringLiteral("GroupBox") + n);
    b.family = Edit(b.box, QStringLiteral("edFam") + n);
    b.name = Edit(b.box, QStringLiteral("edName") + n);
    b.patronymic = Edit(b.box, QStringLiteral("edOtch") + n);
    b.year = Edit(b.box, QStringLiteral("edYear") + n);
    b.year->setText(QStringLiteral("1980"));
    b.call = Edit(b.box, QStringLiteral("edCall") + n);
    b.rank = new QComboBox(b.box);
    b.rank->setObjectName(QStringLiteral("cbSport") + n);
    b.rank->addItems(ShownSportRanks());
    b.category = new QComboBox(b.box);
    b.category->setObjectName(QStringLiteral("cbCat") + n);
    b.category->addItems(ShownStationCategories());
    b.category->setCurrentIndex(DefaultCategory);

    auto button = [&](const QString &name, const QString &text, const QString &hint) {
        auto *tool = new QToolButton(b.box);
        tool->setObjectName(name);
        tool->setText(text);
        tool->setToolTip(hint);
        return tool;
    };
    // The third load button keeps its historical lower-case name.
    QToolButton *load = button(k == 2 ? QStringLiteral("sbload3") : QStringLiteral("sbLoad") + n,
                               QStringLiteral("↓"), tr("Заполнить из \r\nбазы"));
    QToolButton *save =
        button(QStringLiteral("sbSave") + n, QStringLiteral("↑"), tr("Сохранить в \r\nбазе"));
    QToolButton *clear = button(QStringLiteral("sbDel") + n, QStringLiteral("×"), tr("Очистить"));
    connect(load, &QToolButton::clicked, this, [this, k] { LoadOperator(k); });
    connect(save, &QToolButton::clicked, this, [this, k] { SaveOperator(k); });
    connect(clear, &QToolButton::clicked, this, [this, k] { ClearOperator(k); });

    auto *form = new QFormLayout(b.box);
    form->setLabelAlignment(Qt::AlignRight);
    form->addRow(tr("Фамилия"), b.family);
    form->addRow(tr("Имя"), b.name);
    form->addRow(tr("Отчество"), b.patronymic);
    form->addRow(tr("Год рождения"), b.year);
    form->addRow(tr("Личный позывной:"), b.call);
    form->addRow(tr("Спортивный разряд:"), b.rank);
    form->addRow(tr("Категория радиостанции:"), b.category);
    auto *tools = new QHBoxLayout;
    tools->addStretch();
    tools->addWidget(load);
    tools->addWidget(save);
    tools->addWidget(clear);
    form->addRow(tools);
    return b;
}

QWidget *TErmakForm::BuildAddressPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabAddress"));
    auto *form = new QFormLayout(page);
    form->setLabelAlignment(Qt::AlignRight);
    form->addRow(QStringLiteral("Location:"), Edit(page, QStringLiteral("leLocation")));
    form->addRow(QStringLiteral("Club:"), Edit(page, QStringLiteral("leClub")));
    form->addRow(QStringLiteral("Email:"), Edit(page, QStringLiteral("leEmail")));
    form->addRow(tr("Ф.И.О (для почтовых отправлений)"), Edit(page, QStringLiteral("leName")));
    form->addRow(tr("Адрес:"), Edit(page, QStringLiteral("leAd1")));
    form->addRow(QString(), Edit(page, QStringLiteral("leAd2")));
    auto *caption = new QLabel(tr("Email адрес отправки отчета:"), page);
    caption->setObjectName(QStringLiteral("lbEmail"));
    auto *link = new TLinkLabel(page);
    link->setObjectName(QStringLiteral("lbEmailText"));
    link->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    link->SetAddresses(m_info.email, m_info.url);
    const bool hasAddress = !m_info.email.isEmpty() || !m_info.url.isEmpty();
    caption->setVisible(hasAddress);
    link->setVisible(hasAddress);
    form->addRow(caption, link);
    auto *save = new QPushButton(tr("Сохранить в файл"), page);
    save->setObjectName(QStringLiteral("btSave"));
    connect(save, &QPushButton::clicked, this, [this] { btSaveClick(); });
    form->addRow(save);
    return page;
}

void TErmakForm::cbGroupChange(int index)
{
    const bool multi = index >= 0 && index < m_info.groups.size() &&
                       m_info.groups[index].oper == QLatin1String("multi");
    m_boxes[1].box->setEnabled(multi);
    m_boxes[2].box->setEnabled(multi);
}

void TErmakForm::btNextClick()
{
    const bool toAddress = m_pages->currentIndex() == 0;
    m_pages->setCurrentIndex(toAddress ? 1 : 0);
    m_next->setText(toAddress ? QStringLiteral("<<<<") : QStringLiteral(">>>>"));
}

TFormSelCall &TErmakForm::Picker()
{
    if (!m_picker)
        m_picker = new TFormSelCall(m_operators, this);
    return *m_picker;
}

void TErmakForm::LoadOperator(int k)
{
    const QString call = Picker().Choose();
    TOperator op;
    if (call.isEmpty() || m_operators.LoadOperator(call, op) == 0)
        return;
    OperatorBox &b = m_boxes[size_t(k)];
    b.call->setText(op.CALS);
    b.family->setText(op.FAM);
    b.name->setText(op.NAME);
    b.patronymic->setText(op.OTCH);
    b.year->setText(QString::number(op.YEAR));
    b.rank->setCurrentIndex(op.SPORT);
    b.category->setCurrentIndex(op.CAT);
}

void TErmakForm::SaveOperator(int k)
{
    const OperatorBox &b = m_boxes[size_t(k)];
    if (!m_prompts.ConfirmOkCancel(TPrompts::Kind::Warning,
                                   tr("Сохранить ") + b.call->text() + tr(" в базе операторов ?")))
        return;
    bool ok = false;
    const int year = b.year->text().trimmed().toInt(&ok);
    if (!ok || year < 0 || year > 65535) {
        m_prompts.Inform(QStringLiteral("\"%1\" is not a valid integer value").arg(b.year->text()));
        return;
    }
    TOperator op;
    op.CALS = b.call->text().toUpper();
    op.FAM = b.family->text();
    op.NAME = b.name->text();
    op.OTCH = b.patronymic->text();
    op.YEAR = quint16(year);
    op.SPORT = quint8(b.rank->currentIndex());
    op.CAT = quint8(b.category->currentIndex());
    RunShowingFailure(m_prompts, [&] { m_operators.SaveOperator(op); });
}

void TErmakForm::ClearOperator(int k)
{
    OperatorBox &b = m_boxes[size_t(k)];
    for (QLineEdit *edit : {b.call, b.family, b.name, b.patronymic, b.year})
        edit->clear();
    b.rank->setCurrentIndex(0);
    b.category->setCurrentIndex(DefaultCategory);
}

bool TErmakForm::btSaveClick()
{
    const QString fileName =
        ConfirmedReportFile(m_context, m_prompts, QStringLiteral(".cbr"), true);
    if (fileName.isEmpty())
        return false;
    auto text = [this](const char *name) {
        return findChild<QLineEdit *>(QLatin1String(name))->text();
    };
    TErmakReport r;
    r.contest = m_info.contest;
    r.group = m_info.groups.value(m_group->currentIndex(), CheckLogGroup());
    for (int k = 0; k < 3; ++k) {
        const OperatorBox &b = m_boxes[size_t(k)];
        r.operators.append({b.call->text(), b.family->text(), b.name->text(), b.patronymic->text(),
                            b.year->text(), b.rank->currentIndex(), b.category->currentIndex()});
    }
    r.location = text("leLocation");
    r.club = text("leClub");
    r.email = text("leEmail");
    r.name = text("leName");
    r.address1 = text("leAd1");
    r.address2 = text("leAd2");
    // The QSOs as they are now go with the request; the save button waits for the outcome.
    auto *save = findChild<QPushButton *>(QStringLiteral("btSave"));
    save->setEnabled(false);
    QPointer<TErmakForm> self(this);
    TPrompts &prompts = m_prompts;
    m_reports.Run(
        m_log.Qsos(),
        [fileName, version = m_context.version, call = m_context.configuredCall,
         r](const QList<TQso> &qsos) { WriteErmak(qsos, fileName, version, call, r); },
        [self, save, &prompts](const QString &error) {
            if (!error.isEmpty())
                prompts.Inform(error);
            if (!self)
                return;
            save->setEnabled(true);
            emit self->Written(error);
        });
    return true;
}
