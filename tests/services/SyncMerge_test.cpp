// Merging a downloaded copy: one table per kind with the boundary pairs, the
// change times ("mt") and words matched by text ("w", "b").
#include "core/Preferences.h"
#include "data/WordProgress.h"
#include "support/ConsoleLog.h"
#include "support/ParamName.h"
#include "support/SyncFixture.h"

#include <QJsonArray>
#include <QSignalSpy>

#include <functional>
#include <optional>
#include <ostream>

namespace {

// Local state every merge case starts from.
constexpr qint64 reviewedAt = 1714550000; // seconds
// changedAt is reviewedAt in milliseconds plus 500, so it falls inside the second in which apple
// was last reviewed.
constexpr qint64 changedAt = 1714550000500; // milliseconds
// Due date of the review items these cases insert, in seconds.
constexpr qint64 dueAt = 1714600000;

// Lets a case write an entry as obj({{"ib", true}, {"lr", reviewedAt}}); each key converts to
// QString and each value to QJsonValue.
QJsonObject obj(std::initializer_list<QPair<QString, QJsonValue>> members)
{
    return QJsonObject(members);
}

// Local store with two words, apple with progress and bear untouched. Cases serve a download and
// read the rows back.
class MergeTest : public SyncFixture
{
protected:
    // apple starts in the word book and remembered, reviewed at reviewedAt, with review count 3
    // and memory level 2, but without a change time. bear has only its defaults. appleAsIs and
    // bearAsIs describe these two starting states.
    void SetUp() override
    {
        SyncFixture::SetUp();
        apple = insertWord(QStringLiteral("apple"), QStringLiteral("n. 苹果"), QStringLiteral("CET4_3"),
                           {{QStringLiteral("is_in_wordbook"), 1},
                            {QStringLiteral("is_remembered"), 1},
                            {QStringLiteral("last_reviewed_at"), reviewedAt},
                            {QStringLiteral("review_count"), 3},
                            {QStringLiteral("memory_level"), 2}});
        bear = insertWord(QStringLiteral("bear"), QStringLiteral("n. 熊"), QStringLiteral("CET4_3"));
    }

    // Returns the first row of the query; the id must exist, since first() needs a row.
    Row word(qint64 id)
    {
        return query(QStringLiteral("SELECT is_in_wordbook, is_remembered, is_mastered, last_reviewed_at, "
                                    "review_count, memory_level, modified_at FROM word WHERE id = ?"),
                     {id})
            .first();
    }
    // One line per word, in the same field order as the expected strings. NULL columns read as 0,
    // so a missing time prints 0.
    QString wordState(qint64 id)
    {
        const Row r = word(id);
        return QStringLiteral("ib=%1 ir=%2 im=%3 lr=%4 rv=%5 ml=%6 mt=%7")
            .arg(r.value(QStringLiteral("is_in_wordbook")).toInt())
            .arg(r.value(QStringLiteral("is_remembered")).toInt())
            .arg(r.value(QStringLiteral("is_mastered")).toInt())
            .arg(r.value(QStringLiteral("last_reviewed_at")).toLongLong())
            .arg(r.value(QStringLiteral("review_count")).toInt())
            .arg(r.value(QStringLiteral("memory_level")).toInt())
            .arg(r.value(QStringLiteral("modified_at")).toLongLong());
    }
    // Returns "none" when the word has no review item, so a case can assert that no item was made.
    QString itemState(qint64 wordId)
    {
        const Rows rows = query(QStringLiteral("SELECT next_review_date, interval_days, ease_factor, repetitions, "
                                               "modified_at FROM review_item WHERE word_id = ?"),
                                {wordId});
        // Checked before first(), which needs a row.
        if (rows.isEmpty())
            return QStringLiteral("none");
        const Row &r = rows.first();
        return QStringLiteral("nrd=%1 int=%2 ef=%3 rep=%4 mt=%5")
            .arg(r.value(QStringLiteral("next_review_date")).toLongLong())
            .arg(r.value(QStringLiteral("interval_days")).toInt())
            .arg(r.value(QStringLiteral("ease_factor")).toDouble())
            .arg(r.value(QStringLiteral("repetitions")).toInt())
            .arg(r.value(QStringLiteral("modified_at")).toLongLong());
    }

