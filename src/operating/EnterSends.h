#pragma once

#include <QList>
#include <QString>
#include <utility>

class TConfigStore;

// Enter walks a QSO: which message each step sends, by the number of the function key that holds
// it (1..12), and whether Enter does so at all, on CW and on phone.
struct TEnterSendsSettings
{
    bool onCw = true;
    bool onPhone = false;
    int cq = 1;
    int exchange = 2; // the exchange message carries the call ({CALL} {MYNR})
    int tu = 3;
    int myCall = 4;
    int hisCall = 5;
    int again = 7;

    static constexpr int LastKey = 12;

    // Settings EsmCw, EsmSsb ("-1" on, "0" off) and EsmKeyCq, EsmKeyExchange, EsmKeyTu,
    // EsmKeyMyCall, EsmKeyHisCall, EsmKeyAgain (1..12). What is absent, or cannot be read, keeps
    // its default: Enter still works.
    static TEnterSendsSettings Load(const TConfigStore &config);
    // The settings as they are stored, in that order.
    QList<std::pair<QString, QString>> Values() const;
    bool operator==(const TEnterSendsSettings &) const = default;
};

// Where Enter is pressed and what the boxes hold then.
struct TEnterSituation
{
    bool inExchangeBox = false;
    QString call; // without surrounding blanks
    bool exchangeComplete = false;
};

// The two ways of working a contest and what Enter sends in each. Run (the operator calls CQ):
// Enter on an empty call box calls CQ; on a call it sends the exchange (which holds the call) and
// goes on to the exchange box; on a complete exchange it sends TU and logs, the corrected call
// first when the call changed after it went out; on an incomplete one it asks again. S&P (the
// operator answers others): Enter on a call sends the station's own call; on a complete exchange
// it sends the exchange and logs; on an incomplete one it asks again.
class TEnterSends
{
public:
    bool Run() const { return m_run; }
    void SetRun(bool run) { m_run = run; }
    void ToggleRun() { m_run = !m_run; }

    const TEnterSendsSettings &Settings() const { return m_settings; }
    void SetSettings(const TEnterSendsSettings &settings) { m_settings = settings; }

    // Whether Enter walks the QSO in this mode (index of the mode list): CW and the phone modes
    // each by their setting; the digital modes never.
    bool On(int mode) const;
    // The messages Enter sends, in the order they go out; empty when it sends nothing.
    QList<int> Messages(const TEnterSituation &situation) const;

    // A message that carries the worked call went out with this call (by Enter or by its key).
    void CallSent(const QString &call) { m_sentCall = call; }
    const QString &SentCall() const { return m_sentCall; }
    // The QSO is logged or abandoned: the next one has sent nothing yet.
    void QsoDone() { m_sentCall.clear(); }
    // Whether message n carries the worked call.
    bool CarriesCall(int n) const { return n == m_settings.exchange || n == m_settings.hisCall; }

private:
    TEnterSendsSettings m_settings;
    bool m_run = true;
    QString m_sentCall;
};
