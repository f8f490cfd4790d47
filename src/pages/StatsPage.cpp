/*
 * Builds the statistics page: six tiles, a panel for today, a progress panel, the weekly chart,
 * the achievements banner and a tips panel, in a scroll area under an app bar that has a refresh
 * button and F5. Two sources feed it. The StatsSnapshot loaded by loadStats is replaced whole, and
 * only by the latest load that succeeds. The word and check-in providers' changed signals redraw
 * the values those holders keep, through followWordProvider and followCheckins. refresh runs the
 * sync action and then loadStats, guarded by m_refreshing. The first paint queues the achievement
 * sheets, and a hide that is not spontaneous dismisses them.
 */
#include "pages/StatsPage.h"

#include "pages/AchievementPage.h"
#include "pages/MasteredWordsPage.h"
#include "pages/stats/StatsParts.h"
#include "pages/stats/StatsProgressBar.h"
#include "pages/stats/WeeklyActivityChart.h"
#include "providers/CheckinProvider.h"
#include "providers/ProviderRegistry.h"
#include "providers/SyncProvider.h"
#include "providers/WordProvider.h"
#include "providers/stats/StatsFigures.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "utils/FutureWatch.h"
#include "widgets/AchievementUnlockSheet.h"
#include "widgets/AppBar.h"
#include "widgets/LoadingPane.h"
#include "widgets/MaterialIcons.h"
#include "widgets/MaxWidthContent.h"
#include "widgets/Navigator.h"
#include "widgets/ReadableAccent.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPromise>
#include <QScrollArea>
#include <QShortcut>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace {

// One study tip: a Material icon name, a bold title, its text and the accent that colours the
// icon.
struct Tip
{
    const char *icon;
    const char *title;
    const char *text;
    QColor color;
};

// The tips are shown in this order and numbered from zero in their object names (tip0 … tip3).
const Tip kTips[] = {
    {"schedule", "分散学习", "每天分3次学10分钟，效果优于一次性30分钟", AccentColors::indigo},
    {"repeat", "间隔复习", "学习后第1/3/7天复习，记忆保持率提升3倍", AccentColors::cyan},
    {"hearing", "听说结合", "学单词时听发音跟读，建立语音记忆", AccentColors::green},
    {"event_available", "坚持签到", "连续签到可获得额外成就奖励", AccentColors::orange},
};

// Plain decimal text for a count, with no grouping, e.g. 12345 gives "12345".
QString count(qint64 value)
{
    return QString::number(value);
}

// All three panels share these margins and this spacing through this helper.
QVBoxLayout *panelColumn(QWidget *panel)
{
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(16, 14, 16, 16);
    column->setSpacing(12);
    return column;
}

} // namespace

