/*
 * Checks the built-in reading tables: the long texts from LongTexts with their category filter,
 * preview and excerpt, and the CET essay tables of high-score words, transition phrases and model
 * essays. Most checks pin the order, counts, grouping and length ranges of rows rather than every
 * text. Chinese translations are compared with the English text paragraph by paragraph, by
 * counting blank-line separators.
 */
#include "models/CetEssayData.h"
#include "models/LongTexts.h"

#include <gtest/gtest.h>

#include <QSet>

#include <algorithm>

namespace {

// Collects ids in table order so that one comparison checks both membership and order.
QStringList idsOf(const QList<LongText> &texts)
{
    QStringList ids;
    for (const LongText &text : texts)
        ids << text.id;
    return ids;
}

// Converts narrow UTF-8 literals so that the Chinese expected values compare as QString.
QString u(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

TEST(LongTextsTable, HoldsTheTwentyTextsInOrderWithTheirCategoriesAndSources)
{
    const QList<LongText> &texts = LongTexts::all();
    QStringList expected{u("cet4_1"), u("cet4_2"),   u("cet4_3"),   u("cet6_1"),   u("cet6_2"),
                         u("cet6_3"), u("speech_1"), u("speech_2"), u("speech_3"), u("speech_4")};
    // The ten esports ids are numbered 1 to 10 and follow the ten essays and speeches.
    for (int i = 1; i <= 10; ++i)
        expected << QStringLiteral("esports_%1").arg(i);
    ASSERT_EQ(idsOf(texts), expected);

    EXPECT_EQ(texts.at(0).title, u("The Importance of Reading"));
    EXPECT_EQ(texts.at(1).title, u("Online Learning: Opportunities and Challenges"));
    EXPECT_EQ(texts.at(2).title, u("Environmental Protection Starts with Me"));
    EXPECT_EQ(texts.at(3).title, u("The Balance Between Work and Life"));
    EXPECT_EQ(texts.at(4).title, u("Artificial Intelligence and the Future of Work"));
    EXPECT_EQ(texts.at(5).title, u("Cultural Exchange in the Age of Globalization"));
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const LongText &t = texts.at(i);
        SCOPED_TRACE(t.id.toStdString());
        // Rows are grouped by index: 0–2 are CET-4 essays, 3–5 are CET-6 essays, 6–9 are speeches,
        // and 10–19 are esports texts.
        if (i < 3) {
            EXPECT_EQ(t.category, u("四级作文"));
            EXPECT_EQ(t.source, u("CET-4 参考范文"));
        } else if (i < 6) {
            EXPECT_EQ(t.category, u("六级作文"));
            EXPECT_EQ(t.source, u("CET-6 参考范文"));
        } else if (i < 10) {
            EXPECT_EQ(t.category, u("名人演讲"));
            EXPECT_TRUE(t.title.contains(u(": ")));
            // Speech sources must contain a comma followed by a 1 or a 2.
            EXPECT_TRUE(t.source.contains(u(", 1")) || t.source.contains(u(", 2")));
        } else {
            EXPECT_EQ(t.category, u("游戏传记"));
            EXPECT_EQ(t.source,
                      t.id == u("esports_4") ? u("Esports — League of Legends") : u("Esports — Counter-Strike"));
            EXPECT_TRUE(t.title.contains(u(": ")));
        }
        // Lengths are QString sizes, which count UTF-16 units, not words.
        EXPECT_GE(t.english.size(), 1550);
        EXPECT_LE(t.english.size(), 5700);
        EXPECT_FALSE(t.note.isEmpty());
        // Only cet4_1 and the esports rows carry Chinese; every other row must have an empty
        // translation.
        const bool translated = t.id == u("cet4_1") || t.id.startsWith(u("esports_"));
        EXPECT_EQ(!t.chinese.isEmpty(), translated);
        if (translated) {
            // Equal counts of "\n\n" mean both languages have the same number of paragraphs.
            EXPECT_EQ(t.chinese.count(u("\n\n")), t.english.count(u("\n\n"))) << "paragraph by paragraph";
        }
        // Exactly three exercises on cet4_1 and none elsewhere.
        EXPECT_EQ(t.exercises.size(), t.id == u("cet4_1") ? 3 : 0);
    }
}

TEST(LongTextsTable, OnlyTheFirstEssayHasExercisesAndTheFirstIsTheQuotedOne)
{
    const QList<TextExercise> &exercises = LongTexts::all().first().exercises;
    ASSERT_EQ(exercises.size(), 3);
    EXPECT_EQ(exercises.at(0).question, u("According to the passage, reading broadens our _____"));
    EXPECT_EQ(exercises.at(0).options, (QStringList{u("knowledge"), u("horizons"), u("vocabulary"), u("speed")}));
    EXPECT_EQ(exercises.at(0).answerIndex, 1);
    // The explanation quotes the first paragraph, which the check on the last line of this test
    // confirms.
    EXPECT_EQ(exercises.at(0).explanation, u("第一段明确提到\"reading broadens our horizons\"。"));
    EXPECT_EQ(exercises.at(1).answerIndex, 2);
    EXPECT_EQ(exercises.at(2).answerIndex, 1);
    for (const TextExercise &e : exercises) {
        EXPECT_EQ(e.options.size(), 4);
        EXPECT_FALSE(e.explanation.isEmpty());
    }
    // section with the "\n\n" separator and range 0 to 0 takes the first paragraph only.
    EXPECT_TRUE(LongTexts::all().first().english.section(u("\n\n"), 0, 0).contains(u("reading broadens our horizons")));
}

TEST(LongTextsTable, CategoriesFiltersPreviewAndExcerpt)
{
    EXPECT_EQ(LongTexts::categories(),
              (QStringList{u("全部"), u("四级作文"), u("六级作文"), u("名人演讲"), u("游戏传记")}));
    // "全部" returns all 20 texts, and an unknown category such as "小说" returns an empty list.
    EXPECT_EQ(LongTexts::filtered(u("全部")).size(), 20);
    EXPECT_EQ(LongTexts::filtered(u("四级作文")).size(), 3);
    EXPECT_EQ(LongTexts::filtered(u("名人演讲")).size(), 4);
    EXPECT_EQ(LongTexts::filtered(u("游戏传记")).size(), 10);
    EXPECT_TRUE(LongTexts::filtered(u("小说")).isEmpty());

    const QString exact(150, u'a');
    // Preview keeps up to 150 characters untouched; at 151 characters it cuts to 150 and appends
    // "...".
    EXPECT_EQ(LongTexts::preview(exact), exact);
    EXPECT_EQ(LongTexts::preview(exact + u'b'), exact + u("..."));
    const QString two(200, u'x');
    EXPECT_EQ(LongTexts::excerpt(two), two);
    // Excerpt works the same way at 200 characters: 201 characters become 200 plus the three dots,
    // giving 203.
    EXPECT_EQ(LongTexts::excerpt(two + u'y').size(), 203);
}

TEST(CetEssayTables, HoldTheWordsPhrasesAndEssaysInTheirGroupsAndCounts)
{
    const QList<HighScoreWord> &words = CetEssayData::highScoreWords();
    ASSERT_EQ(words.size(), 33);
    EXPECT_EQ(words.first().word, u("beneficial"));
    EXPECT_EQ(words.first().meaning, u("有益的"));
    EXPECT_EQ(words.first().replaces, u("good"));
    EXPECT_EQ(words.first().example, u("Reading is beneficial to our mental health."));
    QStringList groups;
    QList<int> sizes;
    for (const HighScoreWord &w : words) {
        if (groups.isEmpty() || groups.last() != w.replaces) {
            // Stops at once if a replaced word reappears after another group, which would break
            // the group sizes below.
            ASSERT_FALSE(groups.contains(w.replaces)) << "groups stay together";
            groups << w.replaces;
            sizes << 0;
        }
        ++sizes.last();
        EXPECT_FALSE(w.meaning.isEmpty());
        EXPECT_TRUE(w.example.endsWith(u'.'));
    }
    EXPECT_EQ(groups,
              (QStringList{u("good"), u("important"), u("many"), u("very"), u("I think"), u("because"), u("but"),
                           u("so"), u("should")}));
    // The sizes add up to 33, the full table: 4+5+4+4+4+3+3+3+3.
    EXPECT_EQ(sizes, (QList<int>{4, 5, 4, 4, 4, 3, 3, 3, 3}));

    const QList<TransitionWord> &phrases = CetEssayData::transitionWords();
    ASSERT_EQ(phrases.size(), 42);
    EXPECT_EQ(phrases.first().phrase, u("It is widely acknowledged that..."));
    EXPECT_EQ(phrases.first().meaning, u("众所周知……"));
    EXPECT_EQ(phrases.first().section, u("开头"));
    QList<int> perSection;
    // Counts are taken in the order transitionSections() returns; since 8+8+7+6+5+8 is 42, this
    // also shows that no phrase lies outside those sections.
    for (const QString &section : CetEssayData::transitionSections())
        perSection << int(std::count_if(phrases.cbegin(), phrases.cend(),
                                        [&](const TransitionWord &p) { return p.section == section; }));
    EXPECT_EQ(perSection, (QList<int>{8, 8, 7, 6, 5, 8}));
    EXPECT_TRUE(std::any_of(phrases.cbegin(), phrases.cend(),
                            [](const TransitionWord &p) { return p.phrase == u("However, ... / Nevertheless, ..."); }));

    const QList<EssayArticle> &essays = CetEssayData::essays();
    ASSERT_EQ(essays.size(), 7);
    const QStringList categories{u("议论文"), u("议论文"), u("议论文"),  u("说明文"),
                                 u("说明文"), u("书信"),   u("图表作文")};
    const QStringList titles{u("On Online Learning 论在线学习"),
                             u("The Importance of Perseverance 坚持的重要性"),
                             u("Is Technology Making Us Less Social? 科技让我们变得不那么社交了吗？"),
                             u("How to Manage Time Effectively 如何有效管理时间"),
                             u("The Benefits of Reading 阅读的好处"),
                             u("A Letter of Application 求职申请信"),
                             u("Changes in College Graduates' Career Choices 大学毕业生职业选择变化")};
    for (qsizetype i = 0; i < essays.size(); ++i) {
        SCOPED_TRACE(essays.at(i).title.toStdString());
        EXPECT_EQ(essays.at(i).title, titles.at(i));
        EXPECT_EQ(essays.at(i).category, categories.at(i));
        EXPECT_GE(essays.at(i).english.size(), 1200);
        EXPECT_LE(essays.at(i).english.size(), 1400);
        // The paragraph counts of each essay's English and Chinese text must match.
        EXPECT_EQ(essays.at(i).chinese.count(u("\n\n")), essays.at(i).english.count(u("\n\n")));
    }
}
