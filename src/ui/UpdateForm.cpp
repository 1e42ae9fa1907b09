#include "UpdateForm.h"

#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

TUpdateForm::TUpdateForm(TConfigStore &config, const TFolders &folders, TPrompts &prompts,
                         TUpdateOptions options, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_check(config, folders, prompts, std::move(options))
    , m_download(new QLabel(this))
    , m_file(new QProgressBar(this))
    , m_procent(new QLabel(QStringLiteral("0%"), this))
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("UpdateForm"));
    setWindowTitle(tr("Kordvex  Update"));
    // It comes up while the operator works in the other windows: it never takes the keyboard.
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_download->setObjectName(QStringLiteral("lbDownload"));
    m_file->setObjectName(QStringLiteral("pbFile"));
    m_file->setRange(0, 100);
    m_file->setValue(0);
    m_file->setTextVisible(false);
    m_procent->setObjectName(QStringLiteral("lbProcent"));
    m_procent->setAlignment(Qt::AlignCenter);
    m_timer->setObjectName(QStringLiteral("TimerUpdate"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_download);
    layout->addWidget(m_file);
    layout->addWidget(m_procent);
    resize(360, sizeHint().height());

    connect(&m_check, &TUpdateCheck::Status, m_download, &QLabel::setText);
    connect(&m_check, &TUpdateCheck::Ended, this, &TUpdateForm::CheckEnded);
    connect(m_timer, &QTimer::timeout, this, &TUpdateForm::TimerUpdateTimer);
    m_timer->start(500);
}

TUpdateForm::~TUpdateForm() = default;

void TUpdateForm::Start()
{
    if (!m_check.Start()) {
        m_timer->stop();
        close();
    }
}

void TUpdateForm::TimerUpdateTimer()
{
    const qint64 progress = m_check.Progress();
    if (progress <= 0 || progress > 100)
        return;
    move(pos().x(), screen() ? screen()->geometry().top() : 0);
    m_file->setValue(int(progress));
    m_procent->setText(QString::number(progress) + QLatin1Char('%'));
}

void TUpdateForm::CheckEnded()
{
    if (m_check.InstallDialog())
        emit RestartRequested();
    m_timer->stop();
    close();
}
