/*
 * Checks the grammar lesson data that grammarTopics() returns: the topic list, each section's
 * counts and fields, and the order of sections. The kSections table is the expected spec, with one
 * row per section in the order the topics hold them. allSections() flattens the topics so the
 * totals test and the order test can walk every section as one list. The parameterized suite finds
 * each table row's section by title and checks its shape and contents.
 */
#include "models/GrammarLesson.h"

#include "support/ParamName.h"

#include <gtest/gtest.h>

namespace {

// One expected section: a test-name suffix, the id of its owning topic, the exact title used to
// find it, and how many examples and exercises it must hold.
struct SectionCase
{
    const char *name;
    const char *topic;
    const char *title;
    int examples;
    int exercises;
};

// The rows are listed in topic order, then section order, because SectionsAppearInTableOrder
// compares this table index by index with allSections(). Adding or moving a section means placing
// its row at the matching position. The example counts sum to 90 and the exercise counts to 7,
// which must agree with TotalsOverAllSections.
const SectionCase kSections[] = {
    {"PresentSimple", "tenses", "一般现在时 Simple Present", 4, 2},
    {"PastSimple", "tenses", "一般过去时 Simple Past", 4, 1},
    {"FutureSimple", "tenses", "一般将来时 Simple Future", 4, 1},
    {"PresentPerfect", "tenses", "现在完成时 Present Perfect", 4, 1},
    {"PastPerfect", "tenses", "过去完成时 Past Perfect", 3, 0},
    {"Progressive", "tenses", "现在进行时 vs 过去进行时", 3, 0},
    {"RelativeClauses", "clauses", "定语从句 Relative Clauses", 5, 2},
    {"NounClauses", "clauses", "名词性从句 Noun Clauses", 4, 0},
    {"AdverbialClauses", "clauses", "状语从句 Adverbial Clauses", 6, 0},
    {"PassiveBasics", "passive", "被动语态基本用法", 5, 0},
    {"NoPassive", "passive", "不用被动的情况", 4, 0},
    {"ConditionalSubjunctive", "subjunctive", "条件句中的虚拟语气", 4, 0},
    {"NounClauseSubjunctive", "subjunctive", "名词性从句中的虚拟语气", 3, 0},
    {"Infinitive", "nonfinite", "不定式 Infinitive", 4, 0},
    {"Gerund", "nonfinite", "动名词 Gerund", 4, 0},
    {"Participle", "nonfinite", "分词 Participle", 4, 0},
    {"PartialInversion", "inversion", "部分倒装", 5, 0},
    {"Emphasis", "inversion", "强调句型", 3, 0},
    {"Agreement", "agreement", "主谓一致的三大原则", 5, 0},
    {"ArticleUse", "articles", "冠词用法详解", 6, 0},
    {"ArticlePhrases", "articles", "常见冠词短语", 6, 0},
};

// Walks every topic's sections in order and collects pointers to them. The pointers refer to
// elements inside the topics' own section lists, so nothing is copied.
QList<const GrammarSection *> allSections()
{
    QList<const GrammarSection *> sections;
    for (const GrammarTopic &topic : grammarTopics()) {
        for (const GrammarSection &section : topic.sections)
            sections.append(&section);
    }
    return sections;
}

} // namespace

TEST(GrammarLesson, TopicsInOrderWithTheirSectionCounts)
{
    const QStringList ids{"tenses",    "clauses",   "passive",   "subjunctive",
                          "nonfinite", "inversion", "agreement", "articles"};
    const QStringList titles{"英语时态",   "三大从句",   "被动语态", "虚拟语气",
                             "非谓语动词", "倒装与强调", "主谓一致", "冠词"};
    // Expected section count per topic, in the order of ids. Their sum, 6+3+2+2+3+2+1+2 = 21, must
    // match the row count of kSections.
    const QList<int> counts{6, 3, 2, 2, 3, 2, 1, 2};
    const QList<GrammarTopic> &topics = grammarTopics();
    ASSERT_EQ(topics.size(), 8);
    for (int i = 0; i < topics.size(); ++i) {
        EXPECT_EQ(topics[i].id, ids[i]);
        EXPECT_EQ(topics[i].title, titles[i]);
        EXPECT_EQ(topics[i].sections.size(), counts[i]) << topics[i].id.toStdString();
        // Every '·' must be part of a " · " separator. If a bare '·' appears, the total count of
        // dots exceeds the count of separators.
        EXPECT_EQ(topics[i].subtitle.count(QStringLiteral(" · ")), topics[i].subtitle.count(QChar(u'·')));
    }
    // The tenses' subtitle counts the lessons the topic holds.
    EXPECT_EQ(topics[0].subtitle, QStringLiteral("6节常用时态 · 核心用法 · 易混辨析"));
    EXPECT_EQ(topics[7].subtitle, QStringLiteral("定冠词 · 不定冠词 · 零冠词"));
}

