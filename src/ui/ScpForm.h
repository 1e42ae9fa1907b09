#pragma once

#include <QWidget>
#include <functional>

class QListWidget;
class QListWidgetItem;
class TCallPartial;
class TIniStore;

// Check partial: while the operator types a call, the known calls that contain it and, beside
// them, those one character away ("N+1"). Calls already in the log are bold, repeats grey. A
// double-click or Enter on a call hands it on as CallChosen.
class TScpForm : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Limit = 30;

    // isRepeat tells whether a call of the log would be a repeat now.
    TScpForm(const TCallPartial &calls, std::function<bool(const QString &)> isRepeat,
             TIniStore &ini, QWidget *parent = nullptr);
    ~TScpForm() override;

public slots:
    // The call box's text changed.
    void ShowFor(const QString &typed);

signals:
    void CallChosen(const QString &call);

private:
    void Fill(QListWidget *list, const QString &typed, bool nearMisses);
    void Choose(QListWidgetItem *item);

    const TCallPartial &m_calls;
    std::function<bool(const QString &)> m_isRepeat;
    TIniStore &m_ini;
    QListWidget *m_partial;
    QListWidget *m_nearMisses;
};