    // Ids set in SetUp; server entries refer to the words by these ids or by text.
    qint64 apple = 0;
    qint64 bear = 0;
};

// ----- word progress -----

struct WordCase
{
    const char *name;
    // Change time of the local apple row (0: none).
    qint64 localMt;
    // Key of the single entry, normally a word id written as text.
    QString key;
    // The server's entry under that key.
    QJsonObject entry;
    // Expected wordState of apple afterwards.
    QString apple;
    // Expected wordState of bear afterwards.
    QString bear;
};

// Prints only the case name.
void PrintTo(const WordCase &c, std::ostream *os)
{
    *os << c.name;
}

// apple as SetUp left it, with no change time.
const QString appleAsIs = QStringLiteral("ib=1 ir=1 im=0 lr=1714550000 rv=3 ml=2 mt=0");
// apple with its change time set to changedAt and otherwise unchanged.
const QString appleWithMt = QStringLiteral("ib=1 ir=1 im=0 lr=1714550000 rv=3 ml=2 mt=1714550000500");
// bear with nothing set, so every field is 0.
const QString bearAsIs = QStringLiteral("ib=0 ir=0 im=0 lr=0 rv=0 ml=0 mt=0");

// Each case merges one entry over the starting state. Without change times the review time
// decides: lr of reviewedAt + 1 beats reviewedAt, and an equal one keeps local. A flag given as a
// number is not a JSON boolean and reads false. An entry naming w and b goes to that word even
// when its key is another word's id. A name missing here, or the same text in another book, is
// skipped.
const WordCase wordCases[] = {
    {"SameReviewTimeKeepsLocal", 0, QStringLiteral("1"), obj({{"ib", false}, {"ir", false}, {"lr", reviewedAt}}),
     appleAsIs, bearAsIs},
    {"OneSecondNewerTakesServer", 0, QStringLiteral("1"),
     obj({{"ib", true}, {"ir", true}, {"im", true}, {"lr", reviewedAt + 1}, {"rv", 9}, {"ml", 4}}),
     QStringLiteral("ib=1 ir=1 im=1 lr=1714550001 rv=9 ml=4 mt=0"), bearAsIs},
    {"NewerWithoutBookFlagLeavesTheWordBook", 0, QStringLiteral("1"), obj({{"ir", true}, {"lr", reviewedAt + 1}}),
     QStringLiteral("ib=0 ir=1 im=0 lr=1714550001 rv=3 ml=2 mt=0"), bearAsIs},
    {"FlagGivenAsNumberReadsFalse", 0, QStringLiteral("1"), obj({{"ib", 1}, {"ir", 1}, {"lr", reviewedAt + 1}}),
     QStringLiteral("ib=0 ir=0 im=0 lr=1714550001 rv=3 ml=2 mt=0"), bearAsIs},
    {"UnknownIdAndBadKeyAreSkipped", 0, QStringLiteral("999"), obj({{"ir", true}, {"lr", reviewedAt + 9}}), appleAsIs,
     bearAsIs},
    {"NewerChangeTimeWinsOverALaterReview", changedAt, QStringLiteral("1"),
     obj({{"ib", true}, {"lr", reviewedAt - 100}, {"mt", changedAt + 1}}),
     QStringLiteral("ib=1 ir=0 im=0 lr=1714549900 rv=3 ml=2 mt=1714550000501"), bearAsIs},
    {"OlderChangeTimeKeepsLocal", changedAt, QStringLiteral("1"),
     obj({{"ir", false}, {"lr", reviewedAt + 50}, {"mt", changedAt - 1}}), appleWithMt, bearAsIs},
    // Equal change times settle each group on the larger values, on both
    // sides; the row keeps values the server lacks, so it is stamped past it.
    {"EqualChangeTimeKeepsTheLargerLocalValues", changedAt, QStringLiteral("1"),
     obj({{"ir", false}, {"lr", reviewedAt - 50}, {"mt", changedAt}}),
     QStringLiteral("ib=1 ir=1 im=0 lr=1714550000 rv=3 ml=2 mt=1714550000501"), bearAsIs},
    {"EqualChangeTimeTakesTheLaterReview", changedAt, QStringLiteral("1"),
     obj({{"ib", true}, {"ir", true}, {"lr", reviewedAt + 50}, {"mt", changedAt}}),
     QStringLiteral("ib=1 ir=1 im=0 lr=1714550050 rv=3 ml=2 mt=1714550000500"), bearAsIs},
    {"WithoutServerChangeTimeReviewTimeDecides", changedAt, QStringLiteral("1"),
     obj({{"im", true}, {"ir", true}, {"lr", reviewedAt + 1}}),
     QStringLiteral("ib=0 ir=1 im=1 lr=1714550001 rv=3 ml=2 mt=1714550000500"), bearAsIs},
    {"ClearedWordBookOnlyEntryArrives", 0, QStringLiteral("2"), obj({{"ib", false}, {"lr", 0}, {"mt", changedAt}}),
     appleAsIs, QStringLiteral("ib=0 ir=0 im=0 lr=0 rv=0 ml=0 mt=1714550000500")},
    {"WordBookOnlyEntryArrives", 0, QStringLiteral("2"), obj({{"ib", true}, {"lr", 0}, {"mt", changedAt}}), appleAsIs,
     QStringLiteral("ib=1 ir=0 im=0 lr=0 rv=0 ml=0 mt=1714550000500")},
    {"IdOfAnotherWordGoesToTheNamedWord", 0, QStringLiteral("1"),
     obj({{"im", true}, {"ir", true}, {"lr", reviewedAt}, {"mt", changedAt}, {"w", "bear"}, {"b", "CET4_3"}}),
     appleAsIs, QStringLiteral("ib=0 ir=1 im=1 lr=1714550000 rv=0 ml=0 mt=1714550000500")},
    {"NamedWordMissingHereIsSkipped", 0, QStringLiteral("1"),
     obj({{"im", true}, {"lr", reviewedAt + 9}, {"mt", changedAt}, {"w", "zebra"}, {"b", "CET4_3"}}), appleAsIs,
     bearAsIs},
    {"SameTextOtherBookIsAnotherWord", 0, QStringLiteral("1"),
     obj({{"im", true}, {"lr", reviewedAt + 9}, {"w", "apple"}, {"b", "CET6_3"}}), appleAsIs, bearAsIs},
    {"IdWithoutAWordHereGoesToTheNamedWord", 0, QStringLiteral("999"),
     obj({{"im", true}, {"lr", reviewedAt}, {"mt", changedAt}, {"w", "bear"}, {"b", "CET4_3"}}), appleAsIs,
     QStringLiteral("ib=0 ir=0 im=1 lr=1714550000 rv=0 ml=0 mt=1714550000500")},
    // The values stay; the newer times are taken.
    {"SameValuesAtANewerTime", 0, QStringLiteral("1"),
     obj({{"ib", true}, {"ir", true}, {"im", false}, {"lr", reviewedAt}, {"rv", 3}, {"ml", 2}, {"mt", changedAt}}),
     appleWithMt, bearAsIs},
};

// Parameterised over wordCases.
class WordProgressMergeTest : public MergeTest, public ::testing::WithParamInterface<WordCase>
{
};

// Sets apple's change time when the case has one, then serves the case's entry beside a key "abc"
// that names no word. It merges, then checks both words and the single status.
TEST_P(WordProgressMergeTest, MergesByTheRule)
{
    const WordCase &c = GetParam();
    // 0 means the row keeps no change time.
    if (c.localMt)
        execute(QStringLiteral("UPDATE word SET modified_at = ? WHERE id = ?"), {c.localMt, apple});
    // The "abc" entry is present in every case and must be skipped without changing anything or
    // failing the download.
    serveDownload(dataWith(QStringLiteral("word_progress"),
                           QJsonObject{{c.key, c.entry}, {QStringLiteral("abc"), obj({{"ir", true}})}}));
    download();
    EXPECT_EQ(wordState(apple), c.apple);
    EXPECT_EQ(wordState(bear), c.bear);
    // Exactly one status, upToDate, so a skipped entry is not an error.
    EXPECT_EQ(statuses, QList<SyncStatus>{SyncStatus::upToDate});
}

INSTANTIATE_TEST_SUITE_P(Cases, WordProgressMergeTest, ::testing::ValuesIn(wordCases), ParamName());

// Entries that name the same word merge one after the other, in the
// download's order, each over what the ones before it left.
TEST_F(MergeTest, EntriesForOneWordMergeInTurn)
{
    // Two word entries and two review entries. The first of each names bear by w and b at
    // changedAt + 10; the second goes to bear by its key at changedAt + 5.
    serveDownload(QJsonObject{
        {QStringLiteral("data"),
         QJsonObject{
             {QStringLiteral("word_progress"),
              QJsonObject{
                  {QStringLiteral("1"), obj({{"im", true}, {"mt", changedAt + 10}, {"w", "bear"}, {"b", "CET4_3"}})},
                  {QStringLiteral("2"), obj({{"ib", true}, {"mt", changedAt + 5}})}}},
             {QStringLiteral("review_items"),
              QJsonObject{
                  {QStringLiteral("word_1"),
                   obj({{"nrd", dueAt + 5}, {"int", 4}, {"mt", changedAt + 10}, {"w", "bear"}, {"b", "CET4_3"}})},
                  {QStringLiteral("word_2"), obj({{"nrd", dueAt + 9}, {"mt", changedAt + 5}})}}}}}});
    download();
    // The second of each is older than what the first left: it is not taken.
    EXPECT_EQ(wordState(bear), QStringLiteral("ib=0 ir=0 im=1 lr=0 rv=0 ml=0 mt=1714550000510"));
    // A new item from the first review entry, with its due date and interval, and with ease 2.5
    // and repetitions 0 where the entry gave none.
    EXPECT_EQ(itemState(bear), QStringLiteral("nrd=1714600005 int=4 ef=2.5 rep=0 mt=1714550000510"));
    // apple is untouched although the first entries were keyed 1, because the named word wins over
    // the key.
    EXPECT_EQ(wordState(apple), appleAsIs);
    EXPECT_EQ(itemState(apple), QStringLiteral("none"));
}

// A flag stored as NULL reads as cleared, yet a merge that takes the
// cleared flag stores it as 0.
TEST_F(MergeTest, ATakenFlagReplacesANullOfTheSameMeaning)
{
    // NULL flags read as cleared, like 0.
    execute(QStringLiteral("UPDATE word SET is_mastered = NULL, is_in_wordbook = NULL WHERE id = ?"), {bear});
    // An entry that carries only ir and is newer than bear, which has no change time.
    serveDownload(dataWith(QStringLiteral("word_progress"),
                           QJsonObject{{QStringLiteral("2"), obj({{"ir", true}, {"mt", changedAt}})}}));
    download();
    // typeof is SQLite's function. "integer" for both columns shows the flags taken from the merge
    // were written as 0, not left NULL.
    EXPECT_EQ(
        query(QStringLiteral("SELECT typeof(is_in_wordbook) AS b, typeof(is_mastered) AS m FROM word "
                             "WHERE id = ?"),
              {bear})
            .first(),
        (Row{{QStringLiteral("b"), QStringLiteral("integer")}, {QStringLiteral("m"), QStringLiteral("integer")}}));
    // Only ir came from the entry; the other flags are 0, and the change time is the entry's.
    EXPECT_EQ(wordState(bear), QStringLiteral("ib=0 ir=1 im=0 lr=0 rv=0 ml=0 mt=1714550000500"));
}

// ----- each field group by its own change time -----

TEST_F(MergeTest, FieldGroupsMergeEachByItsOwnChangeTime)
{
    // Here: the word book flag changed at +10, remembered at +0.
    execute(QStringLiteral("UPDATE word SET modified_at = ?, wordbook_modified_at = ?, remembered_modified_at = ?, "
                           "mastered_modified_at = 0, review_modified_at = 0 WHERE id = ?"),
            {changedAt + 10, changedAt + 10, changedAt, apple});
    // There: the word book flag at +5 (older), remembered cleared at +20.
    serveDownload(dataWith(QStringLiteral("word_progress"),
                           QJsonObject{{QStringLiteral("1"),
                                        obj({{"ib", false},
                                             {"ir", false},
                                             {"lr", reviewedAt},
                                             {"mt", changedAt + 20},
                                             {"ib_mt", changedAt + 5},
                                             {"ir_mt", changedAt + 20},
                                             {"im_mt", 0},
                                             {"lr_mt", 0}})}}));
    // Counts the upload requests made during the download.
    QSignalSpy scheduled(service.get(), &SyncService::uploadScheduled);
    download();
    // The server copy lacks the word book change kept here: the row's entry
    // goes up newer than the server's, and an upload is asked for.
    EXPECT_EQ(wordState(apple), QStringLiteral("ib=1 ir=0 im=0 lr=1714550000 rv=3 ml=2 mt=1714550000521"));
    // One upload is asked for, to send the word book change kept here.
    EXPECT_EQ(scheduled.count(), 1);
}

TEST_F(MergeTest, EqualTimesWhereThisSideKeepsItsValuesStampPastTheServerAndAskForAnUpload)
{
    // apple's review item, due at dueAt and stamped changedAt.
    execute(QStringLiteral("INSERT INTO review_item (word_id, next_review_date, interval_days, ease_factor, "
                           "repetitions, modified_at) VALUES (?, ?, 3, 2.5, 1, ?)"),
            {apple, dueAt, changedAt});
    // A sentence reviewed later than the server's copy, stamped changedAt.
    execute(QStringLiteral("INSERT INTO long_sentence (sentence, created_at, last_reviewed_at, modified_at) "
                           "VALUES ('First sentence.', '2024-04-01T08:00:00.000', '2024-05-01T09:00:00.000', ?)"),
            {changedAt});
    // Both server entries have the same change time as the local rows but an earlier schedule and
    // an earlier review, so the local values win the tie.
    serveDownload(QJsonObject{
        {QStringLiteral("data"),
         QJsonObject{
             {QStringLiteral("review_items"),
              QJsonObject{{QStringLiteral("word_1"),
                           obj({{"nrd", dueAt - 60}, {"int", 3}, {"ef", 2.5}, {"rep", 1}, {"mt", changedAt}})}}},
             {QStringLiteral("long_sentences"),
              QJsonObject{
                  {QStringLiteral("sentence_1"), obj({{"lra", "2024-05-01T08:00:00.000"}, {"mt", changedAt}})}}}}}});
    QSignalSpy scheduled(service.get(), &SyncService::uploadScheduled);
    download();
    // The kept item is stamped one past the tie, so the next upload outranks the server's copy.
    EXPECT_EQ(scalar(QStringLiteral("SELECT modified_at FROM review_item WHERE word_id = ?"), {apple}).toLongLong(),
              changedAt + 1);
    // The kept sentence is stamped the same way.
    EXPECT_EQ(scalar(QStringLiteral("SELECT modified_at FROM long_sentence WHERE id = 1")).toLongLong(), changedAt + 1);
    // Two upload requests, one for each record kept here.
    EXPECT_EQ(scheduled.count(), 2);
}

TEST_F(MergeTest, AChangeTimeFarPastTheServersClockCountsAsMadeNow)
{
    // apple stamped changedAt, long before the server's present.
    execute(QStringLiteral("UPDATE word SET modified_at = ? WHERE id = ?"), {changedAt, apple});
    // Collects console lines during the download.
    const ConsoleLog log;
    // Both change times, 9e15 ms, lie far past any clock in this test, and the reply has no Date
    // header.
    serveDownload(
        QJsonObject{{QStringLiteral("data"),
                     QJsonObject{{QStringLiteral("word_progress"),
                                  QJsonObject{{QStringLiteral("1"), obj({{"ib", false}, {"ir", false}, {"mt", 9e15}})},
                                              {QStringLiteral("2"), obj({{"ib", true}, {"mt", 9e15}})}}}}}});
    download();
    // Without a Date header the present is this clock's reading of the
    // server's: both entries count as changed now, after the change here.
    const QString now = QString::number(clock.now().toMSecsSinceEpoch());
    // apple takes the entry's flags, since now is after changedAt; its review time and counts
    // stay, because the entry has none.
    EXPECT_EQ(wordState(apple), QStringLiteral("ib=0 ir=0 im=0 lr=1714550000 rv=3 ml=2 mt=") + now);
    // bear takes the word book flag with the same change time.
    EXPECT_EQ(wordState(bear), QStringLiteral("ib=1 ir=0 im=0 lr=0 rv=0 ml=0 mt=") + now);
    // One console line for each entry whose time was brought back to now.
    EXPECT_EQ(log.count(QStringLiteral("counts as made now")), 2);
    // A change a second later wins over it.
    clock.advanceSecs(1);
    // A local change one second after the merge.
    await(WordProgress::setInWordBook(bear, false));
    // It is stamped at the clock's reading, past the time the merge gave the row, so it wins; a
    // kept 9e15 stamp would have outranked it.
    EXPECT_EQ(word(bear).value(QStringLiteral("modified_at")).toLongLong(), clock.now().toMSecsSinceEpoch());
}

TEST_F(MergeTest, NoChangeTimeGoesUpPastTheServersClock)
{
    // The fixture clock in milliseconds, standing for the server's.
    const qint64 now = clock.now().toMSecsSinceEpoch();
    // Two days in milliseconds.
    constexpr qint64 twoDaysMs = 2LL * 24 * 3600 * 1000;
    // Left by a clock that ran two days ahead; a second ahead is mere jitter.
    execute(QStringLiteral("UPDATE word SET modified_at = ?, wordbook_modified_at = ?, remembered_modified_at = ? "
                           "WHERE id = ?"),
            {now + twoDaysMs, now - 1000, now + 1000, apple});
    // A review item also stamped two days ahead.
    execute(QStringLiteral("INSERT INTO review_item (word_id, next_review_date, interval_days, ease_factor, "
                           "repetitions, modified_at) VALUES (?, ?, 3, 2.5, 1, ?)"),
            {apple, dueAt, now + twoDaysMs});
    // The body the next upload would send.
    const QJsonObject data =
        QJsonDocument::fromJson(await(service->gatherUploadBody())).object().value(QStringLiteral("data")).toObject();
    const QJsonObject entry =
        data.value(QStringLiteral("word_progress")).toObject().value(QStringLiteral("1")).toObject();
    // The row's mt comes down from two days ahead to now + 1000, the one-second-ahead stamp of its
    // remembered group.
    EXPECT_EQ(qint64(entry.value(QStringLiteral("mt")).toDouble()), now + 1000);
    // A group stamp behind the clock goes up as it was.
    EXPECT_EQ(qint64(entry.value(QStringLiteral("ib_mt")).toDouble()), now - 1000);
    // The review item goes up stamped at the clock's present.
    EXPECT_EQ(qint64(data.value(QStringLiteral("review_items"))
                         .toObject()
                         .value(QStringLiteral("word_1"))
                         .toObject()
                         .value(QStringLiteral("mt"))
                         .toDouble()),
              now);
    // The store holds what went up.
    EXPECT_EQ(word(apple).value(QStringLiteral("modified_at")).toLongLong(), now + 1000);
}

TEST_F(MergeTest, AClockSetBackSinceTheLastRunBringsNoChangeTimeBack)
{
    // The fixture clock's present reading.
    const qint64 now = clock.now().toMSecsSinceEpoch();
    // One day in milliseconds.
    constexpr qint64 dayMs = 24LL * 3600 * 1000;
    // An earlier run knew the server's clock three days past this clock's
    // present reading: the clock was set back since, and this run has not
    // read the server's clock yet.
    Preferences::instance().set(PrefKeys::serverClockPassedMs, now + 3 * dayMs);
    // apple was stamped by that run; the review record lies past even that.
    execute(QStringLiteral("UPDATE word SET modified_at = ? WHERE id = ?"), {now + 3 * dayMs - 1000, apple});
    // The review item lies five days ahead, past even the server clock that the earlier run saw.
    execute(QStringLiteral("INSERT INTO review_item (word_id, next_review_date, interval_days, ease_factor, "
                           "repetitions, modified_at) VALUES (?, ?, 3, 2.5, 1, ?)"),
            {apple, dueAt, now + 5 * dayMs});
    // bear was stamped provisionally by a run that never reached the server.
    execute(
        QStringLiteral("UPDATE word SET is_in_wordbook = 1, modified_at = ?, wordbook_modified_at = ? WHERE id = ?"),
        {now + 5 * dayMs, now + 5 * dayMs, bear});
    // Records bear's two five-day stamps as provisional.
    execute(QStringLiteral("INSERT INTO provisional_stamp VALUES ('word', ?, 'modified_at', ?, 'earlier', 0, 0), "
                           "('word', ?, 'wordbook_modified_at', ?, 'earlier', 0, 0)"),
            {bear, now + 5 * dayMs, bear, now + 5 * dayMs});
    // The body the next upload would send, built under the clock that was set back.
    const QJsonObject data =
        QJsonDocument::fromJson(await(service->gatherUploadBody())).object().value(QStringLiteral("data")).toObject();
    const QJsonObject words = data.value(QStringLiteral("word_progress")).toObject();
    // apple's stamp lies within the server clock known from the earlier run, so it goes up
    // unchanged.
    EXPECT_EQ(qint64(words.value(QStringLiteral("1")).toObject().value(QStringLiteral("mt")).toDouble()),
              now + 3 * dayMs - 1000);
    // The review item is brought down to that known server clock, now + 3 days, not to this
    // clock's present.
    EXPECT_EQ(qint64(data.value(QStringLiteral("review_items"))
                         .toObject()
                         .value(QStringLiteral("word_1"))
                         .toObject()
                         .value(QStringLiteral("mt"))
                         .toDouble()),
              now + 3 * dayMs);
    // The provisional row waits for its settlement, as it was.
    EXPECT_FALSE(words.contains(QStringLiteral("2")));
    // bear's stored stamp is left as it was.
    EXPECT_EQ(word(bear).value(QStringLiteral("modified_at")).toLongLong(), now + 5 * dayMs);
}

TEST_F(MergeTest, AServerClockGivenInTheReplyBoundsItsChangeTimes)
{
    // The server says it is a year past this clock: a time a month ahead of
    // this clock is still behind the server's.
    const qint64 monthAhead = clock.now().addDays(30).toMSecsSinceEpoch();
    // The Date header reads a year past the fixture clock, in the RFC 2822 form that HTTP dates
    // use.
    backend.on(
        "GET", QStringLiteral("/api/sync/download"),
        FakeReply::json(dataWith(QStringLiteral("word_progress"),
                                 QJsonObject{{QStringLiteral("2"), obj({{"im", true}, {"mt", double(monthAhead)}})}}))
            .withHeader("Date", clock.now().addYears(1).toString(Qt::RFC2822Date).toLatin1()));
    download();
    // A month ahead is still behind the server's present, so the stamp is kept rather than brought
    // back to the local clock.
    EXPECT_EQ(word(bear).value(QStringLiteral("modified_at")).toLongLong(), monthAhead);
}

// ----- counts from the server -----

struct CountCase
{
    const char *name;
    // The rv and ml values the server sends for apple.
    QJsonObject counts;
    // apple's review count and memory level afterwards (before: 3 and 2).
    int reviewCount;
    // Expected memory level afterwards.
    int memoryLevel;
    // The console names the entry whose counts were dropped.
    bool said;
};

// Prints only the name.
void PrintTo(const CountCase &c, std::ostream *os)
{
    *os << c.name;
}

// One case keeps its counts; each of the others holds a count out of range, either negative or far
// too large.
const CountCase countCases[] = {
    {"WithinTheirRange", obj({{"rv", 7}, {"ml", 4}}), 7, 4, false},
    // A count out of its range is dropped: the local one stays.
    {"HugeLevelAndNegativeCount", obj({{"rv", -1}, {"ml", 1000000000}}), 3, 2, true},
    {"NegativeLevel", obj({{"ml", -3}}), 3, 2, true},
    {"CountPastAnySaneNumber", obj({{"rv", 1e12}}), 3, 2, true},
};

// Parameterised over countCases.
class CountMergeTest : public MergeTest, public ::testing::WithParamInterface<CountCase>
{
};

// Merges one newer entry holding the case's counts, then checks the store, the console, the next
// upload and a review made on top of the result.
TEST_P(CountMergeTest, CountsOutOfTheirRangeAreDroppedWithAConsoleLine)
{
    const CountCase &c = GetParam();
    // Starts from the case's counts and adds the flags and the change time.
    QJsonObject entry = c.counts;
    entry.insert(QStringLiteral("ib"), true);
    entry.insert(QStringLiteral("ir"), true);
    // changedAt beats apple's missing change time, so the entry wins and only the range test
    // decides the counts.
    entry.insert(QStringLiteral("mt"), double(changedAt));
    // Collects console lines during the merge.
    const ConsoleLog log;
    serveDownload(dataWith(QStringLiteral("word_progress"), QJsonObject{{QStringLiteral("1"), entry}}));
    download();
    // The server's count when it is in range, otherwise SetUp's 3 and 2.
    EXPECT_EQ(word(apple).value(QStringLiteral("review_count")).toInt(), c.reviewCount);
    EXPECT_EQ(word(apple).value(QStringLiteral("memory_level")).toInt(), c.memoryLevel);
    // A dropped count names its entry on the console; the full log is printed on failure.
    EXPECT_EQ(log.contains(QStringLiteral("word_progress entry 1")), c.said) << log.lines().join(u'\n').toStdString();
    // What goes up again is what was stored, and a review counts on from it.
    const QJsonObject uploaded = QJsonDocument::fromJson(await(service->gatherUploadBody()))
                                     .object()
                                     .value(QStringLiteral("data"))
                                     .toObject()
                                     .value(QStringLiteral("word_progress"))
                                     .toObject()
                                     .value(QStringLiteral("1"))
                                     .toObject();
    // The upload sends the stored counts, never the dropped ones.
    EXPECT_EQ(uploaded.value(QStringLiteral("rv")).toInt(), c.reviewCount);
    EXPECT_EQ(uploaded.value(QStringLiteral("ml")).toInt(), c.memoryLevel);
    // A review counts on from what was stored.
    await(WordProgress::markAddedToReview(apple));
    // One more than the stored count: 8 after the server's 7, and 4 after a dropped count.
    EXPECT_EQ(word(apple).value(QStringLiteral("review_count")).toInt(), c.reviewCount + 1);
}

INSTANTIATE_TEST_SUITE_P(Counts, CountMergeTest, ::testing::ValuesIn(countCases), ParamName());

TEST_F(MergeTest, ALocalChangeStampsItsGroupPastTheNewestTimeSeenAndKeepsTheOthers)
{
    // apple stamped changedAt.
    execute(QStringLiteral("UPDATE word SET modified_at = ? WHERE id = ?"), {changedAt, apple});
    // This clock lags behind the time the row has seen.
    clock.set(QDateTime::fromMSecsSinceEpoch(changedAt - 3600 * 1000, QTimeZone::utc()));
    // Marks apple mastered while the clock lags an hour behind changedAt.
    await(WordProgress::markMastered(apple));
    const Row row = query(QStringLiteral("SELECT modified_at, wordbook_modified_at, remembered_modified_at, "
                                         "mastered_modified_at, review_modified_at FROM word WHERE id = ?"),
                          {apple})
                        .first();
    // The change is stamped one past the newest time the row has seen, not at the lagging clock.
    EXPECT_EQ(row.value(QStringLiteral("modified_at")).toLongLong(), changedAt + 1);
    // The mastered group takes the same stamp.
    EXPECT_EQ(row.value(QStringLiteral("mastered_modified_at")).toLongLong(), changedAt + 1);
    // Marking a word mastered stamps its remembered group as well.
    EXPECT_EQ(row.value(QStringLiteral("remembered_modified_at")).toLongLong(), changedAt + 1);
    // The groups this change left alone keep the time that stood for them.
    EXPECT_EQ(row.value(QStringLiteral("wordbook_modified_at")).toLongLong(), changedAt);
    EXPECT_EQ(row.value(QStringLiteral("review_modified_at")).toLongLong(), changedAt);
}

// ----- review items -----

struct ReviewCase
{
    const char *name;
    // Whether apple gets a local review item before the merge.
    bool localItem;
    // Its change time; 0 inserts NULL.
    qint64 localMt;
    // Entry key, normally word_ followed by a word id.
    QString key;
    QJsonObject entry;
    // Expected itemState of apple.
    QString apple;
    // Expected itemState of bear.
    QString bear;
};

// Prints only the name.
void PrintTo(const ReviewCase &c, std::ostream *os)
{
    *os << c.name;
}

// apple's item as the test inserts it: due at dueAt, interval 3, ease 2.5, one repetition and no
// change time.
const QString itemAsIs = QStringLiteral("nrd=1714600000 int=3 ef=2.5 rep=1 mt=0");

// When the reply gives no newer present, the present is the fixture clock, 1714557600 s.
// HostileNumbersForANewItem caps the interval at 36500 days and the due date at 1714557600 + 36500
// × 86400 = 4868157600. In HostileNumbersOverALocalItem the present is changedAt + 1 ms, or
// 1714550000 s, giving 4868150000, and an ease of -3 rises to 1.3. The last two cases bound the
// due date by one day (1714644000) and by the local interval of 3 (1714816800).
const ReviewCase reviewCases[] = {
    {"SameNextDateKeepsLocal", true, 0, QStringLiteral("word_1"), obj({{"nrd", dueAt}, {"int", 9}}), itemAsIs,
     QStringLiteral("none")},
    {"OneSecondLaterFollowsTheServerWhereGiven", true, 0, QStringLiteral("word_1"),
     obj({{"nrd", dueAt + 1}, {"int", 9}, {"ef", 2.4}}), QStringLiteral("nrd=1714600001 int=9 ef=2.4 rep=1 mt=0"),
     QStringLiteral("none")},
    {"NewItemWithOnlyTheDate", false, 0, QStringLiteral("word_1"), obj({{"nrd", dueAt}}),
     QStringLiteral("nrd=1714600000 int=1 ef=2.5 rep=0 mt=0"), QStringLiteral("none")},
    {"UnknownWordIsSkipped", false, 0, QStringLiteral("word_999"), obj({{"nrd", dueAt}}), QStringLiteral("none"),
     QStringLiteral("none")},
    {"KeyWithoutPrefixIsSkipped", false, 0, QStringLiteral("1"), obj({{"nrd", dueAt}}), QStringLiteral("none"),
     QStringLiteral("none")},
    {"LocalLapseBeatsAnOlderCopyWithALaterDate", true, changedAt, QStringLiteral("word_1"),
     obj({{"nrd", dueAt + 86400}, {"int", 6}, {"mt", changedAt - 5}}),
     QStringLiteral("nrd=1714600000 int=3 ef=2.5 rep=1 mt=1714550000500"), QStringLiteral("none")},
    {"NewerChangeTimeWinsWithAnEarlierDate", true, changedAt, QStringLiteral("word_1"),
     obj({{"nrd", dueAt - 100}, {"rep", 0}, {"mt", changedAt + 1}}),
     QStringLiteral("nrd=1714599900 int=3 ef=2.5 rep=0 mt=1714550000501"), QStringLiteral("none")},
    {"IdOfAnotherWordGoesToTheNamedWord", true, 0, QStringLiteral("word_1"),
     obj({{"nrd", dueAt + 5}, {"mt", changedAt}, {"w", "bear"}, {"b", "CET4_3"}}), itemAsIs,
     QStringLiteral("nrd=1714600005 int=1 ef=2.5 rep=0 mt=1714550000500")},
    {"IdWithoutAWordHereGoesToTheNamedWord", true, 0, QStringLiteral("word_999"),
     obj({{"nrd", dueAt + 5}, {"mt", changedAt}, {"w", "bear"}, {"b", "CET4_3"}}), itemAsIs,
     QStringLiteral("nrd=1714600005 int=1 ef=2.5 rep=0 mt=1714550000500")},
    // What the entry leaves out keeps the record's value.
    {"NewerTimeWithOnlyTheDate", true, changedAt, QStringLiteral("word_1"),
     obj({{"nrd", dueAt + 7}, {"mt", changedAt + 1}}),
     QStringLiteral("nrd=1714600007 int=3 ef=2.5 rep=1 mt=1714550000501"), QStringLiteral("none")},
    // Equal change times: the later schedule wins on both sides; the side
    // that keeps its own stamps it past the server's, so the server takes it.
    {"EqualTimesTakeTheLaterSchedule", true, changedAt, QStringLiteral("word_1"),
     obj({{"nrd", dueAt + 60}, {"int", 3}, {"ef", 2.5}, {"rep", 1}, {"mt", changedAt}}),
     QStringLiteral("nrd=1714600060 int=3 ef=2.5 rep=1 mt=1714550000500"), QStringLiteral("none")},
    {"EqualTimesKeepTheLaterLocalSchedule", true, changedAt, QStringLiteral("word_1"),
     obj({{"nrd", dueAt - 60}, {"int", 3}, {"ef", 2.5}, {"rep", 1}, {"mt", changedAt}}),
     QStringLiteral("nrd=1714600000 int=3 ef=2.5 rep=1 mt=1714550000501"), QStringLiteral("none")},
    // Numbers no scheduler makes are bounded to what this one can: a century
    // of days at most, due no later than now plus that; a change time far
    // past the server's clock counts as made now.
    {"HostileNumbersForANewItem", false, 0, QStringLiteral("word_1"),
     obj({{"nrd", 9e18}, {"int", 1e300}, {"ef", 1e300}, {"rep", 1e300}, {"mt", 9e15}}),
     QStringLiteral("nrd=4868157600 int=36500 ef=2.5 rep=36500 mt=1714557600000"), QStringLiteral("none")},
    // The reply has no Date: its newest change time (changedAt + 1) stands
    // for the server's now, so the due date is bounded from there.
    {"HostileNumbersOverALocalItem", true, changedAt, QStringLiteral("word_1"),
     obj({{"nrd", 9e18}, {"int", 1e300}, {"ef", -3.0}, {"mt", changedAt + 1}}),
     QStringLiteral("nrd=4868150000 int=36500 ef=1.3 rep=1 mt=1714550000501"), QStringLiteral("none")},
    {"NegativeIntervalBecomesOneDay", true, 0, QStringLiteral("word_1"), obj({{"nrd", 9e18}, {"int", -5}}),
     QStringLiteral("nrd=1714644000 int=1 ef=2.5 rep=1 mt=0"), QStringLiteral("none")},
    {"FarDateWithoutAnIntervalIsBoundedByTheLocalOne", true, 0, QStringLiteral("word_1"), obj({{"nrd", 9e18}}),
     QStringLiteral("nrd=1714816800 int=3 ef=2.5 rep=1 mt=0"), QStringLiteral("none")},
};

// Parameterised over reviewCases.
class ReviewMergeTest : public MergeTest, public ::testing::WithParamInterface<ReviewCase>
{
};

// Inserts apple's item when the case asks for one, merges the case's single entry, then checks
// both words' items and the single status.
TEST_P(ReviewMergeTest, MergesByTheRule)
{
    const ReviewCase &c = GetParam();
    // The local item always has the values itemAsIs shows; only its change time varies.
    if (c.localItem)
        execute(QStringLiteral("INSERT INTO review_item (word_id, next_review_date, interval_days, ease_factor, "
                               "repetitions, modified_at) VALUES (?, ?, 3, 2.5, 1, ?)"),
                {apple, dueAt, c.localMt ? QVariant(c.localMt) : QVariant()});
    // The case's entry is the only one in the download.
    serveDownload(dataWith(QStringLiteral("review_items"), QJsonObject{{c.key, c.entry}}));
    download();
    EXPECT_EQ(itemState(apple), c.apple);
    EXPECT_EQ(itemState(bear), c.bear);
    // Every case ends upToDate, including those whose entry is skipped.
    EXPECT_EQ(statuses, QList<SyncStatus>{SyncStatus::upToDate});
}

INSTANTIATE_TEST_SUITE_P(Cases, ReviewMergeTest, ::testing::ValuesIn(reviewCases), ParamName());

// ----- daily statistics and check-ins -----

TEST_F(MergeTest, DailyCountersKeepTheLargerValueAndSkipKeysThatAreNotDates)
{
    // Columns in the order date, learned, mastered, reviewed, as the checks below read them.
    execute(QStringLiteral("INSERT INTO daily_stats VALUES ('2024-04-30', 5, 2, 0)"));
    // Two keys are not valid dates, one of them a day that no month has; both are skipped.
    serveDownload(
        dataWith(QStringLiteral("daily_stats"),
                 QJsonObject{{QStringLiteral("2024-04-30"), obj({{"learned", 3}, {"mastered", 4}, {"reviewed", 1}})},
                             {QStringLiteral("2024-04-29"), obj({{"learned", 2}})},
                             {QStringLiteral("2024-02-30"), obj({{"learned", 8}})},
                             {QStringLiteral("yesterday"), obj({{"learned", 8}})}}));
    download();
    const Rows rows = query(QStringLiteral("SELECT * FROM daily_stats ORDER BY date"));
    // Only the two valid days are stored.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).value(QStringLiteral("date")).toString(), QStringLiteral("2024-04-29"));
    // The day only the server had is taken as it came.
    EXPECT_EQ(rows.at(0).value(QStringLiteral("words_learned")).toInt(), 2);
    // Each counter keeps the larger value: learned 5 over 3, mastered 4 over 2, reviewed 1 over 0.
    EXPECT_EQ(rows.at(1).value(QStringLiteral("words_learned")).toInt(), 5);
    EXPECT_EQ(rows.at(1).value(QStringLiteral("words_mastered")).toInt(), 4);
    EXPECT_EQ(rows.at(1).value(QStringLiteral("words_reviewed")).toInt(), 1);
}

TEST_F(MergeTest, ServerDayThatClosesAGapLengthensTodaysStreak)
{
    // Today is 2024-05-01; the learner checked in today and two days ago.
    execute(QStringLiteral("INSERT INTO checkin (date, streak) VALUES ('2024-04-29', 1), ('2024-05-01', 1)"));
    // The server supplies the missing middle day with streak 2, and a key not in year-month-day
    // form is skipped.
    serveDownload(dataWith(QStringLiteral("checkins"),
                           QJsonObject{{QStringLiteral("2024-04-30"), obj({{"streak", 2}})},
                                       {QStringLiteral("30/04/2024"), obj({{"streak", 9}})}}));
    download();
    const Rows rows = query(QStringLiteral("SELECT date, streak FROM checkin ORDER BY date"));
    // The middle day was added and the bad key was not.
    ASSERT_EQ(rows.size(), 3);
    // The added day keeps the server's streak.
    EXPECT_EQ(rows.at(1).value(QStringLiteral("streak")).toInt(), 2);
    // Today's streak grows from 1 to 3, one past the day before it.
    EXPECT_EQ(rows.at(2).value(QStringLiteral("streak")).toInt(), 3);
}

TEST_F(MergeTest, WithoutACheckinTodayNoStreakIsRewritten)
{
    // A server day with an empty entry, and no local check-in for today.
    serveDownload(dataWith(QStringLiteral("checkins"), QJsonObject{{QStringLiteral("2024-04-30"), obj({})}}));
    download();
    const Rows rows = query(QStringLiteral("SELECT date, streak FROM checkin"));
    // A single row.
    ASSERT_EQ(rows.size(), 1);
    // Its streak is 1.
    EXPECT_EQ(rows.at(0).value(QStringLiteral("streak")).toInt(), 1);
}

// ----- long sentences -----

struct SentenceCase
{
    const char *name;
    // Local review time; empty text inserts NULL.
    QString localReviewed;
    // Local change time; 0 inserts NULL.
    qint64 localMt;
    // Entry key, normally sentence_ followed by an id.
    QString key;
    QJsonObject entry;
    // "ir im lra rc" of sentence 1 and of sentence 2 afterwards.
    QString first;
    QString second;
};

// Prints only the name.
void PrintTo(const SentenceCase &c, std::ostream *os)
{
    *os << c.name;
}

// With no change times the review time decides: a valid later server time is taken, an empty one
// changes nothing, and an earlier one keeps local. With equal change times each side settles on
// the larger state. An entry naming s goes to that sentence whatever its key.
const SentenceCase sentenceCases[] = {
    {"NoLocalTimeTakesAValidServerTime",
     {},
     0,
     QStringLiteral("sentence_1"),
     obj({{"ir", true}, {"lra", "2024-05-01T09:00:00.000"}, {"rc", 4}}),
     QStringLiteral("1 0 2024-05-01T09:00:00.000 4"),
     QStringLiteral("0 0  0")},
    {"EmptyServerTimeChangesNothing",
     {},
     0,
     QStringLiteral("sentence_1"),
     obj({{"ir", true}, {"lra", ""}}),
     QStringLiteral("0 0  0"),
     QStringLiteral("0 0  0")},
    {"EarlierServerTimeKeepsLocal", QStringLiteral("2024-05-01T09:00:00.000"), 0, QStringLiteral("sentence_1"),
     obj({{"im", true}, {"lra", "2024-05-01T08:59:59.000"}}), QStringLiteral("0 0 2024-05-01T09:00:00.000 0"),
     QStringLiteral("0 0  0")},
    {"NewerChangeTimeWins", QStringLiteral("2024-05-01T09:00:00.000"), changedAt, QStringLiteral("sentence_1"),
     obj({{"im", false}, {"ir", false}, {"lra", ""}, {"mt", changedAt + 1}}), QStringLiteral("0 0  0"),
     QStringLiteral("0 0  0")},
    {"OlderChangeTimeKeepsLocal",
     {},
     changedAt,
     QStringLiteral("sentence_1"),
     obj({{"im", true}, {"lra", "2024-05-01T09:00:00.000"}, {"mt", changedAt - 1}}),
     QStringLiteral("0 0  0"),
     QStringLiteral("0 0  0")},
    // Equal change times settle on the larger state on both sides.
    {"EqualChangeTimeTakesTheLargerState", QStringLiteral("2024-05-01T09:00:00.000"), changedAt,
     QStringLiteral("sentence_1"), obj({{"ir", true}, {"lra", "2024-05-01T09:00:00.000"}, {"mt", changedAt}}),
     QStringLiteral("1 0 2024-05-01T09:00:00.000 0"), QStringLiteral("0 0  0")},
    {"EqualChangeTimeKeepsTheLargerLocalState", QStringLiteral("2024-05-01T09:00:00.000"), changedAt,
     QStringLiteral("sentence_1"), obj({{"lra", "2024-05-01T08:00:00.000"}, {"mt", changedAt}}),
     QStringLiteral("0 0 2024-05-01T09:00:00.000 0"), QStringLiteral("0 0  0")},
    {"IdOfAnotherSentenceGoesToTheNamedOne",
     {},
     0,
     QStringLiteral("sentence_1"),
     obj({{"im", true}, {"lra", "2024-05-01T09:00:00.000"}, {"s", "Second sentence."}}),
     QStringLiteral("0 0  0"),
     QStringLiteral("0 1 2024-05-01T09:00:00.000 0")},
    // A review count is never below 0.
    {"NegativeReviewCountIsStoredAsZero",
     {},
     0,
     QStringLiteral("sentence_1"),
     obj({{"ir", true}, {"lra", "2024-05-01T09:00:00.000"}, {"rc", -1}}),
     QStringLiteral("1 0 2024-05-01T09:00:00.000 0"),
     QStringLiteral("0 0  0")},
};

// Adds a reader for sentence rows.
class SentenceMergeTest : public MergeTest, public ::testing::WithParamInterface<SentenceCase>
{
protected:
    // Prints ir im lra rc. A NULL review time prints as empty text, which is why untouched rows
    // read "0 0  0" with two spaces.
    QString sentenceState(qint64 id)
    {
        // Reads every column; the row must exist.
        const Row r = query(QStringLiteral("SELECT * FROM long_sentence WHERE id = ?"), {id}).first();
        return QStringLiteral("%1 %2 %3 %4")
            .arg(r.value(QStringLiteral("is_remembered")).toInt())
            .arg(r.value(QStringLiteral("is_mastered")).toInt())
            .arg(r.value(QStringLiteral("last_reviewed_at")).toString())
            .arg(r.value(QStringLiteral("review_count")).toInt());
    }
};

// Inserts sentence 1 with the case's local review and change times and a blank sentence 2, merges
// the single entry, then checks both rows.
TEST_P(SentenceMergeTest, MergesByTheRule)
{
    const SentenceCase &c = GetParam();
    // Empty review text and a change time of 0 are inserted as NULL.
    execute(QStringLiteral("INSERT INTO long_sentence (sentence, created_at, last_reviewed_at, modified_at) "
                           "VALUES ('First sentence.', '2024-04-01T08:00:00.000', ?, ?), "
                           "('Second sentence.', '2024-04-01T08:00:00.000', NULL, NULL)"),
            {c.localReviewed.isEmpty() ? QVariant() : QVariant(c.localReviewed),
             c.localMt ? QVariant(c.localMt) : QVariant()});
    serveDownload(dataWith(QStringLiteral("long_sentences"), QJsonObject{{c.key, c.entry}}));
    download();
    EXPECT_EQ(sentenceState(1), c.first);
    EXPECT_EQ(sentenceState(2), c.second);
}

INSTANTIATE_TEST_SUITE_P(Cases, SentenceMergeTest, ::testing::ValuesIn(sentenceCases), ParamName());

// ----- counters and achievements -----

TEST_F(MergeTest, CountersKeepTheLargerValue)
{
    // Local counters: correct 10, total 12.
    Preferences::instance().set(PrefKeys::statsCorrectCount, 10);
    Preferences::instance().set(PrefKeys::statsTotalCount, 12);
    serveDownload(dataWith(QStringLiteral("stats_counters"), obj({{"correctCount", 8}, {"totalTestCount", 20}})));
    download();
    // Correct keeps the local 10 over the server's 8.
    EXPECT_EQ(Preferences::instance().get(PrefKeys::statsCorrectCount), 10);
    // Total takes the server's 20 over the local 12.
    EXPECT_EQ(Preferences::instance().get(PrefKeys::statsTotalCount), 20);
}

TEST_F(MergeTest, AchievementsBecomeTheUnionInOrderOfKnownIdsOnly)
{
    // Local order: streak_3, then first_word.
    Preferences::instance().set(PrefKeys::achievementsUnlocked,
                                QStringList{QStringLiteral("streak_3"), QStringLiteral("first_word")});
    // The server list repeats review_10 and also holds an id this build does not know and a
    // number.
    serveDownload(dataWith(QStringLiteral("achievements"),
                           obj({{"ids", QJsonArray{"review_10", "first_word", 3, "no_such_thing", "review_10"}}})));
    download();
    // Local ids keep their order, review_10 is added once at the end, and the number and the
    // unknown id are dropped.
    EXPECT_EQ(Preferences::instance().get(PrefKeys::achievementsUnlocked),
              (QStringList{QStringLiteral("streak_3"), QStringLiteral("first_word"), QStringLiteral("review_10")}));
}

TEST_F(MergeTest, ALongAchievementListIsStoredAsTheKnownIdsItNames)
{
    // 40000 ids that this build does not know.
    QJsonArray ids;
    for (int i = 0; i < 40000; ++i)
        ids.append(QStringLiteral("id_%1").arg(i));
    // One known id in the middle of the list.
    ids.insert(20000, QStringLiteral("mastery_50"));
    serveDownload(dataWith(QStringLiteral("achievements"), obj({{"ids", ids}})));
    download();
    // A long list does not fail the download.
    EXPECT_EQ(statuses, QList<SyncStatus>{SyncStatus::upToDate});
    // Only the known id is stored.
    EXPECT_EQ(Preferences::instance().get(PrefKeys::achievementsUnlocked), QStringList{QStringLiteral("mastery_50")});
}

// ----- the order of the outcome and the end of the download -----

struct DownloadEndCase
{
    const char *name;
    // Raw reply body.
    QByteArray body;
    // The only status expected.
    SyncStatus status;
};

// Prints only the name.
void PrintTo(const DownloadEndCase &c, std::ostream *os)
{
    *os << c.name;
}

class DownloadEndTest : public MergeTest, public ::testing::WithParamInterface<DownloadEndCase>
{
};

// A page that awaits the download and then reads the state holder fed by
// the status events must find this download's outcome there.
TEST_P(DownloadEndTest, TheFutureFinishesAfterTheStatusReachedTheListeners)
{
    // Serves the case's raw body with status 200.
    backend.on("GET", QStringLiteral("/api/sync/download"), FakeReply::raw(GetParam().body, 200, "application/json"));
    // Stays empty until the continuation runs.
    std::optional<QList<SyncStatus>> seenAtTheEnd;
    // The continuation copies the statuses at the moment the future finishes.
    const QFuture<void> ended = service->downloadAll().then([this, &seenAtTheEnd] { seenAtTheEnd = statuses; });
    // Processes events until the continuation has run.
    ASSERT_TRUE(waitUntil([&] { return seenAtTheEnd.has_value(); }));
    // The status of this download had already been delivered when the future finished, whether the
    // download failed or merged.
    EXPECT_EQ(*seenAtTheEnd, QList<SyncStatus>{GetParam().status});
}

// One body that is not JSON and fails, and one that merges.
INSTANTIATE_TEST_SUITE_P(Outcomes, DownloadEndTest,
                         ::testing::Values(DownloadEndCase{"Failed", "<html>oops</html>", SyncStatus::error},
                                           DownloadEndCase{"Merged",
                                                           R"({"data":{"stats_counters":{"correctCount":2}}})",
                                                           SyncStatus::upToDate}),
                         ParamName());

// ----- replies of the wrong shape -----

TEST_F(MergeTest, WrongKindStopsTheMergeAfterTheKindsBeforeIt)
{
    // The total count is 1 before the download.
    Preferences::instance().set(PrefKeys::statsTotalCount, 1);
    // word_progress and stats_counters are well formed, but review_items is an array instead of an
    // object.
    serveDownload(QJsonObject{
        {QStringLiteral("data"),
         QJsonObject{{QStringLiteral("word_progress"),
                      QJsonObject{{QStringLiteral("1"), obj({{"im", true}, {"ir", true}, {"lr", reviewedAt + 1}})}}},
                     {QStringLiteral("review_items"), QJsonArray{1, 2}},
                     {QStringLiteral("stats_counters"), obj({{"totalTestCount", 50}})}}}});
    download();
    // word_progress was merged before the bad kind stopped the merge.
    EXPECT_EQ(word(apple).value(QStringLiteral("is_mastered")).toInt(), 1);
    // stats_counters, which comes after the bad kind, was not merged.
    EXPECT_EQ(Preferences::instance().get(PrefKeys::statsTotalCount), 1);
    // One error status and no success.
    EXPECT_EQ(statuses, QList<SyncStatus>{SyncStatus::error});
    // The fixed failure message for downloads.
    EXPECT_EQ(service->lastError(), QStringLiteral("下载同步失败，请稍后重试"));
    // A failed download records no sync time.
    EXPECT_FALSE(service->lastSyncTime());
}

struct ShapeCase
{
    const char *name;
    // Raw reply body.
    QByteArray body;
};

// Prints only the name.
void PrintTo(const ShapeCase &c, std::ostream *os)
{
    *os << c.name;
}

class ShapeTest : public MergeTest, public ::testing::WithParamInterface<ShapeCase>
{
};

// Each bad body must end in one error status, the download failure message and an unchanged store.
TEST_P(ShapeTest, BadReplyFailsClearlyAndLeavesTheStoreAlone)
{
    // apple's state before the reply.
    const QString before = wordState(apple);
    backend.on("GET", QStringLiteral("/api/sync/download"), FakeReply::raw(GetParam().body, 200, "application/json"));
    download();
    // Waits for the status, which may arrive after download returns.
    ASSERT_TRUE(waitUntil([this] { return !statuses.isEmpty(); }));
    EXPECT_EQ(statuses, QList<SyncStatus>{SyncStatus::error});
    EXPECT_EQ(service->lastError(), QStringLiteral("下载同步失败，请稍后重试"));
    // Nothing was merged, not even in part.
    EXPECT_EQ(wordState(apple), before);
}

// One body for each way a reply can be the wrong shape, from non-JSON text to a number given as
// text.
INSTANTIATE_TEST_SUITE_P(
    Replies, ShapeTest,
    ::testing::Values(ShapeCase{"NotJson", "<html>oops</html>"}, ShapeCase{"TopLevelList", "[1,2]"},
                      ShapeCase{"DataIsText", R"({"data":"all"})"},
                      ShapeCase{"EntryIsNotAnObject", R"({"data":{"word_progress":{"1":true}}})"},
                      ShapeCase{"NumberGivenAsText",
                                R"({"data":{"word_progress":{"1":{"ir":true,"lr":"1714550001"}}}})"},
                      ShapeCase{"TextGivenAsNumber", R"({"data":{"long_sentences":{"sentence_1":{"lra":5}}}})"},
                      ShapeCase{"IdsNotAList", R"({"data":{"achievements":{"ids":"a"}}})"}),
    ParamName());

// Neither a 200 reply without data nor a 203 reply with data is merged or reported.
TEST_F(MergeTest, ReplyWithoutDataOrWithAnother2xxChangesNothingAndSaysNothing)
{
    // A body with no data member.
    serveDownload(QJsonObject{{QStringLiteral("ok"), true}});
    download();
    // A 203 reply whose body would raise the total count to 9.
    backend.on("GET", QStringLiteral("/api/sync/download"),
               FakeReply::json(dataWith(QStringLiteral("stats_counters"), obj({{"totalTestCount", 9}})), 203));
    download();
    // Lets queued signals be delivered, so a late status would show up below.
    QCoreApplication::processEvents();
    // No status at all, neither success nor error.
    EXPECT_TRUE(statuses.isEmpty());
    EXPECT_FALSE(service->lastSyncTime());
    // The 203 body was not merged, so the total stays 0.
    EXPECT_EQ(Preferences::instance().get(PrefKeys::statsTotalCount), 0);
    EXPECT_EQ(wordState(apple), appleAsIs);
}

TEST_F(MergeTest, WithoutATokenNothingIsAsked)
{
    // Clears the token.
    service->setToken(std::nullopt);
    download();
    // No request reaches the backend.
    EXPECT_EQ(backend.requestCount(), 0);
    // No status is reported either.
    EXPECT_TRUE(statuses.isEmpty());
}

} // namespace

