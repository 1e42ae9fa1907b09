#pragma once

#include <QDialog>
#include <QGroupBox>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <functional>
#include <optional>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TConfigStore;
class TIniStore;
class TPrompts;
class TRulesHolder;
class TScoreSettingsPage;

// The computer's serial ports as the port opener takes them (device paths), in the system's order.
QStringList SerialPortNames();
// The names of the built-in transceivers, "..." (none) first.
QStringList BuiltInTrxNames();

// What the setup dialog asks of the computer; tests give their own.
struct TSetupServices
{
    std::function<QStringList()> portNames = SerialPortNames;
    QStringList trxNames = BuiltInTrxNames(); // shown in this order, "..." first
};

// A titled group of radio buttons, one of which is chosen: its index is the setting.
class TRadioGroup : public QGroupBox
{
    Q_OBJECT

public:
    // The buttons are named after the group: name + "0", name + "1" ...
    TRadioGroup(const char *name, const QString &title, const QStringList &items,
                QWidget *parent = nullptr);

    int ItemIndex() const; // -1 when none is chosen
    void SetItemIndex(int index);
    QAbstractButton *ChosenButton() const; // null when none is chosen

signals:
    // Another item was chosen, by the operator or by SetItemIndex.
    void ItemChosen(int index);

private:
    QButtonGroup *m_buttons;
};

// The station settings that belong to no contest: the transceiver's CAT link, the keyer's port
// and the station network. Reads the configuration when created, writes it on Save.
class TSetupForm : public QDialog
{
    Q_OBJECT

public:
    TSetupForm(TConfigStore &config, TRulesHolder &rules, TIniStore &ini, TPrompts &prompts,
               TSetupServices services = {}, QWidget *parent = nullptr);
    ~TSetupForm() override; // keeps the position

    // Stores the settings the operator changed (and those not stored before), hands the network
    // ones to the rules and closes, saying which changes wait for the next start; on a store
    // failure tells the operator and stays open. True when stored.
    bool btOKClick();

    static QString SetupCaption() { return tr("Настройка программы"); }
    static QString NextStartText()
    {
        return tr("Настройки сохранены. При следующем запуске программы изменится: ");
    }
    // Closes without storing anything.
    void btCancelClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // The network settings were stored and are in the rules: the network must start anew.
    void NetworkUpdate();
    // The settings of Enter that sends messages were stored: they apply at once.
    void EnterSendsUpdate();
    // The scoreboard and score page settings were stored: they apply at once.
    void ScoreboardUpdate();

private:
    void FormCreate();
    void rgNetworkClick();
    // Shows the keyer settings that the chosen keyer needs.
    void cbKeyerChange();
    void TurnPage(int step);
    std::optional<QString> Stored(const QString &name) const;
    void FillPorts(QComboBox *box, const QStringList &ports, const QString &key);
    void SelectText(QComboBox *box, const QString &key);
    void SelectIndex(QComboBox *box, const QString &key, int fallback);
    void FillText(QLineEdit *edit, const QString &key, const QString &fallback);
    static QString PortText(const QComboBox *box);
    // Every setting as Save would store it, in the order it is stored.
    QList<std::pair<QString, QString>> ShownValues() const;
    // What of the changed settings takes effect only when the program starts again.
    QStringList ChangesForNextStart(const QMap<QString, QString> &changed) const;

    TConfigStore &m_config;
    TRulesHolder &m_rules;
    TIniStore &m_ini;
    TPrompts &m_prompts;
    TSetupServices m_services;

    QTabWidget *m_pages;
    QPushButton *m_ok = nullptr;

    QComboBox *m_catPort;
    QComboBox *m_catSpeed;
    QComboBox *m_catBits;
    QComboBox *m_catChet;
    QComboBox *m_stopBit;
    QComboBox *m_trx;
    QComboBox *m_cwPort;
    QComboBox *m_keyer;
    QFormLayout *m_cwFields;
    QLineEdit *m_cwDaemon;
    QSpinBox *m_cwWeight;
    QSpinBox *m_cwCharSpace;
    QSpinBox *m_cwPttLead;
    QSpinBox *m_cwPttTail;
    QSpinBox *m_cwSidetone;
    TRadioGroup *m_network;
    QFormLayout *m_networkFields;
    QLineEdit *m_ipv4;
    QLineEdit *m_networkTrx;
    QLineEdit *m_user;
    QLineEdit *m_pass;
    QLineEdit *m_teamKey; // the team's shared word: shown masked, stored, never logged
    QCheckBox *m_esmCw;
    QCheckBox *m_esmPhone;
    QList<QComboBox *> m_esmKeys;   // CQ, exchange, TU, my call, his call, again: "F1" ... "F12"
    TScoreSettingsPage *m_score;    // a page of its own, stored with the others
    QComboBox *m_language;          // system, Russian, English: kept in the INI file
    int m_languageShown = 0;        // as the dialog opened
    QMap<QString, QString> m_shown; // as the dialog opened
    QSet<QString> m_stored;         // the keys the configuration held
};
