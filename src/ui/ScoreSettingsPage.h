#pragma once

#include "ScoreboardSettings.h"

#include <QList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

// The setup dialog's page for the score that goes out: the posts to the real-time scoreboards
// (on/off, addresses, login, category, interval) and the station's own score page (on/off, port,
// open to the local network). The password is shown masked.
class TScoreSettingsPage : public QWidget
{
    Q_OBJECT

public:
    explicit TScoreSettingsPage(const TScoreboardSettings &settings, QWidget *parent = nullptr);

    TScoreboardSettings Settings() const;
    // Why what is typed cannot be used; empty when it can.
    QString Problem() const;
    // The controls in the order the keyboard walks them.
    QList<QWidget *> Controls() const;

    static QString Caption() { return tr("ТАБЛО"); }

private:
    void ShowEnabled();

    QCheckBox *m_postOn;
    QLineEdit *m_urls;
    QLineEdit *m_user;
    QLineEdit *m_password;
    QComboBox *m_ops;
    QComboBox *m_mode;
    QComboBox *m_power;
    QComboBox *m_bands;
    QComboBox *m_transmitter;
    QComboBox *m_assisted;
    QSpinBox *m_minutes;
    QCheckBox *m_pageOn;
    QSpinBox *m_pagePort;
    QCheckBox *m_pageOpen;
};
