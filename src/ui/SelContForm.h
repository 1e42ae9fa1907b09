#pragma once

#include "ContestSelection.h"

#include <QDialog>
#include <functional>
#include <memory>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTimeEdit;
class QUrl;
class TIniStore;
class TPrompts;

// The contest selection dialog: the contest groups and contests on the first page, the contest's
// parameters on the second. Modeless; it deletes itself when closed. The work is done by
// TContestSelection; this window only shows and collects.
class TSelContForm : public QDialog
{
    Q_OBJECT

public:
    // Hands an address to the desktop's browser; tests give their own.
    using UrlOpener = std::function<void(const QUrl &)>;

    TSelContForm(TContestSelectionServices services, TPrompts &prompts, TIniStore &ini,
                 QWidget *parent = nullptr, UrlOpener openUrl = {});
    ~TSelContForm() override;

    TContestSelection &Selection() { return *m_selection; }
    // The regulations' address of the contest last looked up; empty when none.
    QString Url() const { return m_url; }

    // The event handlers, callable from tests.
    void FormShow();
    void CbGroupChange();
    void btNextClick();
    void btLastClick();
    void TabParamShow();
    void rgContestClick();
    void lbURLClick();
    // False when the dialog stays open (an entry refused, the question cancelled, a failure).
    bool btOKClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *BuildContestPage();
    QWidget *BuildParamPage();
    QGroupBox *RadioGroup(const char *name, const QString &caption, const QStringList &items,
                          QButtonGroup *&buttons);
    // The chosen contest's file, ID and parameters; shows the link exactly when it has an address.
    std::optional<TContestParams> GetIDContest(const QString &group, const QString &title);
    void SetUrlStruckOut(bool on);
    void ShowWholeTitles();
    void ShowPage(QWidget *page);

    std::unique_ptr<TContestSelection> m_selection;
    TPrompts &m_prompts;
    TIniStore &m_ini;
    UrlOpener m_openUrl;
    QString m_url;

    QStackedWidget *m_pages = nullptr;
    QWidget *m_tabContest = nullptr;
    QWidget *m_tabParam = nullptr;
    QComboBox *m_group = nullptr;
    QListWidget *m_contests = nullptr;
    QGroupBox *m_rgContest = nullptr;
    QButtonGroup *m_contestButtons = nullptr;
    QLabel *m_firstQsoLabel = nullptr;
    QDateEdit *m_firstQsoDate = nullptr;
    QTimeEdit *m_firstQsoTime = nullptr;
    QGroupBox *m_rgMode = nullptr;
    QButtonGroup *m_modeButtons = nullptr;
    QLabel *m_promptLabel = nullptr;
    QLineEdit *m_prompt = nullptr;
    QLineEdit *m_call = nullptr;
    QLabel *m_urlLabel = nullptr;
    QPushButton *m_nextButton = nullptr;
    QPushButton *m_okButton = nullptr;
};
