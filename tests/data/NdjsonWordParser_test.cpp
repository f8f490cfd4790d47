/*
 * Tests how newline-delimited JSON word books are parsed into entries and how WordRowBuilder turns
 * each entry into a database row, a definition line and a detail JSON text. Text goes to
 * NdjsonWordParser::parse, or to forEachEntry one entry at a time; a line with a wrong JSON type
 * in a required place is dropped on its own, while a wrong container at an optional part only
 * empties that part. Parameterised suites cover bad lines, emptied parts and year parsing. A round
 * trip checks that the stored detail text reads back through WordDetail::fromJson and toJson to
 * itself, for fixtures and for the richest entries of shipped books.
 */
#include "core/AppPaths.h"
#include "data/NdjsonWordParser.h"
#include "data/ShippedBooks.h"
#include "models/WordDetail.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace {

// Reads a fixture from the words folder under KORVANE_TEST_DATA; if the open fails, the failure is
// reported and readAll yields nothing, so the test goes on with no entries.
QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(KORVANE_TEST_DATA "/words/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// Wraps a word body into a full line with head word "w", so each case varies only the body.
QString body(const char *bodyJson)
{
    return QStringLiteral(R"({"headWord":"w","content":{"word":{"content":%1}}})").arg(QString::fromUtf8(bodyJson));
}

// Good lines placed around a bad one show that only the bad line is lost.
const QString goodBefore = QStringLiteral(R"({"headWord":"before"})");
const QString goodAfter = QStringLiteral(R"({"headWord":"after"})");

QStringList headWords(const QList<ParsedWordEntry> &entries)
{
    QStringList words;
    for (const ParsedWordEntry &e : entries)
        words.append(e.headWord);
    return words;
}

TEST(NdjsonWordParserTest, SampleFileKeepsTheGoodLinesInOrder)
{
    const QList<ParsedWordEntry> entries = NdjsonWordParser::parse(fixture("parser_sample.json"));
    // The line with no head word is kept, and its head word stays a null text at this stage.
    EXPECT_EQ(headWords(entries),
              (QStringList{QStringLiteral("abandon"), QStringLiteral("beta"), QString(), QStringLiteral("gamma"),
                           QStringLiteral("abandon"), QStringLiteral("delta")}));
    ASSERT_EQ(entries.size(), 6);

    const ParsedWordEntry &beta = entries[1];
    EXPECT_TRUE(beta.trans.isEmpty());
    // An entry without definitions gives an empty definition line and a detail of just "{}".
    EXPECT_EQ(WordRowBuilder::definitionLine(beta), QString());
    EXPECT_EQ(WordRowBuilder::detailJson(beta), QStringLiteral("{}"));

    const ParsedWordEntry &headless = entries[2];
    ASSERT_EQ(headless.trans.size(), 1);
    // build turns the missing head word into an empty, non-null text.
    EXPECT_EQ(WordRowBuilder::build(headless, QStringLiteral("b"), 0).word, QStringLiteral(""));
    EXPECT_FALSE(WordRowBuilder::build(headless, QStringLiteral("b"), 0).word.isNull());

    EXPECT_TRUE(entries[3].trans.isEmpty()) << "trans given as an object gives no definitions";
    EXPECT_EQ(entries[5].usphone, QStringLiteral("ˈdeltə")) << "last line without a line feed";
}

// Hands over the same entries as parse, one at a time and moved into the callback.
TEST(NdjsonWordParserTest, EntriesHandedOneByOneComeInFileOrderWithoutTheBadLines)
{
    QList<ParsedWordEntry> entries;
    NdjsonWordParser::forEachEntry(fixture("parser_sample.json"),
                                   [&entries](ParsedWordEntry &&entry) { entries.append(std::move(entry)); });
    EXPECT_EQ(headWords(entries),
              (QStringList{QStringLiteral("abandon"), QStringLiteral("beta"), QString(), QStringLiteral("gamma"),
                           QStringLiteral("abandon"), QStringLiteral("delta")}));
    ASSERT_EQ(entries.size(), 6);
    EXPECT_EQ(entries[5].usphone, QStringLiteral("ˈdeltə"));

    int calls = 0;
    // Blank lines, whitespace lines, non-JSON and a bare array each yield no call.
    NdjsonWordParser::forEachEntry(QByteArray("\n  \nnot json\n[1]\n"), [&calls](ParsedWordEntry &&) { ++calls; });
    EXPECT_EQ(calls, 0);
}

TEST(NdjsonWordParserTest, FullEntryBuildsItsRowAndDetail)
{
    const QList<ParsedWordEntry> entries = NdjsonWordParser::parse(fixture("parser_sample.json"));
    ASSERT_FALSE(entries.isEmpty());
    const ParsedWordEntry &e = entries[0];
    EXPECT_EQ(e.usphone, QStringLiteral("əˈbændən"));
    EXPECT_EQ(e.ukspeech, QStringLiteral("abandon&type=1"));
    EXPECT_EQ(e.synoGroups.at(0).words, (QStringList{QStringLiteral("desert"), QStringLiteral("quit")}));
    EXPECT_EQ(e.relWords.size(), 2) << "a rels element without words gives none";
    EXPECT_EQ(e.exams.at(0).choices,
              (QStringList{QStringLiteral("abandoned"), QStringLiteral("kept"), QStringLiteral("{choiceIndex: 3}"),
                           QStringLiteral("4")}));
    ASSERT_EQ(e.realExamSentences.size(), 3);
    EXPECT_EQ(e.realExamSentences[0].sourceInfo->year, 2019);
    EXPECT_FALSE(e.realExamSentences[1].sourceInfo.has_value());

    // The book id and creation time given to build are copied into the row unchanged.
    const ParsedWordRow row = WordRowBuilder::build(e, QStringLiteral("CET4_3"), 1714550400123);
    EXPECT_EQ(row.word, QStringLiteral("abandon"));
    // The definition line joins each "pos. tranCn" with "；".
    EXPECT_EQ(row.definition, QStringLiteral("vt. 放弃；n. 放纵"));
    EXPECT_EQ(row.bookId, QStringLiteral("CET4_3"));
    EXPECT_EQ(row.createdAt, 1714550400123);
    EXPECT_EQ(row.usSpeech, QStringLiteral("abandon&type=2"));
    // Keys come in the fixed order definitions, sentences, synonyms, phrases, relWords, exams,
    // mnemonic, realExamSentences; the unreadable year is written as null.
    EXPECT_EQ(
        row.detailJson,
        QStringLiteral(
            R"({"definitions":[{"pos":"vt","tranCn":"放弃","tranOther":"to leave"},{"pos":"n","tranCn":"放纵"}],)"
            R"("sentences":[{"en":"He abandoned the car.","cn":"他丢下了汽车。"}],)"
            R"("synonyms":[{"pos":"vt","tran":"放弃","words":["desert","quit"]}],)"
            R"("phrases":[{"en":"abandon oneself to","cn":"沉溺于"}],)"
            R"("relWords":[{"pos":"n","word":"abandonment","tran":"放弃"},{"pos":"n","word":"abandoner","tran":"放弃者"}],)"
            R"("exams":[{"question":"He ___ the plan.","choices":["abandoned","kept","{choiceIndex: 3}","4"],"correct":1,"explain":"放弃计划"}],)"
            R"("mnemonic":"a + band + on",)"
            R"("realExamSentences":[{"en":"Real one.","cn":"真题。","level":"CET4","year":2019,"type":"阅读"},)"
            R"({"en":"No source.","cn":"无来源。"},{"en":"No year.","cn":"无年份。","level":"CET6","year":null,"type":""}]})"));
}

TEST(NdjsonWordParserTest, LineFeedsAndCarriageReturnsParseAlike)
{
    // Blank and space-only lines between the two good lines are skipped.
    const QString lf = goodBefore + QStringLiteral("\n\n   \n") + goodAfter + QStringLiteral("\n");
    QString crlf = lf;
    crlf.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    // Turning each LF into CRLF must not change the parsed entries.
    EXPECT_EQ(headWords(NdjsonWordParser::parse(lf)), headWords(NdjsonWordParser::parse(crlf)));
    EXPECT_EQ(NdjsonWordParser::parse(crlf).size(), 2);
}

TEST(NdjsonWordParserTest, UnicodeBlanksAndByteOrderMarkAreTrimmed)
{
    // A leading byte order mark, U+3000 and U+00A0 are trimmed, and a line made only of U+3000 is
    // skipped.
    const QString text = QChar(0xFEFF) + goodBefore + QStringLiteral("\n\u3000") + goodAfter
        + QStringLiteral("\u00A0\n\u3000\n");
    EXPECT_EQ(headWords(NdjsonWordParser::parse(text)),
              (QStringList{QStringLiteral("before"), QStringLiteral("after")}));
}

TEST(NdjsonWordParserTest, EmptyTextGivesNoEntries)
{
    EXPECT_TRUE(NdjsonWordParser::parse(QString()).isEmpty());
    // A text of only line breaks and spaces gives no entries, the same as an empty one.
    EXPECT_TRUE(NdjsonWordParser::parse(QStringLiteral("\r\n \n")).isEmpty());
}

struct BadLine
{
    // Case name used for the test name and for printing.
    const char *name;
    // The complete bad line placed between the two good ones.
    QString line;
};

// Test names show the case name, not the bytes of the struct.
void PrintTo(const BadLine &c, std::ostream *os)
{
    *os << c.name;
}

class BadLineTest : public ::testing::TestWithParam<BadLine>
{
};

// Each bad line is dropped alone; its neighbours are read.
TEST_P(BadLineTest, IsSkipped)
{
    // Uses CRLF separators so line-end handling is covered in every case.
    const QString text = goodBefore + QStringLiteral("\r\n") + GetParam().line + QStringLiteral("\r\n") + goodAfter;
    EXPECT_EQ(headWords(NdjsonWordParser::parse(text)),
              (QStringList{QStringLiteral("before"), QStringLiteral("after")}));
}

// Every case puts a wrong JSON type somewhere the parser requires a given type, from the top-level
// line down to fields nested inside sentences, synonyms, exams and sources.
INSTANTIATE_TEST_SUITE_P(
    WrongKinds, BadLineTest,
    ::testing::Values(
        BadLine{"NotJson", QStringLiteral(R"({"headWord":"x")")}, BadLine{"Array", QStringLiteral(R"(["x"])")},
        BadLine{"Scalar", QStringLiteral(R"("x")")}, BadLine{"Null", QStringLiteral("null")},
        BadLine{"HeadWordNumber", QStringLiteral(R"({"headWord":5})")},
        BadLine{"BookIdNumber", QStringLiteral(R"({"headWord":"x","bookId":3})")},
        BadLine{"ContentText", QStringLiteral(R"({"headWord":"x","content":"c"})")},
        BadLine{"WordArray", QStringLiteral(R"({"headWord":"x","content":{"word":[]}})")},
        BadLine{"BodyNumber", QStringLiteral(R"({"headWord":"x","content":{"word":{"content":1}}})")},
        BadLine{"UsphoneNumber", body(R"({"usphone":1})")}, BadLine{"PhoneNumber", body(R"({"phone":1})")},
        BadLine{"TransTextElement", body(R"({"trans":["text"]})")},
        BadLine{"TransNullElement", body(R"({"trans":[null]})")},
        BadLine{"TranOtherNumber", body(R"({"trans":[{"tranCn":"a","tranOther":2}]})")},
        BadLine{"PosNumber", body(R"({"trans":[{"tranCn":"a","pos":2}]})")},
        BadLine{"SentencesObject", body(R"({"sentence":{"sentences":{}}})")},
        BadLine{"SentenceElementText", body(R"({"sentence":{"sentences":["s"]}})")},
        BadLine{"SContentNumber", body(R"({"sentence":{"sentences":[{"sContent":1}]}})")},
        BadLine{"SynosText", body(R"({"syno":{"synos":"s"}})")},
        BadLine{"HwdsObject", body(R"({"syno":{"synos":[{"hwds":{}}]}})")},
        BadLine{"HwdsElementText", body(R"({"syno":{"synos":[{"hwds":["w"]}]}})")},
        BadLine{"WNumber", body(R"({"syno":{"synos":[{"hwds":[{"w":1}]}]}})")},
        BadLine{"PhrasesElementNumber", body(R"({"phrase":{"phrases":[1]}})")},
        BadLine{"RelsObject", body(R"({"relWord":{"rels":{}}})")},
        BadLine{"RelWordsText", body(R"({"relWord":{"rels":[{"pos":"n","words":"w"}]}})")},
        BadLine{"RelWordsElementText", body(R"({"relWord":{"rels":[{"pos":"n","words":["w"]}]}})")},
        BadLine{"ExamElementText", body(R"({"exam":["q"]})")},
        BadLine{"AnswerText", body(R"({"exam":[{"question":"q","answer":"a"}]})")},
        BadLine{"RightIndexText", body(R"({"exam":[{"question":"q","answer":{"rightIndex":"1"}}]})")},
        BadLine{"RightIndexReal", body(R"({"exam":[{"question":"q","answer":{"rightIndex":1.5}}]})")},
        BadLine{"ExplainNumber", body(R"({"exam":[{"question":"q","answer":{"explain":1}}]})")},
        BadLine{"ChoiceObjectNumber", body(R"({"exam":[{"question":"q","choices":[{"choice":1}]}]})")},
        BadLine{"RemMethodValNumber", body(R"({"remMethod":{"val":1}})")},
        BadLine{"RealSentencesText", body(R"({"realExamSentence":{"sentences":"s"}})")},
        BadLine{"SourceInfoText", body(R"({"realExamSentence":{"sentences":[{"sourceInfo":"s"}]}})")},
        BadLine{"LevelNumber", body(R"({"realExamSentence":{"sentences":[{"sourceInfo":{"level":4}}]}})")},
        BadLine{"TypeNumber", body(R"({"realExamSentence":{"sentences":[{"sourceInfo":{"type":4}}]}})")}),
    [](const auto &info) { return std::string(info.param.name); });

struct EmptiedPart
{
    // Case name used for the test name and for printing.
    const char *name;
    // The JSON body placed under content.word.content.
    const char *body;
};

void PrintTo(const EmptiedPart &c, std::ostream *os)
{
    *os << c.name;
}

class EmptiedPartTest : public ::testing::TestWithParam<EmptiedPart>
{
};

// A wrong container at an optional part empties that part; the line counts.
TEST_P(EmptiedPartTest, KeepsTheLine)
{
    // The body has only an emptied part, so the line still yields an entry and its detail is "{}".
    const QList<ParsedWordEntry> entries = NdjsonWordParser::parse(body(GetParam().body));
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(WordRowBuilder::detailJson(entries[0]), QStringLiteral("{}"));
}

// Includes remMethod with an empty val and explicit nulls, which count as missing parts.
INSTANTIATE_TEST_SUITE_P(
    ElseEmpty, EmptiedPartTest,
    ::testing::Values(EmptiedPart{"TransObject", R"({"trans":{"tranCn":"a"}})"},
                      EmptiedPart{"SentenceArray", R"({"sentence":[{"sContent":"a"}]})"},
                      EmptiedPart{"SynoText", R"({"syno":"s"})"}, EmptiedPart{"PhraseNumber", R"({"phrase":1})"},
                      EmptiedPart{"RelWordArray", R"({"relWord":[]})"},
                      EmptiedPart{"ExamObject", R"({"exam":{"question":"q"}})"},
                      EmptiedPart{"RemMethodText", R"({"remMethod":"m"})"},
                      EmptiedPart{"RemMethodEmptyVal", R"({"remMethod":{"val":""}})"},
                      EmptiedPart{"RealExamArray", R"({"realExamSentence":[]})"},
                      EmptiedPart{"NullParts", R"({"trans":null,"sentence":null,"usphone":null})"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(NdjsonWordParserTest, ChoicesKeepTextsAndGivePlainForms)
{
    const QList<ParsedWordEntry> entries = NdjsonWordParser::parse(body(
        R"({"exam":[{"question":"q","choices":["a",{"choice":"b"},{"other":1,"more":[true,null]},3,true,null,[1,"x"],1.5],"answer":{"rightIndex":2}}]})"));
    ASSERT_EQ(entries.size(), 1);
    const ParsedExam &exam = entries[0].exams.at(0);
    // Text choices stay as they are and {"choice":"b"} gives its text; another object becomes
    // "{key: value}" with keys in sorted order ("more" before "other"), arrays become "[1, x]" and
    // numbers, booleans and null become their plain text.
    EXPECT_EQ(exam.choices,
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("{more: [true, null], other: 1}"),
                           QStringLiteral("3"), QStringLiteral("true"), QStringLiteral("null"),
                           QStringLiteral("[1, x]"), QStringLiteral("1.5")}));
    EXPECT_EQ(exam.rightIndex, 2);
    EXPECT_FALSE(exam.explain.has_value());
}

TEST(NdjsonWordParserTest, ChoicesThatAreNotAnArrayGiveNone)
{
    const QList<ParsedWordEntry> entries = NdjsonWordParser::parse(
        body(R"({"exam":[{"question":"q","choices":"abc"}]})"));
    ASSERT_EQ(entries.size(), 1);
    // A choices value that is not an array gives no choices, and a missing answer leaves
    // rightIndex at 0.
    EXPECT_TRUE(entries[0].exams.at(0).choices.isEmpty());
    EXPECT_EQ(entries[0].exams.at(0).rightIndex, 0);
}

struct YearCase
{
    const char *name;
    // Raw JSON text, so both numbers and quoted texts can be given.
    const char *json; // the year value as it stands in the line
    std::optional<int> expected;
};

void PrintTo(const YearCase &c, std::ostream *os)
{
    *os << c.name;
}

class ParseYearTest : public ::testing::TestWithParam<YearCase>
{
};

TEST_P(ParseYearTest, Reads)
{
    // The value is wrapped in an array because a QJsonDocument holds only an array or an object,
    // never a bare scalar.
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray("[") + GetParam().json + "]");
    ASSERT_TRUE(doc.isArray());
    EXPECT_EQ(NdjsonWordParser::parseYear(doc.array().at(0)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Years, ParseYearTest,
    ::testing::Values(YearCase{"Integer", "2018", 2018}, YearCase{"FourDigitText", "\"2019\"", 2019},
                      YearCase{"TextWithFraction", "\"2019.12\"", 2019},
                      YearCase{"LeadingDot", "\".2019\"", std::nullopt}, YearCase{"Letters", "\"abc\"", std::nullopt},
                      YearCase{"Real", "2019.5", std::nullopt}, YearCase{"EmptyText", "\"\"", std::nullopt},
                      YearCase{"Null", "null", std::nullopt}, YearCase{"Bool", "true", std::nullopt},
                      YearCase{"DigitsThenLetters", "\"2019年\"", std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

// A source of book lines whose stored detail texts must read back to
// themselves: a fixture (every entry) or a shipped book (its richest entries).
struct RoundTripSource
{
    const char *name;
    // Set for a fixture source; the book id is then left null.
    const char *fixture = nullptr;
    // Set for a shipped book, found through the catalogue.
    const char *bookId = nullptr;
    // Keys that the chosen entries' texts must hold between them, so the
    // round trip covers what it claims to.
    QStringList mustHold;
};

void PrintTo(const RoundTripSource &s, std::ostream *os)
{
    *os << s.name;
}

// Kinds of content first, then entries, so the fullest details come first.
std::pair<int, qsizetype> richness(const WordDetail &d)
{
    // Seven lists; the mnemonic counts as one kind and one entry when present.
    const qsizetype lists[] = {d.definitions.size(), d.sentences.size(), d.synonyms.size(),         d.phrases.size(),
                               d.relWords.size(),    d.exams.size(),     d.realExamSentences.size()};
    int kinds = d.mnemonic ? 1 : 0;
    qsizetype entries = kinds;
    for (const qsizetype n : lists) {
        kinds += n > 0 ? 1 : 0;
        entries += n;
    }
    // With 2 definitions, 1 sentence and a mnemonic this gives {3, 4}; pairs compare kinds first,
    // then entries.
    return {kinds, entries};
}

// The `count` entries with the fullest details, in file order.
QList<ParsedWordEntry> richestEntries(const QList<ParsedWordEntry> &entries, qsizetype count)
{
    // Each item pairs an entry's score with its index in the file.
    QList<std::pair<std::pair<int, qsizetype>, qsizetype>> ranked;
    ranked.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i)
        ranked.append({richness(WordRowBuilder::detail(entries[i])), i});
    // Stable sorting by descending score keeps ties in file order, so the choice is repeatable.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    // Keeps at most count items; with fewer entries than that it keeps them all.
    ranked.resize(std::min(count, ranked.size()));
    // Restores file order among the chosen entries.
    std::sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) { return a.second < b.second; });
    QList<ParsedWordEntry> out;
    for (const auto &[score, index] : ranked)
        out.append(entries[index]);
    return out;
}

const BookInfo *catalogueBook(const char *id)
{
    // Finds the book with the given id in the catalogue, or gives nullptr if none matches.
    for (const BookInfo &book : ShippedBooks::catalogue()) {
        if (book.id == QLatin1StringView(id))
            return &book;
    }
    return nullptr;
}

class StoredDetailRoundTripTest : public ::testing::TestWithParam<RoundTripSource>
{
};

// The importer and a later rewrite of the word write through one writer: the
// imported text reads back to itself, and a rewrite only drops the null years
// (the model has no null year), which it then keeps dropping.
TEST_P(StoredDetailRoundTripTest, ReadsBackToTheSameText)
{
    const RoundTripSource &source = GetParam();
    QList<ParsedWordEntry> entries;
    if (source.fixture) {
        entries = NdjsonWordParser::parse(fixture(source.fixture));
    } else {
        const BookInfo *book = catalogueBook(source.bookId);
        ASSERT_NE(book, nullptr) << source.bookId;
        QFile file(AppPaths::asset(book->shippedPath));
        // A shipped book that has not been generated skips the case instead of failing it.
        if (!file.exists())
            GTEST_SKIP() << "shipped book not generated yet: " << book->shippedPath.toStdString();
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Tests only the ten richest entries of a book rather than the whole book.
        entries = richestEntries(NdjsonWordParser::parse(file.readAll()), 10);
    }
    ASSERT_FALSE(entries.isEmpty());

    QString allTexts;
    for (const ParsedWordEntry &entry : entries) {
        SCOPED_TRACE(entry.headWord.toStdString());
        const QString stored = WordRowBuilder::detailJson(entry);
        const WordDetail read = WordDetail::fromJson(stored);
        // Written back with MissingYear::Null, the model must give the stored text exactly.
        EXPECT_EQ(read.toJson(WordDetail::MissingYear::Null), stored);

        QString rewritten = stored;
        // The default writer leaves out null years; removing the exact text "year":null, with its
        // comma gives what that writer should produce.
        rewritten.remove(QStringLiteral(R"("year":null,)"));
        EXPECT_EQ(read.toJson(), rewritten);
        // Once rewritten, the text stays the same through a further read and write.
        EXPECT_EQ(WordDetail::fromJson(rewritten).toJson(), rewritten);
        allTexts += stored;
    }
    // Fails when no chosen entry holds a key, so the round trip cannot pass on empty details.
    for (const QString &key : source.mustHold)
        EXPECT_TRUE(allTexts.contains(key)) << "no chosen entry holds " << key.toStdString();
}

// The fixtures must cover every detail key, a null year and tranOther.
const QStringList everyKey{QStringLiteral(R"("definitions")"), QStringLiteral(R"("sentences")"),
                           QStringLiteral(R"("synonyms")"),    QStringLiteral(R"("phrases")"),
                           QStringLiteral(R"("relWords")"),    QStringLiteral(R"("exams")"),
                           QStringLiteral(R"("mnemonic")"),    QStringLiteral(R"("realExamSentences")"),
                           QStringLiteral(R"("year":null)"),   QStringLiteral(R"("tranOther")")};
// Shipped books are checked for content kinds only, without exams, real exam sentences or null
// years.
const QStringList shippedKeys{QStringLiteral(R"("definitions")"), QStringLiteral(R"("sentences")"),
                              QStringLiteral(R"("synonyms")"),    QStringLiteral(R"("phrases")"),
                              QStringLiteral(R"("relWords")"),    QStringLiteral(R"("mnemonic")"),
                              QStringLiteral(R"("tranOther")")};
// Few slang entries have a mnemonic, none of the richest.
const QStringList slangKeys{QStringLiteral(R"("definitions")"), QStringLiteral(R"("sentences")"),
                            QStringLiteral(R"("synonyms")"),    QStringLiteral(R"("phrases")"),
                            QStringLiteral(R"("relWords")"),    QStringLiteral(R"("tranOther")")};

INSTANTIATE_TEST_SUITE_P(Sources, StoredDetailRoundTripTest,
                         ::testing::Values(RoundTripSource{"RealExamFixture", "real_exam_sample.json", nullptr,
                                                           everyKey},
                                           RoundTripSource{"ParserFixture", "parser_sample.json", nullptr, everyKey},
                                           RoundTripSource{"CET4_3", nullptr, "CET4_3", shippedKeys},
                                           RoundTripSource{"TOEFL_2", nullptr, "TOEFL_2", shippedKeys},
                                           RoundTripSource{"AllSlang", nullptr, "all_slang", slangKeys}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(NdjsonWordParserTest, SourcedSentenceWithoutYearIsStoredWithNullYear)
{
    const QList<ParsedWordEntry> entries = NdjsonWordParser::parse(fixture("real_exam_sample.json"));
    // The real-exam fixture holds two entries.
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(
        WordRowBuilder::detailJson(entries[1]),
        QStringLiteral(
            R"({"definitions":[{"pos":"v","tranCn":"产出"}],)"
            R"("realExamSentences":[{"en":"Only a level.","cn":"只有级别。","level":"考研","year":null,"type":""}]})"))
        << "an empty mnemonic is left out, a missing type is an empty text";

    // In the model, a source with no year has no year, a source with no level has an empty level,
    // and a sentence with no source has no level at all.
    const WordDetail detail = WordRowBuilder::detail(entries[0]);
    ASSERT_EQ(detail.realExamSentences.size(), 6);
    EXPECT_EQ(detail.realExamSentences[1].year, 2016);
    EXPECT_FALSE(detail.realExamSentences[3].year.has_value());
    EXPECT_EQ(detail.realExamSentences[3].level, QString());
    EXPECT_FALSE(detail.realExamSentences[5].level.has_value()) << "no source, no level";
    EXPECT_FALSE(detail.definitions[1].tranOther.has_value()) << "an empty tranOther is left out";
    EXPECT_EQ(detail.exams[1].explain, QString());
}

TEST(WordRowBuilderTest, DefinitionLine)
{
    ParsedWordEntry e;
    e.trans = {{QStringLiteral("名词义"), std::nullopt, QStringLiteral("n")},
               {QStringLiteral("动词义"), std::nullopt, QStringLiteral("v")},
               {QStringLiteral("无词性"), std::nullopt, std::nullopt},
               {QStringLiteral("空词性"), std::nullopt, QStringLiteral("")}};
    // A missing pos gives the bare text, while an empty pos still gives ". " before it.
    EXPECT_EQ(WordRowBuilder::definitionLine(e), QStringLiteral("n. 名词义；v. 动词义；无词性；. 空词性"));
}

TEST(WordRowBuilderTest, OptionalMembersOfTheDetail)
{
    ParsedWordEntry e;
    // Field order is tranCn, tranOther, pos: an empty tranOther is left out and a missing pos is
    // written as "".
    e.trans = {{QStringLiteral("义"), QStringLiteral(""), std::nullopt}};
    e.remMethod = QStringLiteral("");
    // An explain left unset is written as an empty text, and no choices become an empty array.
    e.exams = {{QStringLiteral("q"), {}, 0, std::nullopt}};
    e.realExamSentences = {
        {QStringLiteral("s"), QStringLiteral("c"), ExamSourceInfo{std::nullopt, 2020, std::nullopt}}};
    EXPECT_EQ(
        WordRowBuilder::detailJson(e),
        QStringLiteral(
            R"({"definitions":[{"pos":"","tranCn":"义"}],"exams":[{"question":"q","choices":[],"correct":0,"explain":""}],)"
            R"("realExamSentences":[{"en":"s","cn":"c","level":"","year":2020,"type":""}]})"));
}

TEST(WordRowBuilderTest, MissingPhoneticsStayUnset)
{
    ParsedWordEntry e;
    e.headWord = QStringLiteral("x");
    // An entry with only a head word gives unset phonetics and speech, an empty but non-null
    // definition and a detail of "{}".
    const ParsedWordRow row = WordRowBuilder::build(e, QStringLiteral("book"), 5);
    EXPECT_FALSE(row.usPhonetic.has_value());
    EXPECT_FALSE(row.ukSpeech.has_value());
    EXPECT_EQ(row.definition, QStringLiteral(""));
    EXPECT_FALSE(row.definition.isNull());
    EXPECT_EQ(row.detailJson, QStringLiteral("{}"));
}

} // namespace