// Sums over all 21 sections. The totals equal the sums of kSections' columns, for example 22
// examples across the six tenses sections.
TEST(GrammarLesson, TotalsOverAllSections)
{
    const QList<const GrammarSection *> sections = allSections();
    int examples = 0;
    int exercises = 0;
    for (const GrammarSection *section : sections) {
        examples += section->examples.size();
        exercises += section->exercises.size();
    }
    EXPECT_EQ(sections.size(), 21);
    EXPECT_EQ(examples, 90);
    EXPECT_EQ(exercises, 7);
}

// Pins the exact text of the first example and the first exercise of the first tenses section.
// answerIndex 1 selects "goes" from the options list.
TEST(GrammarLesson, FirstSectionQuotesTheTellingRows)
{
    const GrammarSection &first = grammarTopics()[0].sections[0];
    const GrammarExample &example = first.examples[0];
    EXPECT_EQ(example.english, QStringLiteral("The sun rises in the east."));
    EXPECT_EQ(example.chinese, QStringLiteral("太阳从东方升起。"));
    EXPECT_EQ(example.note, QStringLiteral("客观真理"));
    const GrammarExercise &exercise = first.exercises[0];
    EXPECT_EQ(exercise.question, QStringLiteral("She ___ to the gym every morning."));
    EXPECT_EQ(exercise.options, (QList<QString>{"go", "goes", "going", "gone"}));
    EXPECT_EQ(exercise.answerIndex, 1);
    EXPECT_EQ(exercise.explanation, QStringLiteral("主语She是第三人称单数，一般现在时动词加 -es。"));
}

class GrammarSectionShape : public ::testing::TestWithParam<SectionCase>
{
};

// Searches every topic for the section whose title equals the row's title. If the title matches,
// the section must belong to the row's topic.
TEST_P(GrammarSectionShape, HasItsExamplesAndExercises)
{
    const SectionCase &c = GetParam();
    const GrammarSection *found = nullptr;
    for (const GrammarTopic &topic : grammarTopics()) {
        for (const GrammarSection &section : topic.sections) {
            // The table holds narrow UTF-8 literals, so the title is decoded before it is compared
            // with the stored QString.
            if (section.title == QString::fromUtf8(c.title)) {
                EXPECT_EQ(topic.id, QString::fromUtf8(c.topic));
                found = &section;
            }
        }
    }
    // If no section has this title, the test stops here, because the checks below would
    // dereference a null pointer.
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->examples.size(), c.examples);
    EXPECT_EQ(found->exercises.size(), c.exercises);
    EXPECT_FALSE(found->explanation.trimmed().isEmpty());
    for (const GrammarExample &example : found->examples) {
        EXPECT_FALSE(example.english.isEmpty());
        EXPECT_FALSE(example.chinese.isEmpty());
    }
    // The second relative-clause exercise is the one whose answer is not the second option.
    const bool relative = QString::fromUtf8(c.title) == QStringLiteral("定语从句 Relative Clauses");
    // Each exercise has four options, a "___" blank in its question and a non-empty explanation.
    for (int i = 0; i < found->exercises.size(); ++i) {
        const GrammarExercise &exercise = found->exercises[i];
        EXPECT_EQ(exercise.options.size(), 4);
        EXPECT_TRUE(exercise.question.contains(QStringLiteral("___"))) << exercise.question.toStdString();
        EXPECT_EQ(exercise.answerIndex, relative && i == 1 ? 2 : 1) << exercise.question.toStdString();
        EXPECT_FALSE(exercise.explanation.isEmpty());
    }
}

// Each row of kSections becomes one test instance, and ParamName() names it.
INSTANTIATE_TEST_SUITE_P(AllSections, GrammarSectionShape, ::testing::ValuesIn(kSections), ParamName());

// Matches titles position by position, so the flattened order of sections must be exactly the
// order of the table.
TEST(GrammarLesson, SectionsAppearInTableOrder)
{
    const QList<const GrammarSection *> sections = allSections();
    ASSERT_EQ(sections.size(), int(std::size(kSections)));
    for (int i = 0; i < sections.size(); ++i)
        EXPECT_EQ(sections[i]->title, QString::fromUtf8(kSections[i].title));
}
