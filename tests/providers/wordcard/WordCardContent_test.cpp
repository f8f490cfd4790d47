/*
 * Checks WordCardContent, the pure layer that decides which blocks a word card shows and what text
 * goes into them. The block test wraps a WordDetail in a Word and compares the ordered block list
 * for each mix of data. The remaining tests check list limits, the joined texts of entries and
 * exam sources, accent handling, choice letters, choice cleanup, the bound on the correct choice,
 * and the action buttons that depend on the word-book flag. The helpers number their entries from
 * 1, so a cut or an order can be checked by its text.
 */
#include "providers/wordcard/WordCardContent.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace {

using B = WordCardBlock;

// Copies the detail into a shared pointer to const; the headword is always "abandon" and the plain
// definition is optional.
Word wordWith(const WordDetail &detail, const QString &definition = {})
{
    Word word;
    word.word = QStringLiteral("abandon");
    word.definition = definition;
    word.detail = std::make_shared<const WordDetail>(detail);
    return word;
}

// Calls make once for each value from 1 to count, so entry i carries i in its text. For example, a
// last shown sentence of "Sentence 5." proves that the cut keeps the first five.
template <typename T> QList<T> entries(int count, T (*make)(int))
{
    QList<T> list;
    for (int i = 1; i <= count; ++i)
        list.append(make(i));
    return list;
}

PhraseEntry phrase(int i)
{
    return {QStringLiteral("phrase %1").arg(i), QStringLiteral("搭配%1").arg(i)};
}

BilingualSentence sentence(int i)
{
    return {QStringLiteral("Sentence %1.").arg(i), QStringLiteral("例句%1").arg(i)};
}

// Only the sentence text is set, and the other four fields stay empty.
RealExamEntry examSentence(int i)
{
    return {QStringLiteral("Exam %1.").arg(i), {}, {}, {}, {}};
}

// The detail, the plain definition, whether homophones were found, and the block order expected
// for them.
struct BlocksCase
{
    const char *name;
    WordDetail detail;
    QString definition;
    bool homophones;
    QList<WordCardBlock> expected;
};

// gtest prints a parameter when a case fails. Printing only the name means no printer is needed
// for WordDetail or for the block list.
void PrintTo(const BlocksCase &c, std::ostream *os)
{
    *os << c.name;
}

WordDetail withMnemonic(const std::optional<QString> &mnemonic)
{
    WordDetail d;
    d.mnemonic = mnemonic;
    return d;
}

// Puts one entry into every detail section, so that each optional block has data to show.
WordDetail everything()
{
    WordDetail d;
    d.definitions = {{QStringLiteral("v."), QStringLiteral("放弃"), std::nullopt}};
    d.phrases = entries(1, phrase);
    d.synonyms = {{QStringLiteral("v."), QStringLiteral("放弃"), {QStringLiteral("desert")}}};
    d.sentences = entries(1, sentence);
    d.relWords = {{QStringLiteral("n."), QStringLiteral("abandonment"), QStringLiteral("放弃")}};
    d.mnemonic = QStringLiteral("a + band + on");
    d.realExamSentences = entries(1, examSentence);
    d.exams = {{QStringLiteral("Q"), {QStringLiteral("a")}, 1, {}}};
    return d;
}

WordDetail withDefinitions()
{
    WordDetail d;
    // A definition with an empty part of speech still counts as detail data.
    d.definitions = {{QString(), QStringLiteral("放弃"), std::nullopt}};
    return d;
}

class WordCardBlocksTest : public ::testing::TestWithParam<BlocksCase>
{
};

} // namespace

TEST_P(WordCardBlocksTest, ShowsTheBlocksWhoseDataExists)
{
    const BlocksCase &c = GetParam();
    EXPECT_EQ(WordCardContent::blocks(wordWith(c.detail, c.definition), c.homophones), c.expected);
}

// Title and Actions frame every list. Detail definitions replace the plain definition rather than
// adding to it. Homophones follow the flag and not the detail, and a mnemonic that is present but
// empty is left out just like an absent one.
INSTANTIATE_TEST_SUITE_P(
    Blocks, WordCardBlocksTest,
    ::testing::Values(
        BlocksCase{"EmptyWord", {}, {}, false, {B::Title, B::Actions}},
        BlocksCase{
            "PlainDefinitionOnly", {}, QStringLiteral("v. 放弃"), false, {B::Title, B::PlainDefinition, B::Actions}},
        BlocksCase{"DetailDefinitionsWinOverPlain",
                   withDefinitions(),
                   QStringLiteral("v. 放弃"),
                   false,
                   {B::Title, B::Definitions, B::Actions}},
        BlocksCase{"HomophonesOnly", {}, {}, true, {B::Title, B::Homophones, B::Actions}},
        BlocksCase{"EmptyMnemonicLeftOut", withMnemonic(QString()), {}, false, {B::Title, B::Actions}},
        BlocksCase{"AbsentMnemonicLeftOut", withMnemonic(std::nullopt), {}, false, {B::Title, B::Actions}},
        BlocksCase{"EveryBlockInOrder",
                   everything(),
                   QStringLiteral("ignored"),
                   true,
                   {B::Title, B::Definitions, B::Homophones, B::Phrases, B::Synonyms, B::Sentences, B::RelatedWords,
                    B::Mnemonic, B::ExamSentences, B::ExamQuestions, B::Actions}}),
    [](const ::testing::TestParamInfo<BlocksCase> &info) { return std::string(info.param.name); });

