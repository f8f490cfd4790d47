/*
 * Tests the long-sentence holder over a fresh database: adding, loading, the remembered and
 * mastered flags, deleting, and how failures are reported. Sentences are added through the
 * provider itself, and each test then compares the provider's in-memory list with the
 * long_sentence rows read directly. A spy on SyncService's uploadScheduled counts which operations
 * ask for an upload; in these tests only flag changes do, while adding and deleting do not.
 */
#include "providers/LongSentenceProvider.h"

#include "HolderTest.h"
#include "models/Schema.h"
#include "services/SyncService.h"
#include "support/FakeClock.h"
#include "utils/FutureWatch.h"

#include <QSignalSpy>

#include <functional>

namespace L = Schema::LongSentence;

namespace {

class LongSentenceProviderTest : public HolderTest
{
protected:
    qint64 add(const QString &text, const QString &translation = QStringLiteral("译文"))
    {
        await(provider.addSentence(text, translation, QStringLiteral("context"), QStringLiteral("Title")));
        // Moves the clock forward one second after each add, so every later sentence gets a later
        // time and the newest-first order is fixed.
        clock.advanceSecs(1);
        // Takes the largest id as the new row's id, which holds while ids grow with each insert.
        return scalar(QStringLiteral("SELECT MAX(id) FROM long_sentence")).toLongLong();
    }
    LongSentence shown(qint64 id) const
    {
        for (const LongSentence &s : provider.sentences())
            if (s.id == id)
                return s;
        // An id missing from the list fails the test but returns an empty sentence, so the test
        // can carry on.
        ADD_FAILURE() << "no sentence " << id;
        return {};
    }
    std::pair<int, int> flags(qint64 id)
    {
        const Rows rows = query(QStringLiteral("SELECT is_remembered, is_mastered FROM long_sentence WHERE id = ?"),
                                {id});
        // Reads the first row only, so the id must exist in the table.
        return {rows.first().value(L::isRemembered).toInt(), rows.first().value(L::isMastered).toInt()};
    }

    FakeClock clock;
    LongSentenceProvider provider;
    // Exists from construction, so adds made before a test checks the spy are counted too.
    QSignalSpy syncs{&SyncService::instance(), &SyncService::uploadScheduled};
};

} // namespace

TEST_F(LongSentenceProviderTest, StartsEmptyAndAnEmptyTableLoadsNothing)
{
    EXPECT_TRUE(provider.sentences().isEmpty());
    EXPECT_FALSE(provider.isLoading());
    QSignalSpy changes(&provider, &LongSentenceProvider::changed);
    QFuture<void> load = provider.loadAll();
    // Loading is already reported while the returned future is still running.
    EXPECT_TRUE(provider.isLoading());
    await(load);
    EXPECT_FALSE(provider.isLoading());
    // Two changes: one when loading starts and one when it ends.
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(provider.totalCount(), 0);
    EXPECT_EQ(provider.rememberedCount(), 0);
    EXPECT_EQ(provider.masteredCount(), 0);
}

TEST_F(LongSentenceProviderTest, AddingStoresAndReloadsNewestFirstWithoutSync)
{
    add(QStringLiteral("Older."));
    // An empty translation is stored and shown as empty; this sentence is the newer one and so
    // comes first.
    add(QStringLiteral("Newer."), QString());
    ASSERT_EQ(provider.totalCount(), 2);
    EXPECT_EQ(provider.sentences().at(0).sentence, QStringLiteral("Newer."));
    EXPECT_EQ(provider.sentences().at(0).translation, QString());
    EXPECT_EQ(provider.sentences().at(0).source, QStringLiteral("Title"));
    EXPECT_EQ(provider.sentences().at(0).context, QStringLiteral("context"));
    EXPECT_EQ(syncs.count(), 0);
}

TEST_F(LongSentenceProviderTest, FlagTransitionsAreStoredInPlaceAndCounted)
{
    const qint64 a = add(QStringLiteral("A."));
    const qint64 b = add(QStringLiteral("B."));
    const QList<LongSentence> before = provider.sentences();

    // Mastering also sets the remembered flag, so both columns are 1.
    await(provider.markAsMastered(shown(a)));
    EXPECT_EQ(flags(a), std::make_pair(1, 1));
    await(provider.markAsRemembered(shown(b)));
    EXPECT_EQ(flags(b), std::make_pair(1, 0));
    EXPECT_EQ(provider.rememberedCount(), 1);
    EXPECT_EQ(provider.masteredCount(), 1);
    // Marking updates the sentence where it is instead of reordering the list.
    EXPECT_EQ(provider.sentences().at(0).id, before.at(0).id) << "marking keeps the order";

    // Unmarking clears only the mastered flag; the sentence stays remembered, so the counts become
    // 2 remembered and 0 mastered.
    await(provider.unmarkMastered(shown(a)));
    EXPECT_EQ(flags(a), std::make_pair(1, 0));
    EXPECT_TRUE(shown(a).isRemembered);
    EXPECT_FALSE(shown(a).isMastered);
    EXPECT_EQ(provider.rememberedCount(), 2);
    EXPECT_EQ(provider.masteredCount(), 0);
    // One upload for each of the three flag changes.
    EXPECT_EQ(syncs.count(), 3);
}

