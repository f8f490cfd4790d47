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

TEST_F(SnackBarTest, ANewSnackReplacesTheOneShowing)
{
    snacks->show(QStringLiteral("一"), 60000);
    snacks->show(QStringLiteral("二"), 10);
    EXPECT_EQ(snacks->currentText(), QStringLiteral("二"));
    EXPECT_EQ(shownText(), QStringLiteral("二"));
    EXPECT_EQ(hiddenOrder.value(0), qMakePair(QStringLiteral("一"), SnackBarHost::HideReason::Replaced));

    // The new one keeps its own duration.
    ASSERT_TRUE(waitUntil([&] { return !snacks->isShowing(); }));
    EXPECT_EQ(hiddenOrder.value(1), qMakePair(QStringLiteral("二"), SnackBarHost::HideReason::TimedOut));
    EXPECT_FALSE(snacks->snackWidget()->isVisible());
    EXPECT_EQ(shownOrder, (QStringList{QStringLiteral("一"), QStringLiteral("二")}));
}

// Twenty marks in a row, each with its "循环背词" snack: one snack stands,
// and one close clears the bottom of the page.
TEST_F(SnackBarTest, TwentyActionSnacksNeedOneClose)
{
    for (int i = 0; i < 20; ++i) {
        SnackBarRequest request;
        request.text = QStringLiteral("已标记为已记住");
        request.actionLabel = QStringLiteral("循环背词");
        request.onAction = [] {};
        snacks->show(request);
    }
    EXPECT_EQ(host.findChildren<QFrame *>(QStringLiteral("snackBar")).size(), 1);
    auto *close = snacks->snackWidget()->findChild<QToolButton *>(QStringLiteral("snackCloseButton"));
    ASSERT_TRUE(close && close->isVisible());
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(snacks->isShowing());
    EXPECT_FALSE(snacks->snackWidget()->isVisible());
}

TEST_F(SnackBarTest, ActionSnackStaysUntilTapped)
{
    int taps = 0;
    SnackBarRequest request;
    request.text = QStringLiteral("今日目标已完成");
    request.durationMs = 10;
    request.actionLabel = QStringLiteral("循环背词");
    request.onAction = [&] { ++taps; };
    snacks->show(request);

    EXPECT_EQ(snacks->currentDurationMs(), 0);
    // Far past its duration: the action snack is still up.
    waitUntil([] { return false; }, 150);
    EXPECT_EQ(snacks->currentText(), QStringLiteral("今日目标已完成"));
    ASSERT_TRUE(actionButton()->isVisible());
    EXPECT_EQ(actionButton()->text(), QStringLiteral("循环背词"));

    QTest::mouseClick(actionButton(), Qt::LeftButton);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(hiddenOrder.value(0),
              qMakePair(QStringLiteral("今日目标已完成"), SnackBarHost::HideReason::ActionTapped));
    EXPECT_FALSE(snacks->isShowing());
}

TEST_F(SnackBarTest, DismissingTheActionSnackSkipsTheAction)
{
    int taps = 0;
    SnackBarRequest request;
    request.text = QStringLiteral("带操作");
    request.actionLabel = QStringLiteral("撤销");
    request.onAction = [&] { ++taps; };
    snacks->show(request);

    auto *close = snacks->snackWidget()->findChild<QToolButton *>(QStringLiteral("snackCloseButton"));
    ASSERT_TRUE(close && close->isVisible());
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(hiddenOrder.value(0).second, SnackBarHost::HideReason::Dismissed);
    EXPECT_FALSE(snacks->isShowing());
}

TEST_F(SnackBarTest, ASnackShownByAnActionShows)
{
    SnackBarRequest request;
    request.text = QStringLiteral("第一");
    request.actionLabel = QStringLiteral("好");
    request.onAction = [&] { snacks->show(QStringLiteral("动作里"), 10); };
    snacks->show(request);
    QTest::mouseClick(actionButton(), Qt::LeftButton);
    EXPECT_EQ(snacks->currentText(), QStringLiteral("动作里"));
    EXPECT_FALSE(actionButton()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return !snacks->isShowing(); }));
    EXPECT_EQ(shownOrder, (QStringList{QStringLiteral("第一"), QStringLiteral("动作里")}));
}

TEST_F(SnackBarTest, ClearHidesTheSnack)
{
    snacks->show(QStringLiteral("a"));
    snacks->clear();
    EXPECT_FALSE(snacks->isShowing());
    EXPECT_EQ(hiddenOrder.value(0).second, SnackBarHost::HideReason::Cleared);
    snacks->show(QStringLiteral("c"), 10);
    EXPECT_EQ(snacks->currentText(), QStringLiteral("c"));
}

// A page's snack goes with the page: hidden (another page on top, another
// tab) or deleted, and one asked for by a page no longer shown never shows.
TEST_F(SnackBarTest, GoesWhenThePageThatShowedItIsLeft)
{
    auto *page = new QWidget(&host);
    page->show();
    SnackBarRequest request;
    request.text = QStringLiteral("循环");
    request.actionLabel = QStringLiteral("循环背词");
    request.onAction = [] {};
    SnackBarHost::showFor(page, request);
    ASSERT_TRUE(snacks->isShowing());
    page->hide();
    EXPECT_FALSE(snacks->isShowing());
    EXPECT_EQ(hiddenOrder.value(0).second, SnackBarHost::HideReason::OwnerLeft);

    SnackBarHost::showFor(page, QStringLiteral("晚到的"));
    EXPECT_FALSE(snacks->isShowing());

    page->show();
    SnackBarHost::showFor(page, QStringLiteral("再一次"));
    ASSERT_TRUE(snacks->isShowing());
    delete page;
    EXPECT_FALSE(snacks->isShowing());

    // A snack without a page of its own (the app's notices) stays.
    snacks->show(QStringLiteral("新版本"));
    auto *other = new QWidget(&host);
    other->show();
    other->hide();
    EXPECT_TRUE(snacks->isShowing());
}

TEST_F(SnackBarTest, StaysAboveTheButtonsItKeepsClearOf)
{
    auto *buttons = new QWidget(&host);
    buttons->setGeometry(0, 500, 800, 100);
    buttons->show();
    SnackBarHost::keepClear(buttons);
    snacks->show(QStringLiteral("已加入生词本"));
    QRect frame = snacks->snackWidget()->geometry();
    EXPECT_FALSE(frame.intersects(buttons->geometry()));
    EXPECT_EQ(frame.bottom(), 500 - SnackBarHost::clearance - 1);

    // It follows the buttons, and sits at the bottom again while they are hidden.
    buttons->setGeometry(0, 450, 800, 130);
    frame = snacks->snackWidget()->geometry();
    EXPECT_EQ(frame.bottom(), 450 - SnackBarHost::clearance - 1);
    buttons->hide();
    EXPECT_EQ(snacks->snackWidget()->geometry().bottom(), host.height() - SnackBarHost::margin - 1);
    delete buttons;
    snacks->show(QStringLiteral("之后"));
    EXPECT_EQ(snacks->snackWidget()->geometry().bottom(), host.height() - SnackBarHost::margin - 1);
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
    inner->show();
    EXPECT_EQ(SnackBarHost::of(deeper), snacks);
    SnackBarHost::showFor(deeper, QStringLiteral("从子控件"), 50);
    EXPECT_EQ(snacks->currentText(), QStringLiteral("从子控件"));
    QWidget stranger;
    EXPECT_EQ(SnackBarHost::of(&stranger), nullptr);
    SnackBarHost::showFor(&stranger, QStringLiteral("无处显示"));
}