StatsPage::StatsPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("statsPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new AppBar(title(), this);
    // The button and the F5 shortcut both lead to refresh, which ignores a second start while one
    // is running.
    QToolButton *refreshButton = bar->addAction(QStringLiteral("refresh"), QStringLiteral("刷新 (F5)"));
    refreshButton->setObjectName(QStringLiteral("refreshButton"));
    connect(refreshButton, &QToolButton::clicked, this, &StatsPage::refresh);
    column->addWidget(bar);

    // A thin loading bar that is shown only while a refresh runs.
    m_refreshIndicator = createLoadingBar(this);
    m_refreshIndicator->setObjectName(QStringLiteral("refreshIndicator"));
    m_refreshIndicator->hide();
    column->addWidget(m_refreshIndicator);

    auto *refreshKey = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(refreshKey, &QShortcut::activated, this, &StatsPage::refresh);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("statsList"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    auto *list = new QVBoxLayout(content);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(14);
    list->addWidget(buildTiles());
    list->addWidget(buildTodayPanel());
    list->addWidget(buildProgressPanel());
    m_chart = new WeeklyActivityChart(content);
    list->addWidget(m_chart);
    m_banner = new AchievementBanner(content);
    connect(m_banner, &QPushButton::clicked, this, [this] {
        if (Navigator *navigator = Navigator::of(this))
            navigator->push(new AchievementPage);
    });
    list->addWidget(m_banner);
    list->addWidget(buildTipsPanel());
    list->addStretch(1);
    scroll->setWidget(new MaxWidthContent(content, QMargins(16, 16, 16, 24)));
    column->addWidget(scroll, 1);

    // The default sync action looks up the registry on every call; setSyncAction can swap in
    // another action.
    m_sync = [] { return ProviderRegistry::instance().syncProvider().syncNow(); };
    connect(&ProviderRegistry::instance().wordProvider(), &WordProvider::changed, this, &StatsPage::followWordProvider);
    connect(&ProviderRegistry::instance().checkinProvider(), &CheckinProvider::changed, this,
            &StatsPage::followCheckins);
    // The live values are drawn first. showSnapshot then draws the default snapshot, so every
    // label has text before loadStats answers.
    followWordProvider();
    followCheckins();
    showSnapshot();
    loadStats();
    // The learned count may have moved outside the holder (review, a
    // download); reloading it also checks for achievements earned meanwhile.
    detachLogged(ProviderRegistry::instance().wordProvider().initStats(), this,
                 "statistics: loading the study counters failed:");
    // The holder keeps the word book only once a page has asked for it.
    detachLogged(ProviderRegistry::instance().wordProvider().loadWordBook(), this,
                 "statistics: loading the word book failed:");
}

QString StatsPage::title()
{
    return QStringLiteral("学习统计");
}

QWidget *StatsPage::buildTiles()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    m_learnedTile = new StatTile(QStringLiteral("learned"), QStringLiteral("school"), QStringLiteral("已学单词"),
                                 AccentColors::indigo, row);
    m_masteredTile = new StatTile(QStringLiteral("mastered"), QStringLiteral("verified"), QStringLiteral("已掌握"),
                                  AccentColors::green, row);
    m_masteredTile->setInteractive(true);
    m_masteredTile->setToolTip(QStringLiteral("查看已掌握的单词"));
    connect(m_masteredTile, &QPushButton::clicked, this, [this] {
        if (Navigator *navigator = Navigator::of(this))
            navigator->push(new MasteredWordsPage);
    });
    m_accuracyTile = new StatTile(QStringLiteral("accuracy"), QStringLiteral("track_changes"), QStringLiteral("正确率"),
                                  AccentColors::amber, row);
    m_reviewsTile = new StatTile(QStringLiteral("reviews"), QStringLiteral("replay"), QStringLiteral("总复习"),
                                 AccentColors::cyan, row);
    m_streakTile = new StatTile(QStringLiteral("streak"), QStringLiteral("local_fire_department"),
                                QStringLiteral("连续签到"), AccentColors::orange, row);
    m_collectionTile = new StatTile(QStringLiteral("collection"), QStringLiteral("bookmark"),
                                    QStringLiteral("收藏单词"), AccentColors::pink, row);
    for (StatTile *tile :
         {m_learnedTile, m_masteredTile, m_accuracyTile, m_reviewsTile, m_streakTile, m_collectionTile})
        layout->addWidget(tile);
    return row;
}

QWidget *StatsPage::buildTodayPanel()
{
    auto *panel = new StatsPanel;
    panel->setObjectName(QStringLiteral("todayPanel"));
    auto *column = panelColumn(panel);
    m_todayTotal = new QLabel;
    m_todayTotal->setObjectName(QStringLiteral("todayTotal"));
    column->addWidget(statsPanelHeader(QStringLiteral("今日学习"), m_todayTotal, panel));
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    m_todayLearned = new StatBox(QStringLiteral("todayLearned"), QStringLiteral("fiber_new"), QStringLiteral("新学"),
                                 AccentColors::indigo, true, panel);
    m_todayMastered = new StatBox(QStringLiteral("todayMastered"), QStringLiteral("verified"), QStringLiteral("已掌握"),
                                  AccentColors::green, true, panel);
    m_todayReviewed = new StatBox(QStringLiteral("todayReviewed"), QStringLiteral("replay"), QStringLiteral("已复习"),
                                  AccentColors::cyan, true, panel);
    row->addWidget(m_todayLearned);
    row->addWidget(m_todayMastered);
    row->addWidget(m_todayReviewed);
    column->addLayout(row);
    return panel;
}

