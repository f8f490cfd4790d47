/*
 * Checks WordDetail, the parsed form of a word's detail JSON. It holds lists of definitions,
 * sentences, synonyms, phrases, related words, exams and real exam sentences, plus an optional
 * mnemonic. fromJson is all-or-nothing: any malformed part yields the empty detail, while absent
 * or null values take defaults. toJson writes keys in a fixed order and leaves out empty lists and
 * unset optionals. With MissingYear::Null it writes a null year for some sentences, so the tests
 * compare against literal text.
 */
#include "models/WordDetail.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// One malformed detail text, named after the fault it holds.
struct BrokenCase
{
    const char *name;
    const char *json;
};

// Each text holds usable parts next to one malformed part; the whole detail
// must come out empty.
const BrokenCase brokenCases[] = {
    {"NotJson", R"({"definitions":[{"pos":"n.","tranCn":"苹果"}])"},
    {"TopLevelArray", R"([{"definitions":[]}])"},
    {"ListKeyHoldsObject", R"({"definitions":[{"pos":"n.","tranCn":"苹果"}],"exams":{"question":"q"}})"},
    {"ElementNotObject", R"({"definitions":[{"pos":"n.","tranCn":"苹果"}],"sentences":["text"]})"},
    {"NullElement", R"({"definitions":[{"pos":"n.","tranCn":"苹果"}],"phrases":[null]})"},
    {"NumberForText", R"({"definitions":[{"pos":1,"tranCn":"苹果"}]})"},
    {"MnemonicNotText", R"({"definitions":[{"pos":"n.","tranCn":"苹果"}],"mnemonic":5})"},
    {"CorrectIsText", R"({"exams":[{"question":"q","choices":["a"],"correct":"1","explain":""}]})"},
    {"CorrectIsReal", R"({"exams":[{"question":"q","choices":["a"],"correct":1.5,"explain":""}]})"},
    {"ChoiceNotText", R"({"exams":[{"question":"q","choices":["a",2],"correct":1,"explain":""}]})"},
    {"WordsNotArray", R"({"synonyms":[{"pos":"n","tran":"t","words":"x"}]})"},
    {"YearIsText", R"({"realExamSentences":[{"en":"e","cn":"c","year":"2019"}]})"},
    {"LevelIsNumber", R"({"realExamSentences":[{"en":"e","cn":"c","level":4}]})"},
};

// Test names show the case name, not the bytes of the struct.
void PrintTo(const BrokenCase &c, std::ostream *os)
{
    *os << c.name;
}

class WordDetailBrokenTest : public ::testing::TestWithParam<BrokenCase>
{
};

TEST_P(WordDetailBrokenTest, GivesTheEmptyDetail)
{
    // Whichever part failed, nothing partial survives: the result is empty and writes as {}.
    const WordDetail d = WordDetail::fromJson(QString::fromUtf8(GetParam().json));
    EXPECT_TRUE(d.isEmpty());
    EXPECT_EQ(d.toJson(), QStringLiteral("{}"));
}

