#pragma once

#include "providers/stats/StatsSnapshot.h"

#include <QFuture>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class AchievementBanner;
class QLabel;
class QProgressBar;
class StatBox;
class StatTile;
class StatsProgressBar;
class WeeklyActivityChart;

// "学习统计": six totals, today's activity, overall progress, the weekly chart,
// the banner to the achievements and study tips. What it loads itself
// (StatsSnapshot) is replaced all at once, and only when every query
// answered; the learned count, accuracy, word-book size and streak follow
// their holders live. After its first paint it announces the achievements
// unlocked since the last visit, one sheet each.
class StatsPage : public QWidget
{
    Q_OBJECT
public:
    // The refresh's sync step; SyncProvider::syncNow unless replaced.
    using SyncAction = std::function<QFuture<void>()>;

    explicit StatsPage(QWidget *parent = nullptr);

    static QString title();

    void setSyncAction(SyncAction action) { m_sync = std::move(action); }
    // Syncs, then loads the statistics again; the indicator shows until both
    // have finished. A refresh while one runs joins it.
    void refresh();
    bool isRefreshing() const { return m_refreshing; }
    // Loads the seven values; the future finishes once they are shown or
    // the load failed (then the page keeps what it showed).
    QFuture<void> loadStats();
    const StatsSnapshot &snapshot() const { return m_snapshot; }

signals:
    void statsLoaded();
    void refreshFinished();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *buildTiles();
    QWidget *buildTodayPanel();
    QWidget *buildProgressPanel();
    QWidget *buildTipsPanel();
    void showSnapshot();
    void followWordProvider();
    void followCheckins();
    void showNewAchievements();

    SyncAction m_sync;
    StatsSnapshot m_snapshot;
    quint64 m_loadGeneration = 0;
    bool m_refreshing = false;
    bool m_firstPaintSeen = false;
    // The unlock cards this page opened; they go when the page is left.
    QList<QPointer<QWidget>> m_unlockSheets;
    bool m_shownOnce = false;

    QProgressBar *m_refreshIndicator = nullptr;
    StatTile *m_learnedTile = nullptr;
    StatTile *m_masteredTile = nullptr;
    StatTile *m_accuracyTile = nullptr;
    StatTile *m_reviewsTile = nullptr;
    StatTile *m_streakTile = nullptr;
    StatTile *m_collectionTile = nullptr;
    QLabel *m_todayTotal = nullptr;
    StatBox *m_todayLearned = nullptr;
    StatBox *m_todayMastered = nullptr;
    StatBox *m_todayReviewed = nullptr;
    QLabel *m_progressCount = nullptr;
    StatsProgressBar *m_progressBar = nullptr;
    StatBox *m_miniToday = nullptr;
    StatBox *m_miniTests = nullptr;
    StatBox *m_miniTotal = nullptr;
    WeeklyActivityChart *m_chart = nullptr;
    AchievementBanner *m_banner = nullptr;
};
