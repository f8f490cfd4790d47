#pragma once

#include "models/Achievement.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QStringList>

#include <deque>
#include <memory>

class Preferences;

// One achievement as the achievement page shows it.
struct AchievementStatus
{
    AchievementDefinition definition;
    bool unlocked = false;
    // 1.0 once unlocked, whatever the value is now.
    double progress = 0;
};

// Decides which achievements are unlocked and keeps their ids in the
// preference "achievements_unlocked". Not a singleton: every owner makes its
// own, and instances share their state only through the stored list. A write
// always stores the union of the stored list and this instance's ids, so an
// instance never drops ids another one stored after this one's init().
class AchievementService : public QObject
{
    Q_OBJECT
public:
    explicit AchievementService(QObject *parent = nullptr);
    ~AchievementService() override;

    // Takes the preference store and replaces the unlocked ids with the stored
    // list. Fails when no preference store is open.
    QFuture<void> init();

    // The unlocked ids in the order they were unlocked; only ids of the
    // table, each once (so never more than the table holds).
    const QStringList &unlockedIds() const { return m_unlocked; }

    // Adds `id` and, after init(), stores the list. Nothing for an id already
    // unlocked or one the table does not have.
    QFuture<void> unlock(const QString &id);
    // Adds the server's ids that the table has (others are dropped); stores
    // the list once when one of them was new. Linear in the list's length.
    QFuture<void> mergeServerIds(const QStringList &ids);

    // The definitions this call unlocked, in table order. Checks on one
    // instance run one after another, so each unlock is reported once.
    QFuture<QList<AchievementDefinition>> checkForNewUnlocks();

    // Current value over target, clamped to 0..1.
    QFuture<double> getProgress(const AchievementDefinition &definition);
    // Every definition in table order with its state.
    QFuture<QList<AchievementStatus>> getAllWithStatus();

    // The measure an achievement is judged by (word counts, streak, accuracy
    // in percent, ...); chosen by id.
    QFuture<double> currentValue(const AchievementDefinition &definition);

private:
    using CheckPromise = QPromise<QList<AchievementDefinition>>;
    struct Check;

    void startNextCheck();
    void checkFrom(const std::shared_ptr<Check> &check, qsizetype index);
    void finishCheck(const std::shared_ptr<Check> &check, const std::exception_ptr &failure);
    void statusFrom(const std::shared_ptr<QPromise<QList<AchievementStatus>>> &promise,
                    const std::shared_ptr<QList<AchievementStatus>> &done, qsizetype index);
    // Stores the stored list followed by this instance's ids it lacks, and
    // takes that union as the instance's list.
    void storeUnion();
    double testAccuracy(const AchievementDefinition &definition) const;
    int storedTotal() const;

    QPointer<Preferences> m_prefs;
    QStringList m_unlocked;
    // Waiting and running checks; the front one runs.
    std::deque<std::shared_ptr<CheckPromise>> m_checks;
};
