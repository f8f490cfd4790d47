// A download is read straight from its text when it is plain JSON, and
// through a QJsonDocument otherwise: both roads give the same download, the
// same failure and the same console lines, whatever the reply holds.
#include "services/HttpClient.h"
#include "services/SyncPayload.h"
#include "support/ConsoleLog.h"
#include "support/ParamName.h"

#include <gtest/gtest.h>

#include <exception>
#include <optional>

namespace {

// The server's present for these replies: 2026-12-15 12:00 UTC.
constexpr qint64 presentMs = 1797336000000;

template <typename T> QString given(const std::optional<T> &value)
{
    // Absence is checked first, so the branches below only ever see a present value.
    if (!value)
        return QStringLiteral("-");
    // if constexpr keeps only the branch that fits T. The QString case never reaches
    // QString::number, and doubles get their own format instead of the default one.
    if constexpr (std::is_same_v<T, QString>)
        return u'"' + *value + u'"';
    else if constexpr (std::is_same_v<T, double>)
        return QString::number(*value, 'g', 17);
    else
        return QString::number(*value);
}

// Shows text together with its UTF-16 code units in hex. Strings that print alike but differ in an
// escape, a NUL, a lone surrogate or a combining form still compare unequal; "é" gives "é" [e9 ].
QString quoted(const QString &text)
{
    QString units;
    // Iterating QChar walks UTF-16 units, so a character outside the basic plane, such as an
    // emoji, lists as its two surrogate units.
    for (const QChar c : text)
        units += QString::number(c.unicode(), 16) + u' ';
    // Each unit is followed by a space, so the bracket closes after a trailing space, and an empty
    // string gives "" [].
    return u'"' + text + QStringLiteral("\" [") + units + u']';
}

// Everything a download holds, as text, in its order.
QString described(const SyncDownload &d)
{
    // Builds one line per fact and joins them with newlines at the end, so a failed comparison
    // points at the entry that differs.
    QStringList out;
    // A missing failure kind prints as -1, so its absence differs from kind 0.
    out << QStringLiteral("data %1, failed %2 %3, newest %4")
               .arg(d.hasData)
               .arg(d.failedKind ? int(*d.failedKind) : -1)
               .arg(d.failure, given(d.newestChangeMs));
    // A kind the download lacks prints nothing, while a present but empty one prints "words 0", so
    // the two stay apart.
    if (d.wordProgress) {
        out << QStringLiteral("words %1").arg(d.wordProgress->size());
        // Entries print in the order the read left them, so both roads must keep the same order as
        // well as the same values.
        for (const WordProgressEntry &e : *d.wordProgress)
            out << QStringLiteral("w %1 %2%3%4 lr %5 rv %6 ml %7 mt %8 %9 %10 %11 %12 %13 %14")
                       .arg(e.wordId)
                       .arg(e.inWordBook)
                       .arg(e.remembered)
                       .arg(e.mastered)
                       .arg(e.lastReviewedSecs)
                       .arg(given(e.reviewCount), given(e.memoryLevel), given(e.modifiedMs), given(e.wordBookMs),
                            given(e.rememberedMs), given(e.masteredMs), given(e.reviewMs), quoted(e.word),
                            given(e.book));
    }
    // Reviews get the same count line as words, so their absence and their emptiness differ too.
    if (d.reviewItems) {
        out << QStringLiteral("reviews %1").arg(d.reviewItems->size());
        for (const ReviewEntry &e : *d.reviewItems)
            out << QStringLiteral("r %1 nrd %2 int %3 ef %4 rep %5 mt %6 %7 %8")
                       .arg(e.wordId)
                       .arg(e.nextReviewSecs)
                       .arg(given(e.interval), given(e.easeFactor), given(e.repetitions), given(e.modifiedMs),
                            quoted(e.word), given(e.book));
    }
    // Daily stats, sentences and check-ins print no count line, so an empty list of these prints
    // nothing, like an absent one.
    if (d.dailyStats) {
        for (const DailyStatEntry &e : *d.dailyStats)
            out << QStringLiteral("day %1 %2 %3 %4").arg(e.date).arg(e.learned).arg(e.mastered).arg(e.reviewed);
    }
    if (d.longSentences) {
        for (const LongSentenceEntry &e : *d.longSentences)
            out << QStringLiteral("sentence %1 %2%3 %4 %5 %6 %7")
                       .arg(e.sentenceId)
                       .arg(e.remembered)
                       .arg(e.mastered)
                       .arg(e.lastReviewedAt)
                       .arg(e.reviewCount)
                       .arg(given(e.modifiedMs), e.sentence);
    }
    if (d.checkins) {
        for (const CheckinEntry &e : *d.checkins)
            out << QStringLiteral("checkin %1 %2").arg(e.date).arg(e.streak);
    }
    // Counters print only when the object is there; each count goes through given, so a missing
    // count shows "-".
    if (d.counters)
        out << QStringLiteral("counters %1 %2").arg(given(d.counters->correctCount), given(d.counters->totalTestCount));
    // Ids are joined by commas in the order the download holds them.
    if (d.achievementIds)
        out << QStringLiteral("achievements ") + d.achievementIds->join(u',');
    return out.join(u'\n');
}

// A read's result, its failure or its download, and its console lines.
struct Outcome
{
    // Either the described download or a failure label.
    QString result;
    // Console lines captured while the read ran.
    QStringList console;
};

// Runs one read and turns its result or its expected failure into text, so the two roads compare
// with EXPECT_EQ whether they succeed or throw. Any exception other than these two is not caught
// and fails the test.
template <typename Read> Outcome outcome(Read read)
{
    // Created before the read, so its lines() covers what the read writes to the console.
    ConsoleLog log;
    QString result;
    try {
        result = described(read());
    } catch (const FormatError &) {
        result = QStringLiteral("not JSON");
    } catch (const SyncShapeError &error) {
        // A shape failure must carry the same message on both roads.
        result = QStringLiteral("shape: ") + error.message();
    }
    // Lines are taken after the read, whichever way it ended.
    return {result, log.lines()};
}

// One reply and the road it is expected to take.
struct ReadCase
{
    const char *name;
    // Raw bytes of the reply. They become a QByteArray up to the first NUL byte, and no body here
    // holds one.
    const char *body;
    // The reply is read straight from its text.
    bool direct;
};

// Parameterised over kReadCases; it holds no state of its own.
class DirectDownloadRead : public ::testing::TestWithParam<ReadCase>
{
};

// Checks that readsDirectly predicts the road. It then checks that the direct read and the
// document read give the same result and console lines for the same body and present.
TEST_P(DirectDownloadRead, ReadsAsTheDocumentDoes)
{
    const QByteArray body(GetParam().body);
    // A body marked false must be refused by the direct reader, and one marked true must be
    // accepted.
    EXPECT_EQ(SyncPayload::readsDirectly(body), GetParam().direct);
    // Each road runs inside its own outcome call, so its console lines are captured apart from the
    // other's.
    const Outcome document = outcome([&] { return SyncPayload::readDownloadThroughDocument(body, presentMs); });
    const Outcome read = outcome([&] { return SyncPayload::readDownload(body, presentMs); });
    // Converted to std::string so gtest prints both texts when they differ.
    EXPECT_EQ(read.result.toStdString(), document.result.toStdString());
    // The console lines must match in count and order, not only the result.
    EXPECT_EQ(read.console, document.console);
}

// Ids of 1,797,336,000 s and 1,797,336,000,000 ms are the present.
const ReadCase kReadCases[] = {
    {"Typical",
     R"({"data":{"word_progress":{"12":{"ib":true,"ir":false,"im":true,"lr":1797300000,"rv":3,"ml":2,)"
     R"("mt":1797300000000,"ib_mt":1797300000001,"w":"apple","b":"CET4_3"},"9":{"ir":true,"mt":5,"w":"pear"}},)"
     R"("review_items":{"word_12":{"nrd":1797400000,"int":6,"ef":2.36,"rep":3,"mt":1797300000000,"w":"apple",)"
     R"("b":"CET4_3"},"word_100":{"nrd":1,"w":"x"}}}})",
     true},
    {"KeysInTheirOrder",
     R"({"data":{"word_progress":{"10":{"w":"a"},"9":{"w":"b"},"1":{"w":"c"},"100":{"w":"d"},)"
     R"("2":{"w":"e"}}}})",
     true},
    {"EscapesAndUnicode",
     R"({"data":{"word_progress":{"1":{"w":"caf\u00e9 \"x\" a\\b\/c\n\t\b\f\r","b":"\u4e66"},)"
     R"("2":{"w":"\ud83d\ude00 and \ud800 alone"},"3":{"w":"咖啡 naïve"},"4":{"\u0069b":true,"w":"\u0000"}}}})",
     true},
    {"Numbers",
     R"({"data":{"word_progress":{"1":{"rv":1.9,"ml":-0,"mt":1e3,"lr":1797300000.99},)"
     R"("2":{"mt":12345678901234567890,"rv":9007199254740993},"3":{"mt":-5,"rv":2.5e0,"ml":1E0}},)"
     R"("review_items":{"word_1":{"ef":1e-3,"int":-4,"rep":1e9,"nrd":-1.5}}}})",
     true},
    {"OutOfRangeAndPastTheClock",
     R"({"data":{"word_progress":{"1":{"rv":-1,"ml":99,"lr":4102444800,"mt":4102444800000,"w":"a"}},)"
     R"("review_items":{"word_1":{"mt":4102444800000,"w":"a"}}}})",
     true},
    {"NullsEmptiesAndStrangers",
     R"( { "other" : [1, {"a": null}], "data" : { "word_progress" : { "1" : { "ib" : null, "lr" : null, "w" : null, )"
     R"("b" : null, "x" : {"y": [true, false, "z", -1.5e-2]} } }, "review_items" : {}, "checkins" : null, )"
     R"("unknown_kind" : {"1": 2} } } )",
     true},
    {"FlagsOfAnyKind", R"({"data":{"word_progress":{"1":{"ib":1,"ir":"true","im":{}},"2":{"ib":false,"ir":[]}}}})",
     true},
    {"KeysThatNameNoEntry",
     R"({"data":{"word_progress":{"abc":{"w":"a"},"-1":{"w":"b"},"1234567890123456789":{},"7":{"w":"c"}},)"
     R"("review_items":{"word_x":{},"word_":{},"3":{},"word_7":{"nrd":5}}}})",
     true},
    {"SmallKinds",
     R"({"data":{"daily_stats":{"2026-12-14":{"learned":3,"mastered":1,"reviewed":9},"2026-02-30":{}},)"
     R"("long_sentences":{"sentence_4":{"ir":true,"lra":"2026-12-01T08:00:00.000","rc":2,"mt":7,"s":"Go."}},)"
     R"("checkins":{"2026-12-13":{"streak":4}},"stats_counters":{"correctCount":5,"totalTestCount":9},)"
     R"("achievements":{"ids":["first_word",3,true,null]},"word_progress":{"1":{"w":"a"}}}})",
     true},
    {"SmallKindOfTheWrongShape",
     R"({"data":{"word_progress":{"1":{"w":"a"}},"daily_stats":{"2026-12-14":5},"checkins":{"2026-12-13":{}}}})", true},
    {"DataNull", R"({"data":null,"x":1})", true},
    {"NoData", R"({})", true},
    {"RepeatedEntry", R"({"data":{"word_progress":{"1":{"w":"a"},"1":{"w":"b"}}}})", false},
    {"RepeatedMember", R"({"data":{"word_progress":{"1":{"w":"a","w":"b"}}}})", false},
    {"RepeatedKind", R"({"data":{"word_progress":{"1":{"w":"a"}},"word_progress":null}})", false},
    {"RepeatedData", R"({"data":{},"data":{"word_progress":{"1":{"w":"a"}}}})", false},
    {"NumberAsText", R"({"data":{"word_progress":{"1":{"lr":"5"}},"review_items":{"word_1":{"w":"a"}}}})", false},
    {"TextAsNumber", R"({"data":{"review_items":{"word_1":{"w":5}}}})", false},
    {"EntryNotAnObject", R"({"data":{"word_progress":{"1":5}}})", false},
    {"KindNotAnObject", R"({"data":{"review_items":[1]}})", false},
    {"DataNotAnObject", R"({"data":5})", false},
    {"KeyPastAscii", R"({"data":{"word_progress":{"é":{},"1":{"w":"a"}}}})", false},
    {"KeyWithEscapes", R"({"data":{"word_progress":{"\u0031":{"w":"a"}}}})", false},
    {"ByteOrderMark", "\xef\xbb\xbf{\"data\":{\"word_progress\":{\"1\":{\"w\":\"a\"}}}}", false},
    {"TabInText", "{\"data\":{\"word_progress\":{\"1\":{\"w\":\"a\tb\"}}}}", false},
    {"TrailingComma", R"({"data":{"word_progress":{"1":{"w":"a"},}}})", false},
    {"LeadingZero", R"({"data":{"word_progress":{"1":{"rv":01}}}})", false},
    {"NumberPastADouble", R"({"data":{"word_progress":{"1":{"rv":1e400}}}})", false},
    {"BrokenUtf8", "{\"data\":{\"word_progress\":{\"1\":{\"w\":\"\xc0\x80\"}}}}", false},
    {"GarbageAfter", R"({"data":{}} x)", false},
    {"NotAnObject", R"([{"data":{}}])", false},
    {"Cut", R"({"data":{"word_progress":{"1":{"w":"a)", false},
};