QWidget *StatsPage::buildProgressPanel()
{
    auto *panel = new StatsPanel;
    panel->setObjectName(QStringLiteral("progressPanel"));
    auto *column = panelColumn(panel);
    m_progressCount = new QLabel;
    m_progressCount->setObjectName(QStringLiteral("progressCount"));
    column->addWidget(statsPanelHeader(QStringLiteral("学习进度"), m_progressCount, panel));
    m_progressBar = new StatsProgressBar(0, 0, AccentColors::indigo, QString(), panel);
    m_progressBar->setObjectName(QStringLiteral("statsProgressBar"));
    column->addWidget(m_progressBar);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    m_miniToday = new StatBox(QStringLiteral("miniToday"), QStringLiteral("today"), QStringLiteral("今日"),
                              AccentColors::indigo, false, panel);
    m_miniTests = new StatBox(QStringLiteral("miniTests"), QStringLiteral("quiz"), QStringLiteral("测试"),
                              AccentColors::amber, false, panel);
    m_miniTotal = new StatBox(QStringLiteral("miniTotal"), QStringLiteral("library_books"), QStringLiteral("总量"),
                              AccentColors::violet, false, panel);
    row->addWidget(m_miniToday);
    row->addWidget(m_miniTests);
    row->addWidget(m_miniTotal);
    column->addLayout(row);
    return panel;
}

QWidget *StatsPage::buildTipsPanel()
{
    auto *panel = new StatsPanel;
    panel->setObjectName(QStringLiteral("tipsPanel"));
    auto *column = panelColumn(panel);
    column->addWidget(statsPanelHeader(QStringLiteral("学习建议"), nullptr, panel));
    int index = 0;
    for (const Tip &tip : kTips) {
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        auto *icon = new QLabel(panel);
        const QColor ink = SchemeColors::readableAccent(tip.color, 0.0,
                                                        AppColors::iconRatio)(AppTheme::schemeFor(this));
        icon->setPixmap(MaterialIcons::pixmap(QString::fromUtf8(tip.icon), ink, 20));
        row->addWidget(icon, 0, Qt::AlignTop);
        auto *text = new QLabel(panel);
        text->setObjectName(QStringLiteral("tip%1").arg(index++));
        text->setTextFormat(Qt::RichText);
        text->setWordWrap(true);
        text->setText(
            QStringLiteral("<b>%1：</b>%2")
                .arg(QString::fromUtf8(tip.title).toHtmlEscaped(), QString::fromUtf8(tip.text).toHtmlEscaped()));
        row->addWidget(text, 1);
        column->addLayout(row);
    }
    return panel;
}

void StatsPage::followWordProvider()
{
    const WordProvider &words = ProviderRegistry::instance().wordProvider();
    m_learnedTile->setValue(count(words.learnedCount()));
    m_accuracyTile->setValue(StatsFigures::accuracyText(words.testCorrectCount(), words.testTotalCount()));
    m_collectionTile->setValue(count(int(words.wordBookWords().size())));
    // The learned count comes from the provider but the total comes from the snapshot, which is
    // why showSnapshot calls this method again.
    m_progressCount->setText(count(words.learnedCount()) + QLatin1Char('/') + count(m_snapshot.wordTotal));
    m_progressBar->setValues(words.learnedCount(), m_snapshot.wordTotal);
    m_miniTests->setValue(count(words.testTotalCount()) + QStringLiteral(" 次"));
}

void StatsPage::followCheckins()
{
    // Redrawn from the check-in provider's streak, with the day suffix, on each changed signal.
    m_streakTile->setValue(count(ProviderRegistry::instance().checkinProvider().streak()) + QStringLiteral(" 天"));
}

