#pragma once

#include "DateTime.h"
#include "OperatingFigures.h"
#include "QsoRate.h"

#include <QTimer>
#include <QWidget>
#include <functional>

class QLabel;
class QTableView;
class QTableWidget;
class QTabWidget;
class TInfoBoard;
class TIniStore;
class TLogBook;
class TPodturModel;
class TPrompts;
class TRulesHolder;

// The information board: the score per band and mode with the final score on one page, and for
// contests that count repeats by sub-rounds a grid of the calls worked in each sub-round on the
// current band on the other. It shows the figures of a TInfoBoard that follows the log (the one
// the score feed reads too), repainted while it is shown.
class TBoardForm : public QWidget
{
    Q_OBJECT

public:
    // board: the figures to show, kept following the log by its owner.
    TBoardForm(TInfoBoard &board, const TLogBook &log, const TRulesHolder &rules, TIniStore &ini,
               TPrompts &prompts, QWidget *parent = nullptr);
    // A window alone, with a board of its own following the log.
    TBoardForm(const TLogBook &log, const TRulesHolder &rules, TIniStore &ini, TPrompts &prompts,
               QWidget *parent = nullptr);
    ~TBoardForm() override;

    // Fills the page in front; nothing while the window is hidden. The entry window's band and
    // mode changes call it too.
    void RefreshBoard();

    QTabWidget *Pages() const { return m_pages; }
    const TInfoBoard &Board() const { return m_board; }

    // The clock the rate is counted by (the QSO clock, so that a log typed in afterwards has
    // its rate too); the system's UTC until it is set.
    void SetClock(std::function<TDateTime()> now) { m_now = std::move(now); }
    // Shows the rate of the log at the clock's time.
    void RefreshRate();
    // When the log was last copied, or why it was not; a failure in red.
    void ShowBackupState(const QString &text, bool failed);
    // What became of the last post to the scoreboards and where the score page is; a failure in
    // red; the line is hidden while it is empty.
    void ShowScoreboardState(const QString &text, bool failed);
    // Which country file the lookups use: its own version entry ("VER20250930"), or empty.
    void ShowCountryFile(const QString &version);

    // The operating time and the QSOs per band and mode, as the log stands.
    const TOperatingFigures &Figures() const { return m_figures; }

    // The rate is counted again this often while the board is shown.
    static constexpr int RateMs = 10000;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void ShowRepeatPage();
    void FillScoreTable();
    void FillPodturGrid();
    void BuildBandModePage();
    // The operating time and the band and mode table, after a change of the log.
    void ShowOperatingFigures();

    const TLogBook &m_log;
    const TRulesHolder &m_rules;
    TIniStore &m_ini;
    TPrompts &m_prompts;
    TInfoBoard &m_board;
    QTabWidget *m_pages;
    QTableWidget *m_score;
    QLabel *m_band;
    QLabel *m_mode;
    TPodturModel *m_podturModel;
    QTableView *m_podtur;
    QLabel *m_rate;
    QLabel *m_backup;
    QLabel *m_countryFile;
    QLabel *m_scoreboard;
    QTimer m_rateTimer;
    TQsoRateCounter m_rateCounter;
    std::function<TDateTime()> m_now;
    TOperatingFigures m_figures;
    QLabel *m_operating = nullptr;
    QTableWidget *m_bandMode = nullptr;
};
