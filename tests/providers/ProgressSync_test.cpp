// The word study and review holders working on the same word, and which of
// their operations start the sync trigger.
#include "HolderTest.h"
#include "core/SecretStore.h"
#include "data/DailyRecords.h"
#include "data/WordLists.h"
#include "providers/CheckinProvider.h"
#include "providers/ReviewProvider.h"
#include "providers/WordProvider.h"
#include "services/SyncService.h"
#include "support/FakeClock.h"
#include "support/TestDatabase.h"

#include <QSignalSpy>

#include <functional>
#include <ostream>

namespace {

// The three holders are built together and work on the same test database.
struct Holders
{
    WordProvider words;
    ReviewProvider review;
    CheckinProvider checkin;
};

class ProgressSyncTest : public HolderTest
{
protected:
    void SetUp() override
    {
        HolderTest::SetUp();
        id = insertWord(QStringLiteral("apple"), QStringLiteral("n. 苹果"), QStringLiteral("CET4_3"));
        // value() assumes the word just inserted can be read back.
        loaded = await(WordLists::getWordById(id)).value();
        // The spy already exists when SetUp runs, so an upload scheduled here would count in every
        // case; initStats is among the operations expected to schedule none.
        await(holders.words.initStats());
    }
    // Reads the word again from the database, not from a holder.
    Word stored() { return await(WordLists::getWordById(id)).value(); }

    FakeClock clock;
    Holders holders;
    qint64 id = 0;
    // The copy a screen loaded before any change.
    Word loaded;
    QSignalSpy syncs{&SyncService::instance(), &SyncService::uploadScheduled};
};

// ----- the sync trigger -----

struct TriggerCase
{
    const char *name;
    // Operations that return no future hand back a ready one, so every case can be awaited the
    // same way.
    std::function<QFuture<void>(Holders &, const Word &)> run;
    int syncs;
};

void PrintTo(const TriggerCase &c, std::ostream *os)
{
    *os << c.name;
}

class SyncTriggerTest : public ProgressSyncTest, public ::testing::WithParamInterface<TriggerCase>
{
};

QFuture<void> done()
{
    return QtFuture::makeReadyFuture();
}

// One upload each for remembering, mastering, adding to or removing from the word book, adding to
// review and rating. None for unmarking mastered, loads, searching, stats, test results, choosing
// a book, skipping or checking in.
const TriggerCase triggerCases[] = {
    {"MarkAsRemembered", [](Holders &h, const Word &w) { return h.words.markAsRemembered(w); }, 1},
    {"MarkAsMastered", [](Holders &h, const Word &w) { return h.words.markAsMastered(w); }, 1},
    {"UnmarkMastered", [](Holders &h, const Word &w) { return h.words.unmarkMastered(w); }, 0},
    {"AddToWordBook", [](Holders &h, const Word &w) { return h.words.addToWordBook(w); }, 1},
    {"RemoveFromWordBook", [](Holders &h, const Word &w) { return h.words.removeFromWordBook(w); }, 1},
    {"LoadWordBook", [](Holders &h, const Word &) { return h.words.loadWordBook(); }, 0},
    {"InitStats", [](Holders &h, const Word &) { return h.words.initStats(); }, 0},
    {"RecordTestResult",
     [](Holders &h, const Word &) {
         h.words.recordTestResult(true);
         return done();
     },
     0},
    {"SetCurrentBook",
     [](Holders &h, const Word &) {
         h.words.setCurrentBook(QStringLiteral("CET4_3"));
         return done();
     },
     0},
    {"SearchWord", [](Holders &h, const Word &) { return h.words.searchWord(QStringLiteral("apple")); }, 0},
    {"AddWordToReview", [](Holders &h, const Word &w) { return h.review.addWordToReview(w); }, 1},
    {"RateInReview", [](Holders &h, const Word &w) { return h.review.markAsRemembered(w, 4); }, 1},
    {"LoadDueReviews", [](Holders &h, const Word &) { return h.review.loadDueReviews(); }, 0},
    {"SkipInReview",
     [](Holders &h, const Word &) {
         // skipWord returns nothing, so the case awaits a due-reviews load afterwards.
         h.review.skipWord();
         return h.review.loadDueReviews();
     },
     0},
    {"CheckIn", [](Holders &h, const Word &) { return h.checkin.init(); }, 0},
};

} // namespace