// The limits are 6 phrases, 5 sentences and 3 exam sentences.
TEST(WordCardContent, ListsAreCutToTheirLimits)
{
    WordDetail d;
    d.phrases = entries(7, phrase);
    d.sentences = entries(7, sentence);
    d.realExamSentences = entries(4, examSentence);
    EXPECT_EQ(WordCardContent::shownPhrases(d).size(), 6);
    EXPECT_EQ(WordCardContent::shownSentences(d).size(), 5);
    EXPECT_EQ(WordCardContent::shownSentences(d).last().en, QStringLiteral("Sentence 5."));
    EXPECT_EQ(WordCardContent::shownExamSentences(d).size(), 3);

    // A list at or under its limit is returned whole: 5 sentences stay 5 and 4 phrases stay 4.
    d.sentences = entries(5, sentence);
    d.phrases = entries(4, phrase);
    EXPECT_EQ(WordCardContent::shownSentences(d).size(), 5);
    EXPECT_EQ(WordCardContent::shownPhrases(d).size(), 4);
}

TEST(WordCardContent, TextsOfTheEntries)
{
    // A phrase and its meaning are joined with two spaces; a number prefix is the number, a period
    // and a space.
    EXPECT_EQ(WordCardContent::phraseText(phrase(1)), QStringLiteral("phrase 1  搭配1"));
    EXPECT_EQ(WordCardContent::numberPrefix(3), QStringLiteral("3. "));
    // The part of speech and the meaning are joined with one space. An empty part is dropped
    // together with its space, and when both are empty the label is empty.
    EXPECT_EQ(WordCardContent::synonymLabel({QStringLiteral("v."), QStringLiteral("放弃"), {}}),
              QStringLiteral("v. 放弃"));
    EXPECT_EQ(WordCardContent::synonymLabel({QString(), QStringLiteral("放弃"), {}}), QStringLiteral("放弃"));
    EXPECT_EQ(WordCardContent::synonymLabel({QString(), QString(), {}}), QString());
    // The part of speech "n." never appears in the text. Without a meaning, the word stands alone.
    EXPECT_EQ(
        WordCardContent::relatedWordText({QStringLiteral("n."), QStringLiteral("abandonment"), QStringLiteral("放弃")}),
        QStringLiteral("abandonment 放弃"));
    EXPECT_EQ(WordCardContent::relatedWordText({QStringLiteral("n."), QStringLiteral("abandonment"), QString()}),
              QStringLiteral("abandonment"));
}

// The parts that exist are joined with " · " in the order source, year, section. An empty source
// string counts as missing, just like nullopt, so the last case shows only the section.
TEST(WordCardContent, ExamSourceJoinsThePartsThatExist)
{
    EXPECT_EQ(WordCardContent::examSource({{}, {}, std::nullopt, std::nullopt, std::nullopt}), QString());
    EXPECT_EQ(WordCardContent::examSource({{}, {}, std::nullopt, 2019, std::nullopt}), QStringLiteral("2019"));
    EXPECT_EQ(WordCardContent::examSource({{}, {}, QStringLiteral("CET4"), 2019, QStringLiteral("阅读")}),
              QStringLiteral("CET4 · 2019 · 阅读"));
    EXPECT_EQ(WordCardContent::examSource({{}, {}, QString(), std::nullopt, QStringLiteral("阅读")}),
              QStringLiteral("阅读"));
}

// With true the function reads only the US value. It does not fall back to UK, unlike
// WallpaperLook::phoneticLine, so here it returns empty.
TEST(WordCardContent, PhoneticFollowsTheAccentWithoutFallback)
{
    Word word;
    word.ukPhonetic = QStringLiteral("əˈbændən");
    EXPECT_EQ(WordCardContent::phonetic(word, true), QString());
    EXPECT_EQ(WordCardContent::phonetic(word, false), QStringLiteral("əˈbændən"));
    EXPECT_EQ(WordCardContent::accentLabel(true), QStringLiteral("美"));
    EXPECT_EQ(WordCardContent::accentLabel(false), QStringLiteral("英"));
}

