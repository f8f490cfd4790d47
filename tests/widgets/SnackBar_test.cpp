#include "support/TestEnv.h"
#include "theme/AppTheme.h"
#include "widgets/BottomSheet.h"
#include "widgets/SnackBar.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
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

    static SnackBarRequest withAction(
        const QString &text, std::function<void()> action = [] {})
    {
        SnackBarRequest request;
        request.text = text;
        request.actionLabel = QStringLiteral("循环背词");
        request.onAction = std::move(action);
        return request;
    }
    void close() const
    {
        QTest::mouseClick(snacks->snackWidget()->findChild<QToolButton *>(QStringLiteral("snackCloseButton")),
                          Qt::LeftButton);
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
// the same notice waits behind it once, and two closes clear the bottom of
// the page.
TEST_F(SnackBarTest, TwentyActionSnacksNeedTwoCloses)
{
    for (int i = 0; i < 20; ++i) {
        SnackBarRequest request;
        request.text = QStringLiteral("已标记为已记住");
        request.actionLabel = QStringLiteral("循环背词");
        request.onAction = [] {};
        snacks->show(request);
    }
    EXPECT_EQ(host.findChildren<QFrame *>(QStringLiteral("snackBar")).size(), 1);
    EXPECT_EQ(snacks->queuedTexts(), QStringList{QStringLiteral("已标记为已记住")});
    auto *close = snacks->snackWidget()->findChild<QToolButton *>(QStringLiteral("snackCloseButton"));
    ASSERT_TRUE(close && close->isVisible());
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(snacks->currentText(), QStringLiteral("已标记为已记住"));
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(snacks->isShowing());
    EXPECT_FALSE(snacks->snackWidget()->isVisible());
    EXPECT_EQ(shownOrder.size(), 2);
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

namespace {

// A scrolling list over the whole host, with a view margin of its own (a ruler along its top).
struct RuledList : QScrollArea
{
    explicit RuledList(QWidget *parent)
        : QScrollArea(parent)
    {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        auto *rows = new QWidget;
        rows->setMinimumHeight(1500);
        setWidget(rows);
        setViewportMargins(0, 10, 0, 0);
    }
    using QScrollArea::viewportMargins;
    QRect viewInParent() const { return QRect(viewport()->mapTo(parentWidget(), QPoint(0, 0)), viewport()->size()); }
};

} // namespace

// Any list the snack lies over makes room by itself, the outermost of nested
// ones; a text field and a sideways strip do not, nor a list a sheet covers.
TEST_F(SnackBarTest, EveryListUnderTheSnackEndsAboveIt)
{
    auto *list = new RuledList(&host);
    list->setGeometry(0, 0, 400, host.height());
    list->show();
    auto *inner = new RuledList(list->widget());
    inner->setGeometry(0, 0, 300, 1500);
    inner->show();
    auto *strip = new RuledList(&host);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setGeometry(400, 0, 200, host.height());
    strip->show();
    auto *text = new QPlainTextEdit(&host);
    text->setGeometry(600, 0, 200, host.height());
    text->show();
    QScrollBar *bar = list->verticalScrollBar();
    bar->setValue(bar->maximum());

    SnackBarRequest wide;
    wide.text = QStringLiteral("已从生词本移除 \"apple\"");
    snacks->show(wide);
    const QRect frame = snacks->snackWidget()->geometry();
    ASSERT_LT(frame.left(), list->width()) << "the snack lies beside the list";
    EXPECT_EQ(list->viewInParent().bottom(), frame.top() - 1) << "the list's last row stays under the snack";
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(inner->viewportMargins(), QMargins(0, 10, 0, 0));
    EXPECT_EQ(strip->viewportMargins(), QMargins(0, 10, 0, 0));
    EXPECT_EQ(text->viewport()->geometry().bottom(), text->height() - 1 - text->frameWidth());
    snacks->dismissCurrent();
    EXPECT_EQ(list->viewportMargins(), QMargins(0, 10, 0, 0));
    EXPECT_EQ(bar->value(), bar->maximum());

    // Under an open sheet the list is the sheet's to cover.
    auto *sheet = new QWidget;
    BottomSheet *over = BottomSheet::open(&host, sheet, 0.5);
    snacks->show(wide);
    EXPECT_EQ(list->viewportMargins(), QMargins(0, 10, 0, 0));
    over->dismiss();
    snacks->dismissCurrent();
}

// A list that makes room: its view ends at the snack's top edge while the
// snack is up, so its last row scrolls clear of it; what stood under the
// snack rises above it, and the list is as it was once the snack goes.
TEST_F(SnackBarTest, AListThatMakesRoomEndsAboveTheSnack)
{
    auto *list = new RuledList(&host);
    list->setGeometry(host.rect());
    list->show();
    SnackBarHost::makeRoomIn(list);
    auto *other = new RuledList(&host);
    other->setGeometry(host.rect());
    other->lower();
    other->show();
    QScrollBar *bar = list->verticalScrollBar();

    for (const bool atEnd : {true, false}) {
        SCOPED_TRACE(atEnd ? "at its end" : "half way");
        const int before = atEnd ? bar->maximum() : 300;
        bar->setValue(before);
        snacks->show(QStringLiteral("已恢复默认快捷键"));
        const QRect frame = snacks->snackWidget()->geometry();
        EXPECT_EQ(list->viewInParent().bottom(), frame.top() - 1);
        EXPECT_EQ(list->viewportMargins(), QMargins(0, 10, 0, host.height() - frame.top()));
        if (atEnd) {
            EXPECT_EQ(bar->value(), bar->maximum());
        } else {
            EXPECT_EQ(bar->value(), before + host.height() - frame.top());
        }
        // A list that does not ask for room, and that the snack does not lie over (another list is between), is
        // left as it is.
        EXPECT_EQ(other->viewportMargins(), QMargins(0, 10, 0, 0));

        // It follows the snack when the host changes size.
        host.resize(800, 500);
        EXPECT_EQ(list->viewInParent().bottom(), snacks->snackWidget()->geometry().top() - 1);
        host.resize(800, 600);

        snacks->dismissCurrent();
        EXPECT_EQ(list->viewportMargins(), QMargins(0, 10, 0, 0));
        EXPECT_EQ(list->viewInParent().bottom(), host.height() - 1);
        EXPECT_EQ(bar->value(), atEnd ? bar->maximum() : before);
    }
    delete list;
    snacks->show(QStringLiteral("之后"));
    EXPECT_TRUE(snacks->isShowing());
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

// A snack with an action waits for the learner; what is asked for meanwhile
// waits behind it and shows afterwards, one at a time, in order; a notice
// already waiting is not queued again.
TEST_F(SnackBarTest, SnacksAskedForBehindAnActionSnackWaitTheirTurn)
{
    snacks->show(withAction(QStringLiteral("已标记为已记住")));
    snacks->show(withAction(QStringLiteral("已标记为已熟练")));
    snacks->show(QStringLiteral("已保存"), 20);
    snacks->show(withAction(QStringLiteral("已标记为已熟练")));
    EXPECT_EQ(snacks->currentText(), QStringLiteral("已标记为已记住"));
    EXPECT_EQ(snacks->queuedTexts(), (QStringList{QStringLiteral("已标记为已熟练"), QStringLiteral("已保存")}));
    EXPECT_EQ(host.findChildren<QFrame *>(QStringLiteral("snackBar")).size(), 1);

    close();
    EXPECT_EQ(snacks->currentText(), QStringLiteral("已标记为已熟练"));
    // Its action runs, then the next one shows for its own time.
    int taps = 0;
    snacks->show(withAction(QStringLiteral("已加入复习计划"), [&] { ++taps; }));
    QTest::mouseClick(actionButton(), Qt::LeftButton);
    EXPECT_EQ(taps, 0) << "the action of another snack ran";
    EXPECT_EQ(snacks->currentText(), QStringLiteral("已保存"));
    ASSERT_TRUE(waitUntil([&] { return snacks->currentText() == QStringLiteral("已加入复习计划"); }));
    QTest::mouseClick(actionButton(), Qt::LeftButton);
    EXPECT_EQ(taps, 1);
    EXPECT_FALSE(snacks->isShowing());
    EXPECT_EQ(shownOrder,
              (QStringList{QStringLiteral("已标记为已记住"), QStringLiteral("已标记为已熟练"), QStringLiteral("已保存"),
                           QStringLiteral("已加入复习计划")}));
    EXPECT_EQ(hiddenOrder.value(0).second, SnackBarHost::HideReason::Dismissed);
}

// The waiting snacks of a page go with it; clear() drops them all.
TEST_F(SnackBarTest, WaitingSnacksOfALeftPageNeverShow)
{
    auto *page = new QWidget(&host);
    page->show();
    auto *other = new QWidget(&host);
    other->show();
    SnackBarHost::showFor(page, withAction(QStringLiteral("一")));
    SnackBarHost::showFor(page, withAction(QStringLiteral("二")));
    SnackBarHost::showFor(other, QStringLiteral("别处的"), 60000);
    ASSERT_EQ(snacks->queuedTexts().size(), 2);
    page->hide();
    EXPECT_EQ(snacks->currentText(), QStringLiteral("别处的"));
    EXPECT_FALSE(shownOrder.contains(QStringLiteral("二")));

    SnackBarHost::showFor(other, withAction(QStringLiteral("三")));
    SnackBarHost::showFor(other, QStringLiteral("四"));
    delete other;
    EXPECT_FALSE(snacks->isShowing()) << snacks->currentText().toStdString();
    EXPECT_TRUE(snacks->queuedTexts().isEmpty());

    snacks->show(withAction(QStringLiteral("五")));
    snacks->show(QStringLiteral("六"));
    snacks->clear();
    EXPECT_FALSE(snacks->isShowing());
    EXPECT_TRUE(snacks->queuedTexts().isEmpty());
}

// An open sheet keeps its content: the snack rises above the sheet's top
// edge, and waits beneath the sheet while there is no room above it.
TEST_F(SnackBarTest, StaysClearOfAnOpenSheet)
{
    snacks->show(withAction(QStringLiteral("已标记为已记住")));
    QPointer<BottomSheet> sheet = BottomSheet::open(&host, new QWidget, 0.5);
    QCoreApplication::processEvents();
    const auto sheetRect = [&] {
        return QRect(sheet->surface()->mapTo(&host, QPoint(0, 0)), sheet->surface()->size());
    };
    QWidget *frame = snacks->snackWidget();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_FALSE(frame->geometry().intersects(sheetRect()));
    EXPECT_EQ(frame->geometry().bottom(), sheetRect().top() - SnackBarHost::clearance - 1);
    QWidget *above = host.childAt(frame->geometry().center());
    EXPECT_TRUE(above == frame || frame->isAncestorOf(above)) << "the snack lies under the sheet's scrim";

    // Dragged up to nearly the whole height: no room above, the sheet stays on top.
    sheet->setFraction(0.95);
    const QPoint centre = frame->geometry().center();
    QWidget *onTop = host.childAt(centre);
    EXPECT_TRUE(onTop == sheet.data() || sheet->isAncestorOf(onTop)) << "the snack covers the sheet";

    // The sheet goes: the snack is back at the bottom, on top.
    sheet->dismiss();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(snacks->isShowing());
    EXPECT_EQ(frame->geometry().bottom(), host.height() - SnackBarHost::margin - 1);
    QWidget *shown = host.childAt(frame->geometry().center());
    EXPECT_TRUE(shown == frame || frame->isAncestorOf(shown));
}