namespace {

struct ServerClockCase
{
    const char *name;
    // Raw Date header value; empty means no header.
    QByteArray dateHeader;
    // The present the call must return.
    QDateTime expected;
};

// Prints only the name.
void PrintTo(const ServerClockCase &c, std::ostream *os)
{
    *os << c.name;
}

// The local reading passed to serverPresentMs, and the expected result whenever the header gives
// no usable time.
const QDateTime localNowForClockCases(QDate(2024, 5, 1), QTime(10, 0), QTimeZone::utc());

class SyncServerClockTest : public ::testing::TestWithParam<ServerClockCase>
{
};

} // namespace

// serverPresentMs takes the Date header and the local time in milliseconds and returns the present
// in milliseconds.
TEST_P(SyncServerClockTest, ThePresentIsTheServersClockOrElseThisOnesReadingOfIt)
{
    EXPECT_EQ(SyncPayload::serverPresentMs(GetParam().dateHeader, localNowForClockCases.toMSecsSinceEpoch()),
              GetParam().expected.toMSecsSinceEpoch());
}

// A valid HTTP date gives the server's time, read as GMT; an empty or unreadable header gives the
// local reading back unchanged.
INSTANTIATE_TEST_SUITE_P(Headers, SyncServerClockTest,
                         ::testing::Values(ServerClockCase{"HttpDate", "Tue, 15 Dec 2026 23:11:00 GMT",
                                                           QDateTime(QDate(2026, 12, 15), QTime(23, 11),
                                                                     QTimeZone::utc())},
                                           ServerClockCase{"Absent", "", localNowForClockCases},
                                           ServerClockCase{"Unreadable", "soon", localNowForClockCases}),
                         ParamName());
