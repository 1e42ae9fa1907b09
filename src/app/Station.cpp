#include "Station.h"

#include "Errors.h"
#include "MainForm.h"
#include "Prompts.h"
#include "Version.h"

#include <QCoreApplication>

TStation::TStation(const TFolders &folders, TPrompts &prompts)
    : m_folders(folders)
    , m_prompts(prompts)
    , m_ini(folders.programFolder + QStringLiteral("kordvex.ini"))
    , m_database(folders)
    , m_config(m_database)
    , m_log(m_database)
{}

TStation::~TStation()
{
    m_mainForm.reset();
    m_ini.Sync();
}

bool TStation::Start()
{
    const QString version = ProgramVersion();
    m_databaseOpen = m_database.OpenDatabase(m_prompts);
    if (m_databaseOpen) {
        try {
            m_config.ConfigSet(QStringLiteral("kordvex.exe_version"), version);
        } catch (const TKordvexError &error) {
            m_prompts.Inform(error.Text());
        }
    }
    m_mainForm =
        std::make_unique<TMainForm>(version, m_ini, m_prompts, m_databaseOpen ? &m_log : nullptr);
    QObject::connect(m_mainForm.get(), &TMainForm::ExitRequested, qApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    return m_databaseOpen;
}