void StatsPage::showSnapshot()
{
    const StatsSnapshot &s = m_snapshot;
    m_masteredTile->setValue(count(s.masteredTotal));
    m_reviewsTile->setValue(count(s.reviewTotal));
    // The first term is widened to qint64, so the three counts are added in 64 bits.
    m_todayTotal->setText(QStringLiteral("共 ") + count(qint64(s.today.learned) + s.today.mastered + s.today.reviewed)
                          + QStringLiteral(" 次"));
    m_todayLearned->setValue(count(s.today.learned));
    m_todayMastered->setValue(count(s.today.mastered));
    m_todayReviewed->setValue(count(s.today.reviewed));
    m_miniToday->setValue(count(s.learnedToday) + QStringLiteral(" 词"));
    m_miniTotal->setValue(count(s.wordTotal) + QStringLiteral(" 词"));
    // The chart gets the check-in days and the daily rows of the same snapshot.
    m_chart->setData(s.checkinDays, s.dailyRows);
    // The progress row reads the word total too.
    followWordProvider();
}

QFuture<void> StatsPage::loadStats()
{
    // Each load takes a new number. If loads 1 and 2 overlap and load 1 answers last, its 1 no
    // longer equals m_loadGeneration (2), so its older result is dropped.
    const quint64 generation = ++m_loadGeneration;
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    whenFinished(StatsSnapshot::load(this), this, [this, promise, generation](QFuture<StatsSnapshot> done) {
        // A failed load keeps the shown values whatever its number, and only logs the failure.
        if (const auto failure = futureFailure(done)) {
            qWarning().noquote() << "statistics: loading failed, keeping the shown values:" << failureText(failure);
        } else if (generation == m_loadGeneration) {
            m_snapshot = done.result();
            showSnapshot();
            emit statsLoaded();
        }
        // The promise finishes on every path, so a refresh waiting on this future always reaches
        // its end.
        promise->finish();
    });
    return promise->future();
}

void StatsPage::refresh()
{
    // A refresh started while one runs returns at once; the running one emits refreshFinished.
    if (m_refreshing)
        return;
    m_refreshing = true;
    m_refreshIndicator->show();
    auto finish = [this] {
        m_refreshing = false;
        m_refreshIndicator->hide();
        emit refreshFinished();
    };
    // A failed sync is the sync's business; the page reloads all the same.
    whenFinished(m_sync(), this, [this, finish](QFuture<void>) {
        // finish hides the indicator and clears the flag only after the reload's future has
        // finished.
        whenFinished(loadStats(), this, [finish](QFuture<void>) { finish(); });
    });
}

void StatsPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Back from a page opened here (the mastered list, the achievements),
    // where the numbers may have changed.
    if (m_shownOnce && !event->spontaneous())
        loadStats();
    m_shownOnce = true;
}

void StatsPage::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // Only the first paint queues the check; later paints return here.
    if (m_firstPaintSeen)
        return;
    m_firstPaintSeen = true;
    // A zero timer opens the sheets after this paint has finished rather than during it.
    QTimer::singleShot(0, this, &StatsPage::showNewAchievements);
}

void StatsPage::showNewAchievements()
{
    // Left before the turn came (a page opened from here at once): the cards
    // wait for the page's next frame rather than lie over the page opened.
    if (!isVisible()) {
        // The flag is cleared so the next paint of the page tries again.
        m_firstPaintSeen = false;
        return;
    }
    // The pending unlocks are handed over by the provider in one list; each gets its own sheet.
    const QList<AchievementDefinition> pending = ProviderRegistry::instance().wordProvider().takeNewlyUnlocked();
    // The sheets are hosted on the top-level window rather than on the page.
    QWidget *host = window();
    for (const AchievementDefinition &definition : pending)
        m_unlockSheets.append(showAchievementUnlockDialog(host, definition));
}

void StatsPage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A spontaneous hide, such as minimising, leaves the sheets in place.
    if (event->spontaneous())
        return;
    // The cards celebrate on this page: leaving it (back, or a page opened
    // from here) takes them along rather than leaving them over the next one.
    for (const QPointer<QWidget> &sheet : std::exchange(m_unlockSheets, {})) {
        if (auto *card = qobject_cast<AchievementUnlockSheet *>(sheet.data()))
            card->dismiss();
    }
}