TEST_P(SyncTriggerTest, OnlyTheNamedChangesStartTheSyncTrigger)
{
    await(GetParam().run(holders, loaded));
    EXPECT_EQ(syncs.count(), GetParam().syncs);
}

INSTANTIATE_TEST_SUITE_P(Operations, SyncTriggerTest, ::testing::ValuesIn(triggerCases),
                         [](const ::testing::TestParamInfo<TriggerCase> &info) {
                             return std::string(info.param.name);
                         });

// ----- both holders on one word -----

namespace {

enum class Step { addToWordBook, master, remember, addToReview, rate };

struct MixCase
{
    const char *name;
    QList<Step> steps;
    bool inWordBook;
    bool remembered;
    bool mastered;
    int reviewCount;
    int learnedCount;
    // The counts DailyRecords is expected to report for today.
    DailyCounts today;
};

void PrintTo(const MixCase &c, std::ostream *os)
{
    *os << c.name;
}

class MixedHoldersTest : public ProgressSyncTest, public ::testing::WithParamInterface<MixCase>
{
};

using S = Step;
// In MasterThenRemember, mastering leaves the word remembered and mastered with learnedCount 1.
// The later remember, given the stale copy, neither clears mastered nor counts again, and with no
// rating reviewCount stays 0. In RatingThenWordBookThenMaster the rating comes first, and
// learnedCount is expected to stay 0.
const MixCase mixCases[] = {
    {"WordBookThenRating", {S::addToWordBook, S::rate}, true, true, false, 1, 0, {0, 0, 1}},
    {"MasterThenRating", {S::master, S::rate}, false, true, true, 1, 1, {0, 1, 1}},
    {"MasterThenRemember", {S::master, S::remember}, false, true, true, 0, 1, {0, 1, 0}},
    {"ReviewThenRemember", {S::addToReview, S::remember}, false, true, false, 1, 0, {0, 0, 1}},
    {"RatingThenWordBookThenMaster", {S::rate, S::addToWordBook, S::master}, true, true, true, 1, 0, {0, 1, 1}},
};

} // namespace

// Each step hands in the copy loaded before the first one: no step undoes an
// earlier one, and a word already remembered is not counted again.
TEST_P(MixedHoldersTest, EveryFlagAndCountIsKeptOnce)
{
    const MixCase &c = GetParam();
    for (Step step : c.steps) {
        switch (step) {
        case Step::addToWordBook:
            await(holders.words.addToWordBook(loaded));
            break;
        case Step::master:
            await(holders.words.markAsMastered(loaded));
            break;
        case Step::remember:
            await(holders.words.markAsRemembered(loaded));
            break;
        case Step::addToReview:
            await(holders.review.addWordToReview(loaded));
            break;
        case Step::rate:
            await(holders.review.markAsRemembered(loaded, 4));
            // A rating can leave the review holder loading; waiting for it to finish keeps the
            // next step from overlapping that work.
            waitUntil([&] { return !holders.review.isLoading(); });
            break;
        }
    }
    const Word word = stored();
    EXPECT_EQ(word.isInWordBook, c.inWordBook);
    EXPECT_EQ(word.isRemembered, c.remembered);
    EXPECT_EQ(word.isMastered, c.mastered);
    EXPECT_EQ(word.reviewCount, c.reviewCount);
    EXPECT_EQ(holders.words.learnedCount(), c.learnedCount);
    // Read directly from DailyRecords, independent of either holder.
    const DailyCounts today = await(DailyRecords::getTodayStats());
    EXPECT_EQ(today.learned, c.today.learned);
    EXPECT_EQ(today.mastered, c.today.mastered);
    EXPECT_EQ(today.reviewed, c.today.reviewed);
    // The holder's in-memory word-book list must show the same mastered flag as the stored word.
    if (c.inWordBook) {
        ASSERT_EQ(holders.words.wordBookWords().size(), 1);
        EXPECT_EQ(holders.words.wordBookWords().first().isMastered, c.mastered);
    }
}

INSTANTIATE_TEST_SUITE_P(Sequences, MixedHoldersTest, ::testing::ValuesIn(mixCases),
                         [](const ::testing::TestParamInfo<MixCase> &info) { return std::string(info.param.name); });
