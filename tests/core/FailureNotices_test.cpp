/*
 * Exercises the shared FailureNotices board. A topic is told once per spell of failure, a second
 * source joining it amends the notice instead, and the spell ends only when every failing source
 * has resolved. The board is a process-wide singleton, so the fixture clears it before and after
 * each test. Signal spies count the told, amended and resolved emissions and read their text
 * arguments.
 */
#include "core/FailureNotices.h"

#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include "support/TestEnv.h"

namespace {
using Topic = FailureNotices::Topic;

class FailureNoticesTest : public ::testing::Test
{
protected:
    // Clearing on both sides keeps one test's spells from leaking into the next.
    void SetUp() override { notices.clear(); }
    void TearDown() override { notices.clear(); }

    FailureNotices &notices = FailureNotices::instance();
};
} // namespace

// A full disk fails the settings and every mark: one notice, until both work again.
TEST_F(FailureNoticesTest, ATopicIsToldOnceUntilEverySourceOfItRecovers)
{
    QSignalSpy told(&notices, &FailureNotices::told);
    QSignalSpy resolved(&notices, &FailureNotices::resolved);
    // report returns true only for the report that opens a spell; the five reports that follow
    // return false.
    EXPECT_TRUE(notices.report(Topic::UnsavedChanges, QStringLiteral("preferences"), QStringLiteral("设置未能保存")));
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(notices.report(Topic::UnsavedChanges, QStringLiteral("progress"), QStringLiteral("进度未能保存")));
    EXPECT_EQ(told.count(), 1);
    EXPECT_EQ(told.constFirst().at(1).toString(), QStringLiteral("设置未能保存"));

    // With one of its two sources resolved, the topic stays failing and resolved does not fire.
    notices.resolve(Topic::UnsavedChanges, QStringLiteral("progress"));
    EXPECT_TRUE(notices.isFailing(Topic::UnsavedChanges));
    EXPECT_EQ(resolved.count(), 0);
    // Still within the spell: the settings are failing.
    EXPECT_FALSE(notices.report(Topic::UnsavedChanges, QStringLiteral("progress"), QStringLiteral("进度未能保存")));
    // Resolving the same source twice does no harm. Only once preferences also resolves does
    // resolved fire, and then only once.
    notices.resolve(Topic::UnsavedChanges, QStringLiteral("progress"));
    notices.resolve(Topic::UnsavedChanges, QStringLiteral("preferences"));
    EXPECT_FALSE(notices.isFailing(Topic::UnsavedChanges));
    EXPECT_EQ(resolved.count(), 1);

    // A new spell is told again.
    EXPECT_TRUE(notices.report(Topic::UnsavedChanges, QStringLiteral("progress"), QStringLiteral("进度未能保存")));
    EXPECT_EQ(told.count(), 2);
}

TEST_F(FailureNoticesTest, ASourceJoiningATopicAmendsTheNoticeInsteadOfTellingAgain)
{
    QSignalSpy told(&notices, &FailureNotices::told);
    QSignalSpy amended(&notices, &FailureNotices::amended);
    notices.report(Topic::UnsavedChanges, QStringLiteral("preferences"), QStringLiteral("设置未能保存"));
    // The same source reporting again changes nothing, so no amend is emitted.
    notices.report(Topic::UnsavedChanges, QStringLiteral("preferences"), QStringLiteral("设置未能保存"));
    EXPECT_EQ(amended.count(), 0);
    notices.report(Topic::UnsavedChanges, QStringLiteral("progress"), QStringLiteral("进度未能保存"));
    EXPECT_EQ(told.count(), 1);
    ASSERT_EQ(amended.count(), 1);
    // amended carries the old text as argument 1 and the new text as argument 2, and toldText
    // becomes the newest text.
    EXPECT_EQ(amended.constFirst().at(1).toString(), QStringLiteral("设置未能保存"));
    EXPECT_EQ(amended.constFirst().at(2).toString(), QStringLiteral("进度未能保存"));
    EXPECT_EQ(notices.toldText(Topic::UnsavedChanges), QStringLiteral("进度未能保存"));
}

TEST_F(FailureNoticesTest, TopicsAreToldApartAndUnknownRecoveriesChangeNothing)
{
    QSignalSpy told(&notices, &FailureNotices::told);
    QSignalSpy resolved(&notices, &FailureNotices::resolved);
    // Resolving a source that was never reported emits nothing.
    notices.resolve(Topic::UnsavedChanges, QStringLiteral("preferences"));
    EXPECT_EQ(resolved.count(), 0);
    notices.report(Topic::UnsavedChanges, QStringLiteral("progress"), QStringLiteral("进度未能保存"));
    notices.report(Topic::SessionThisRunOnly, QStringLiteral("keychain"), QStringLiteral("仅本次运行有效"));
    EXPECT_EQ(told.count(), 2);
    // A source's name counts only within its own topic, so resolving "progress" here leaves the
    // keychain failure standing.
    notices.resolve(Topic::SessionThisRunOnly, QStringLiteral("progress"));
    EXPECT_TRUE(notices.isFailing(Topic::SessionThisRunOnly));
}

// A store writing on a worker thread reports there; the notice comes on the board's thread.
TEST_F(FailureNoticesTest, AReportFromAnotherThreadArrivesOnTheBoardsThread)
{
    QSignalSpy told(&notices, &FailureNotices::told);
    QThread *seen = nullptr;
    QObject watcher;
    // watcher lives on this thread, so the automatic connection runs the lambda here. seen records
    // which thread that was.
    QObject::connect(&notices, &FailureNotices::told, &watcher, [&seen] { seen = QThread::currentThread(); });
    std::unique_ptr<QThread> worker(QThread::create(
        [this] { notices.report(Topic::UnsavedChanges, QStringLiteral("progress"), QStringLiteral("进度未能保存")); }));
    worker->start();
    worker->wait();
    // The report is made on the worker, so the signal may arrive after the worker has finished.
    // The test polls for it rather than checking at once.
    ASSERT_TRUE(waitUntil([&] { return told.count() == 1; }));
    EXPECT_EQ(seen, notices.thread());
}
