#include "support/TestEnv.h"
#include "theme/AppTheme.h"
#include "widgets/SnackBar.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class SnackBarTest : public ::testing::Test
{
protected:
    SnackBarTest()
    {
        host.resize(800, 600);
        host.show();
        snacks = new SnackBarHost(&host);
        QObject::connect(snacks, &SnackBarHost::shown, &host, [this](const QString &text) { shownOrder << text; });
        QObject::connect(
            snacks, &SnackBarHost::hidden, &host,
            [this](const QString &text, SnackBarHost::HideReason reason) { hiddenOrder << qMakePair(text, reason); });
    }

    QPushButton *actionButton() const
    {
        return snacks->snackWidget()->findChild<QPushButton *>(QStringLiteral("snackAction"));
    }
    QString shownText() const
    {
        return snacks->snackWidget()->findChild<QLabel *>(QStringLiteral("snackText"))->text();
    }

    QWidget host;
    SnackBarHost *snacks = nullptr;
    QStringList shownOrder;
    QList<QPair<QString, SnackBarHost::HideReason>> hiddenOrder;
};

} // namespace

TEST_F(SnackBarTest, DefaultDurationIsFourSeconds)
{
    snacks->show(QStringLiteral("已加入复习计划"));
    EXPECT_TRUE(snacks->isShowing());
    EXPECT_EQ(snacks->currentDurationMs(), 4000);
    EXPECT_EQ(shownText(), QStringLiteral("已加入复习计划"));
    EXPECT_TRUE(snacks->snackWidget()->isVisible());
}

TEST_F(SnackBarTest, ShowsOneAtATimeInOrderWithTheirOwnDurations)
{
    snacks->show(QStringLiteral("一"), 30);
    snacks->show(QStringLiteral("二"), 10);
    snacks->show(QStringLiteral("三"), 20);
    EXPECT_EQ(snacks->currentText(), QStringLiteral("一"));
    EXPECT_EQ(snacks->queuedTexts(), (QStringList{QStringLiteral("二"), QStringLiteral("三")}));

    ASSERT_TRUE(waitUntil([&] { return hiddenOrder.size() == 3; }));
    EXPECT_EQ(shownOrder, (QStringList{QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")}));
    for (const auto &hidden : hiddenOrder)
        EXPECT_EQ(hidden.second, SnackBarHost::HideReason::TimedOut);
    EXPECT_FALSE(snacks->isShowing());
    EXPECT_FALSE(snacks->snackWidget()->isVisible());
}

TEST_F(SnackBarTest, ActionSnackHoldsTheQueueUntilTapped)
{
    int taps = 0;
    SnackBarRequest request;
    request.text = QStringLiteral("今日目标已完成");
    request.durationMs = 10;
    request.actionLabel = QStringLiteral("循环背词");
    request.onAction = [&] { ++taps; };
    snacks->show(request);
    snacks->show(QStringLiteral("后来的"), 10);

    EXPECT_EQ(snacks->currentDurationMs(), 0);
    // Far past both durations: the action snack is still up and the other waits.
    waitUntil([] { return false; }, 150);
    EXPECT_EQ(snacks->currentText(), QStringLiteral("今日目标已完成"));
    EXPECT_EQ(snacks->queuedTexts(), QStringList{QStringLiteral("后来的")});
    ASSERT_TRUE(actionButton()->isVisible());
    EXPECT_EQ(actionButton()->text(), QStringLiteral("循环背词"));

    QTest::mouseClick(actionButton(), Qt::LeftButton);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(hiddenOrder.value(0),
              qMakePair(QStringLiteral("今日目标已完成"), SnackBarHost::HideReason::ActionTapped));
    EXPECT_EQ(snacks->currentText(), QStringLiteral("后来的"));
    EXPECT_FALSE(actionButton()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return !snacks->isShowing(); }));
    EXPECT_EQ(shownOrder, (QStringList{QStringLiteral("今日目标已完成"), QStringLiteral("后来的")}));
}

TEST_F(SnackBarTest, DismissingTheActionSnackReleasesTheQueueWithoutTheAction)
{
    int taps = 0;
    SnackBarRequest request;
    request.text = QStringLiteral("带操作");
    request.actionLabel = QStringLiteral("撤销");
    request.onAction = [&] { ++taps; };
    snacks->show(request);
    snacks->show(QStringLiteral("下一个"), 10);

    auto *close = snacks->snackWidget()->findChild<QToolButton *>(QStringLiteral("snackCloseButton"));
    ASSERT_TRUE(close && close->isVisible());
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(hiddenOrder.value(0).second, SnackBarHost::HideReason::Dismissed);
    EXPECT_EQ(snacks->currentText(), QStringLiteral("下一个"));
}

TEST_F(SnackBarTest, ASnackShownByAnActionWaitsBehindQueuedOnes)
{
    SnackBarRequest request;
    request.text = QStringLiteral("第一");
    request.actionLabel = QStringLiteral("好");
    request.onAction = [&] { snacks->show(QStringLiteral("动作里"), 10); };
    snacks->show(request);
    snacks->show(QStringLiteral("排队的"), 10);
    QTest::mouseClick(actionButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return shownOrder.size() == 3 && !snacks->isShowing(); }));
    EXPECT_EQ(shownOrder, (QStringList{QStringLiteral("第一"), QStringLiteral("排队的"), QStringLiteral("动作里")}));
}

TEST_F(SnackBarTest, ClearDropsEverything)
{
    snacks->show(QStringLiteral("a"));
    snacks->show(QStringLiteral("b"));
    snacks->clear();
    EXPECT_FALSE(snacks->isShowing());
    EXPECT_TRUE(snacks->queuedTexts().isEmpty());
    EXPECT_EQ(hiddenOrder.value(0).second, SnackBarHost::HideReason::Cleared);
    snacks->show(QStringLiteral("c"), 10);
    EXPECT_EQ(snacks->currentText(), QStringLiteral("c"));
}

TEST_F(SnackBarTest, SitsOverTheBottomOfTheHostAndFollowsItsSize)
{
    snacks->show(QStringLiteral("底部"));
    const QRect frame = snacks->snackWidget()->geometry();
    EXPECT_EQ(frame.bottom(), host.height() - 16 - 1);
    EXPECT_EQ(frame.left(), host.width() - 1 - frame.right());
    host.resize(400, 300);
    const QRect moved = snacks->snackWidget()->geometry();
    EXPECT_EQ(moved.bottom(), 300 - 16 - 1);
    EXPECT_LE(moved.width(), 400 - 32);
}

TEST_F(SnackBarTest, FoundFromAnyWidgetInsideTheHost)
{
    auto *inner = new QWidget(&host);
    auto *deeper = new QWidget(inner);
    EXPECT_EQ(SnackBarHost::of(deeper), snacks);
    SnackBarHost::showFor(deeper, QStringLiteral("从子控件"), 50);
    EXPECT_EQ(snacks->currentText(), QStringLiteral("从子控件"));
    QWidget stranger;
    EXPECT_EQ(SnackBarHost::of(&stranger), nullptr);
    SnackBarHost::showFor(&stranger, QStringLiteral("无处显示"));
}