// gtest requires the names that the ParamName generator returns to be unique and made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(SyncPayload, DirectDownloadRead, ::testing::ValuesIn(kReadCases), ParamName{});

// Past the cap the document's way drops the entries after it by key.
TEST(DirectDownloadReadCap, MoreEntriesThanTheCapGoTheDocumentsWay)
{
    // Builds a review_items kind with one entry more than maxEntriesPerKind, each entry an empty
    // object.
    QByteArray body = "{\"data\":{\"review_items\":{";
    // The loop runs from 0 to the cap inclusive, so it makes cap + 1 entries; with a cap of 2 the
    // keys are word_0, word_1 and word_2.
    for (int i = 0; i <= SyncBounds::maxEntriesPerKind; ++i)
        body += (i ? ",\"word_" : "\"word_") + QByteArray::number(i) + "\":{}";
    body += "}}}";
    // Past the cap the body is not read directly, whatever else it holds.
    EXPECT_FALSE(SyncPayload::readsDirectly(body));
    // readDownload still succeeds on such a body and does not throw for passing the cap.
    const SyncDownload download = SyncPayload::readDownload(body, presentMs);
    ASSERT_TRUE(download.reviewItems.has_value());
    // Exactly the cap is kept, so the one extra entry is dropped, not the whole kind.
    EXPECT_EQ(download.reviewItems->size(), SyncBounds::maxEntriesPerKind);
}

} // namespace