TEST_F(LongSentenceProviderTest, MasteredButNotRememberedCountsOnlyAsMastered)
{
    const qint64 a = add(QStringLiteral("A."));
    // Sets mastered without remembered directly in the table, a state none of the marking calls
    // above produce.
    execute(QStringLiteral("UPDATE long_sentence SET is_mastered = 1, is_remembered = 0 WHERE id = ?"), {a});
    await(provider.loadAll());
    EXPECT_EQ(provider.masteredCount(), 1);
    EXPECT_EQ(provider.rememberedCount(), 0);
    EXPECT_EQ(provider.totalCount(), 1);
}

TEST_F(LongSentenceProviderTest, MarkingKeepsWhatTheSyncStoredSinceTheLoad)
{
    const qint64 a = add(QStringLiteral("A."));
    const LongSentence loaded = shown(a);
    // Simulates a sync writing these columns after the provider loaded its copy; marking the old
    // copy must keep them.
    execute(QStringLiteral("UPDATE long_sentence SET last_reviewed_at = ?, review_count = 7 WHERE id = ?"),
            {QStringLiteral("2025-06-01T12:00:00.123456Z"), a});
    await(provider.markAsRemembered(loaded));
    const Rows rows = query(QStringLiteral("SELECT last_reviewed_at, review_count FROM long_sentence WHERE id = ?"),
                            {a});
    EXPECT_EQ(rows.first().value(L::lastReviewedAt).toString(), QStringLiteral("2025-06-01T12:00:00.123456Z"));
    EXPECT_EQ(rows.first().value(L::reviewCount).toInt(), 7);
}

TEST_F(LongSentenceProviderTest, MarkingStoresThenReplacesThenNotifiesThenSyncs)
{
    const qint64 a = add(QStringLiteral("A."));
    QStringList steps;
    QObject::connect(&provider, &LongSentenceProvider::changed, &provider, [&] {
        // Records both the in-memory flag and the stored flag at the moment of the notification,
        // so "changed:1:1" shows that the row was written and the list replaced before changed was
        // emitted, and the sync is expected after that.
        steps << QStringLiteral("changed:%1:%2").arg(int(shown(a).isRemembered)).arg(flags(a).first);
    });
    QObject::connect(&SyncService::instance(), &SyncService::uploadScheduled, &provider,
                     [&] { steps << QStringLiteral("sync"); });
    await(provider.markAsRemembered(shown(a)));
    EXPECT_EQ(steps, (QStringList{QStringLiteral("changed:1:1"), QStringLiteral("sync")}));
}

TEST_F(LongSentenceProviderTest, DeletingRemovesFromListAndTableWithoutSync)
{
    const qint64 a = add(QStringLiteral("A."));
    add(QStringLiteral("B."));
    await(provider.deleteSentence(a));
    EXPECT_EQ(provider.totalCount(), 1);
    EXPECT_EQ(provider.sentences().at(0).sentence, QStringLiteral("B."));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM long_sentence")).toInt(), 1);
    EXPECT_EQ(syncs.count(), 0);
}

TEST_F(LongSentenceProviderTest, FailuresLeaveTheListAsItWasAndClearLoading)
{
    const qint64 a = add(QStringLiteral("A."));
    const LongSentence before = shown(a);
    // With the table gone, every later query of it fails.
    execute(QStringLiteral("DROP TABLE long_sentence"));
    QSignalSpy changes(&provider, &LongSentenceProvider::changed);

    QFuture<void> mark = provider.markAsMastered(before);
    // Waits for the future to finish instead of awaiting it, so the failure can then be read with
    // futureFailure.
    waitUntil([&] { return mark.isFinished(); });
    EXPECT_NE(futureFailure(mark), nullptr) << "the failure reaches the caller";
    QFuture<void> removal = provider.deleteSentence(a);
    waitUntil([&] { return removal.isFinished(); });
    EXPECT_NE(futureFailure(removal), nullptr);
    // No change was signalled, the list is unchanged and no upload was scheduled.
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(provider.totalCount(), 1);
    EXPECT_FALSE(shown(a).isMastered);
    EXPECT_EQ(syncs.count(), 0);

    QFuture<void> load = provider.loadAll();
    waitUntil([&] { return load.isFinished(); });
    EXPECT_NE(futureFailure(load), nullptr);
    EXPECT_FALSE(provider.isLoading());
    // The error text names the missing table; it is printed if the check fails.
    EXPECT_TRUE(provider.loadError().contains(QStringLiteral("long_sentence"))) << provider.loadError().toStdString();
    EXPECT_EQ(provider.totalCount(), 1);

    QFuture<void> added = provider.addSentence(QStringLiteral("C."), QString());
    waitUntil([&] { return added.isFinished(); });
    EXPECT_NE(futureFailure(added), nullptr);
}
