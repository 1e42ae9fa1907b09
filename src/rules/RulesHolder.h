#pragma once

#include "Rules.h"

#include <QObject>
#include <QString>
#include <memory>

class TConfigStore;

// Owns the rules of the current contest and replaces them when a contest is chosen. Users reach
// the rules through the holder every time: a replacement invalidates the old object.
class TRulesHolder : public QObject
{
    Q_OBJECT

public:
    // dataFolder ends with a folder separator; contest files are looked up in it.
    TRulesHolder(const TConfigStore &config, const TCallLookup &lookup, const QString &dataFolder,
                 QObject *parent = nullptr);
    ~TRulesHolder() override;

    // Never null: defaults until the first load.
    TRules &Rules() { return *m_rules; }
    const TRules &Rules() const { return *m_rules; }

    // The log every rules object reads (the log book): the one set last and not dropped since;
    // none: an empty log. Who sets one drops it when it goes.
    void SetLogSource(const TLogSource *log);
    void DropLogSource(const TLogSource *log);

    // Builds new rules from the configuration (MyFileContest, MyContest, MyCall, MyContestName,
    // MyWriteLog, MyConstanta, MyWorkMode, NetworkMode, NetworkIpSrv, NetworkTrx) and the contest
    // file, and puts them in place of the old ones; their worked values start empty. Returns what
    // the operator must be told, empty when all went well. A contest file that cannot be used
    // leaves the new rules at the defaults of a contest that was not found.
    QString LoadContestRules();

    // The selection dialog's look-ups in a contest file of the data folder.
    QString GetTxText(const QString &fileName, const QString &id) const;
    bool IsMixedMode(const QString &fileName, const QString &id) const;
    // Why the contest's score functions cannot use constant (see TScoreList::ConstantProblem);
    // empty when they can, and when the file cannot be read (loading the rules reports that).
    QString ConstantProblem(const QString &fileName, const QString &id,
                            const QString &constant) const;

signals:
    // New rules are in place: worked values must be rebuilt from the log.
    void RulesReplaced();

private:
    const TConfigStore &m_config;
    QList<const TLogSource *> m_logs; // in the order set; the last one is read
    const TCallLookup &m_lookup;
    QString m_dataFolder;
    std::unique_ptr<TRules> m_rules;
};