// Names each instance after its case.
INSTANTIATE_TEST_SUITE_P(AllOrNothing, WordDetailBrokenTest, ::testing::ValuesIn(brokenCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(WordDetailTest, AbsentOrEmptyTextGivesEmptyDetail)
{
    // A null string, an empty string and an empty array give the empty detail, and TopLevelArray
    // above shows that a non-empty array does too.
    EXPECT_TRUE(WordDetail::fromJson(QString()).isEmpty());
    EXPECT_TRUE(WordDetail::fromJson(QStringLiteral("")).isEmpty());
    EXPECT_TRUE(WordDetail::fromJson(QStringLiteral("[]")).isEmpty());
}

TEST(WordDetailTest, OnlyDefinitions)
{
    const WordDetail d = WordDetail::fromJson(QStringLiteral(R"({"definitions":[{"pos":"n.","tranCn":"苹果"}]})"));
    ASSERT_EQ(d.definitions.size(), 1);
    EXPECT_EQ(d.definitions[0].pos, QStringLiteral("n."));
    EXPECT_EQ(d.definitions[0].tranCn, QStringLiteral("苹果"));
    // tranOther is optional and stays unset when its key is absent, while tranCn is an ordinary
    // text.
    EXPECT_FALSE(d.definitions[0].tranOther.has_value());
    EXPECT_TRUE(d.sentences.isEmpty());
    EXPECT_TRUE(d.synonyms.isEmpty());
    EXPECT_TRUE(d.phrases.isEmpty());
    EXPECT_TRUE(d.relWords.isEmpty());
    EXPECT_TRUE(d.exams.isEmpty());
    EXPECT_TRUE(d.realExamSentences.isEmpty());
    EXPECT_FALSE(d.mnemonic.has_value());
}

TEST(WordDetailTest, MissingAndNullValuesTakeDefaults)
{
    // A missing en reads as an empty string and a missing correct as 0. Null choices read as an
    // empty list and null phrases as no phrases. A null level and a null year read as unset
    // optionals.
    const WordDetail d = WordDetail::fromJson(
        QStringLiteral(R"({"sentences":[{"cn":"中"}],"exams":[{"question":"q","choices":null}],"phrases":null,)"
                       R"("realExamSentences":[{"en":"e","cn":"c","level":null,"year":null}]})"));
    ASSERT_EQ(d.sentences.size(), 1);
    EXPECT_EQ(d.sentences[0].en, QString());
    ASSERT_EQ(d.exams.size(), 1);
    EXPECT_EQ(d.exams[0].correct, 0);
    EXPECT_TRUE(d.exams[0].choices.isEmpty());
    EXPECT_EQ(d.exams[0].explain, QString());
    EXPECT_TRUE(d.phrases.isEmpty());
    ASSERT_EQ(d.realExamSentences.size(), 1);
    EXPECT_FALSE(d.realExamSentences[0].level.has_value());
    EXPECT_FALSE(d.realExamSentences[0].year.has_value());
}

TEST(WordDetailTest, CorrectChoiceIsRead)
{
    // correct is stored as the number given, 2 here, and not shifted against the two choices.
    const WordDetail d = WordDetail::fromJson(
        QStringLiteral(R"({"exams":[{"question":"q","choices":["a","b"],"correct":2,"explain":"because"}]})"));
    ASSERT_EQ(d.exams.size(), 1);
    EXPECT_EQ(d.exams[0].correct, 2);
    EXPECT_EQ(d.exams[0].choices, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST(WordDetailTest, WritesKeysInFixedOrderAndLeavesEmptyListsOut)
{
    WordDetail d;
    // Filled out of key order on purpose: the writer must not follow field filling.
    d.realExamSentences = {{QStringLiteral("e"), QStringLiteral("c"), QStringLiteral("CET4"), 2019, std::nullopt}};
    d.mnemonic = QStringLiteral("记");
    d.exams = {{QStringLiteral("q"), {QStringLiteral("a"), QStringLiteral("b")}, 2, QString()}};
    d.relWords = {{QStringLiteral("adj."), QStringLiteral("apt"), QStringLiteral("合适的")}};
    d.synonyms = {{QStringLiteral("n."), QStringLiteral("果"), {QStringLiteral("fruit")}}};
    d.definitions = {{QStringLiteral("n."), QStringLiteral("苹果"), QStringLiteral("a fruit")},
                     {QStringLiteral("v."), QStringLiteral("摘"), std::nullopt}};
    // The written order is definitions, synonyms, relWords, exams, mnemonic, realExamSentences.
    // Sentences and phrases are empty here and left out, and the second definition has no
    // tranOther key.
    EXPECT_EQ(d.toJson(),
              QStringLiteral(
                  R"({"definitions":[{"pos":"n.","tranCn":"苹果","tranOther":"a fruit"},{"pos":"v.","tranCn":"摘"}],)"
                  R"("synonyms":[{"pos":"n.","tran":"果","words":["fruit"]}],)"
                  R"("relWords":[{"pos":"adj.","word":"apt","tran":"合适的"}],)"
                  R"("exams":[{"question":"q","choices":["a","b"],"correct":2,"explain":""}],)"
                  R"("mnemonic":"记",)"
                  R"("realExamSentences":[{"en":"e","cn":"c","level":"CET4","year":2019}]})"));
}

TEST(WordDetailTest, EmptyMnemonicIsStillWritten)
{
    WordDetail d;
    // An unset mnemonic is omitted, but an empty one is written, because what counts is whether it
    // is set, not its length.
    EXPECT_EQ(d.toJson(), QStringLiteral("{}"));
    d.mnemonic = QStringLiteral("");
    EXPECT_EQ(d.toJson(), QStringLiteral(R"({"mnemonic":""})"));
}

TEST(WordDetailTest, NullYearIsDroppedOnRewriteWhileEmptyTextsStay)
{
    // A null year becomes unset and so disappears from the rewrite, while the empty level and type
    // are written back as empty strings.
    const WordDetail d = WordDetail::fromJson(
        QStringLiteral(R"({"realExamSentences":[{"en":"e","cn":"c","level":"","year":null,"type":""}]})"));
    EXPECT_EQ(d.toJson(), QStringLiteral(R"({"realExamSentences":[{"en":"e","cn":"c","level":"","type":""}]})"));
}

TEST(WordDetailTest, ImportStyleWritesTheMissingYearOfASourcedSentenceAsNull)
{
    WordDetail d;
    d.realExamSentences = {
        {QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("CET4"), std::nullopt, QStringLiteral("")},
        {QStringLiteral("b"), QStringLiteral("2"), std::nullopt, std::nullopt, QStringLiteral("阅读")},
        {QStringLiteral("c"), QStringLiteral("3"), QStringLiteral(""), 2020, QStringLiteral("")},
        {QStringLiteral("d"), QStringLiteral("4"), std::nullopt, std::nullopt, std::nullopt}};
    // With MissingYear::Null, sentences a and b, which carry a level or a type, get year null, and
    // c keeps 2020. Sentence d has neither level nor type and still gets no year key. Keys follow
    // en, cn, level, year, type.
    EXPECT_EQ(d.toJson(WordDetail::MissingYear::Null),
              QStringLiteral(R"({"realExamSentences":[{"en":"a","cn":"1","level":"CET4","year":null,"type":""},)"
                             R"({"en":"b","cn":"2","year":null,"type":"阅读"},)"
                             R"({"en":"c","cn":"3","level":"","year":2020,"type":""},{"en":"d","cn":"4"}]})"));
    // The default mode drops every missing year and leaves the other keys as they are.
    EXPECT_EQ(d.toJson(),
              QStringLiteral(R"({"realExamSentences":[{"en":"a","cn":"1","level":"CET4","type":""},)"
                             R"({"en":"b","cn":"2","type":"阅读"},)"
                             R"({"en":"c","cn":"3","level":"","year":2020,"type":""},{"en":"d","cn":"4"}]})"));
}

TEST(WordDetailTest, RoundTripKeepsEntryOrderAndEscapes)
{
    // Entries are out of alphabetical order, and the first sentence holds a quote, a backslash, a
    // newline and a tab. An exact text match therefore checks both the kept order and the
    // escaping.
    const QString text = QStringLiteral(
        R"({"definitions":[{"pos":"b","tranCn":"二"},{"pos":"a","tranCn":"一"}],)"
        R"("sentences":[{"en":"He said \"hi\"\\\n","cn":"他说\t你好"},{"en":"z","cn":"y"}],)"
        R"("phrases":[{"en":"p2","cn":"c2"},{"en":"p1","cn":"c1"}]})");
    const WordDetail d = WordDetail::fromJson(text);
    ASSERT_EQ(d.definitions.size(), 2);
    EXPECT_EQ(d.definitions[0].pos, QStringLiteral("b"));
    EXPECT_EQ(d.sentences[0].en, QStringLiteral("He said \"hi\"\\\n"));
    // The rewrite must equal the input character for character, which fixes the written escapes as
    // \", \\, \n and \t.
    EXPECT_EQ(d.toJson(), text);
}

} // namespace