TEST(WordCardContent, LettersRunAToHThenStayOnH)
{
    QStringList letters;
    // Positions are 1-based: 1 maps to A, 8 to H, and any later position stays on H, which gives
    // "ABCDEFGHHH" for positions 1 to 10.
    for (int position = 1; position <= 10; ++position)
        letters.append(WordCardContent::choiceLetter(position));
    EXPECT_EQ(letters.join(QString()), QStringLiteral("ABCDEFGHHH"));
}

// With three choices, correct values 2 and 3 are kept. Anything outside 1 to 3, such as 0, 4 or
// -1, gives 0.
TEST(WordCardContent, RightChoiceOnlyWithinTheChoices)
{
    ExamEntry exam{QStringLiteral("Q"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, 2, {}};
    EXPECT_EQ(WordCardContent::rightChoice(exam), 2);
    exam.correct = 3;
    EXPECT_EQ(WordCardContent::rightChoice(exam), 3);
    exam.correct = 0;
    EXPECT_EQ(WordCardContent::rightChoice(exam), 0);
    exam.correct = 4;
    EXPECT_EQ(WordCardContent::rightChoice(exam), 0);
    exam.correct = -1;
    EXPECT_EQ(WordCardContent::rightChoice(exam), 0);
}

// The stored choice string and the text the card should show for it, both as UTF-8.
struct ChoiceCase
{
    const char *name;
    const char *stored;
    const char *shown;
};

void PrintTo(const ChoiceCase &c, std::ostream *os)
{
    *os << c.name;
}

class CleanChoiceTest : public ::testing::TestWithParam<ChoiceCase>
{
};

// Only a string that begins with a lowercase "{choice:" is rewritten, and then only to the trimmed
// text of its first braced value. The mixed-case key, another key, or text placed before the brace
// all leave the string unchanged.
TEST_P(CleanChoiceTest, ShowsTheCleanedChoice)
{
    EXPECT_EQ(WordCardContent::cleanChoiceStr(QString::fromUtf8(GetParam().stored)),
              QString::fromUtf8(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(Choices, CleanChoiceTest,
                         ::testing::Values(ChoiceCase{"BracedChoice", "{choice: give up}", "give up"},
                                           ChoiceCase{"BracedChoiceWithoutSpace", "{choice:desert }", "desert"},
                                           ChoiceCase{"BracedWithoutChoiceKey", "{option: give up}",
                                                      "{option: give up}"},
                                           ChoiceCase{"ChoiceKeyWithoutLeadingBrace", "answer {choice: give up}",
                                                      "answer {choice: give up}"},
                                           ChoiceCase{"KeyIsCaseSensitive", "{Choice: give up}", "{Choice: give up}"},
                                           ChoiceCase{"PlainText", "give up", "give up"},
                                           ChoiceCase{"FirstMatchWins", "{choice: one} {choice: two}", "one"}),
                         [](const ::testing::TestParamInfo<ChoiceCase> &info) { return std::string(info.param.name); });

// A default word yields four actions. The first toggles the word book: adding gets a 1000 ms
// notice and the outlined bookmark icon.
TEST(WordCardContent, WordBookButtonFollowsTheFlag)
{
    Word word;
    QList<WordCardActionInfo> actions = WordCardContent::actions(word);
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[0].label, QStringLiteral("加入生词本"));
    EXPECT_EQ(actions[0].notice, QStringLiteral("已加入生词本"));
    EXPECT_EQ(actions[0].noticeMs, 1000);
    EXPECT_EQ(actions[0].iconName, QStringLiteral("bookmark_border"));
    QStringList labels;
    // Skips the word-book action, so the loop checks the other three, each with a 4000 ms notice.
    for (const WordCardActionInfo &info : actions.mid(1)) {
        labels.append(QString(info.label + u'/' + info.notice));
        EXPECT_EQ(info.noticeMs, 4000);
    }
    EXPECT_EQ(labels,
              (QStringList{QStringLiteral("加入复习/已加入复习计划"), QStringLiteral("记住/已标记为已记住"),
                           QStringLiteral("熟练/已标记为已熟练")}));

    // When the word is already in the book, the first action becomes a removal with a 4000 ms
    // notice and the filled bookmark icon.
    word.isInWordBook = true;
    actions = WordCardContent::actions(word);
    EXPECT_EQ(actions[0].action, WordCardAction::RemoveFromWordBook);
    EXPECT_EQ(actions[0].label, QStringLiteral("移出生词本"));
    EXPECT_EQ(actions[0].notice, QStringLiteral("已移出生词本"));
    EXPECT_EQ(actions[0].noticeMs, 4000);
    EXPECT_EQ(actions[0].iconName, QStringLiteral("bookmark"));
}
