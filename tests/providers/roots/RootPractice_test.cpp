/*
 * Covers root practice and its helpers. These tests check answer marking against a word's
 * morphology, and the quiz walk and reshuffling of RootPractice. They also cover EtymologyStories
 * lookups and RootsFilter search combined with mastery levels. The filter tests depend on
 * RootProgressService, so their fixture clears its stored progress before and after each test.
 */
#include "core/Preferences.h"
#include "providers/roots/EtymologyStories.h"
#include "providers/roots/RootPractice.h"
#include "providers/roots/RootsFilter.h"
#include "services/RootProgressService.h"
#include "support/ParamName.h"
#include "support/TestEnv.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

struct AnswerCase
{
    const char *name;
    const char *morphology;
    const char *typed;
    bool right;
};

class QuizAnswer : public ::testing::TestWithParam<AnswerCase>
{
};

// The expected answer is the root part of the morphology, "port" in "ex-(出) + port", compared
// after trimming and ignoring case.
TEST_P(QuizAnswer, IsMarked)
{
    const RootWord word(QStringLiteral("export"), QStringLiteral("出口"), QString::fromUtf8(GetParam().morphology));
    EXPECT_EQ(RootPractice::isRightAnswer(QString::fromUtf8(GetParam().typed), word), GetParam().right);
}

const AnswerCase kAnswers[] = {
    {"Exact", "ex-(出) + port", "port", true},
    {"CaseAndSpacesIgnored", "ex-(出) + port", "  Port ", true},
    {"UpperCaseRootPart", "ex-(出) + PORT", "port", true},
    {"LastLetterMissing", "ex-(出) + port", "por", false},
    {"Empty", "ex-(出) + port", "", false},
    {"WordWithoutRootPart", "", "", false},
    {"WordWithoutRootPartTyped", "", "export", false},
};

INSTANTIATE_TEST_SUITE_P(RootPractice, QuizAnswer, ::testing::ValuesIn(kAnswers), ParamName{});

// Six words sharing the root part "port"; the quiz tests only need their count and order.
QList<RootWord> sixWords()
{
    QList<RootWord> words;
    for (const char *w : {"import", "export", "report", "support", "transport", "portable"})
        words.append(RootWord(QString::fromUtf8(w), QStringLiteral("t"), QStringLiteral("port")));
    return words;
}

// A fixed seed keeps the shuffle repeatable. next() after a submit moves on one word and clears
// the answered flag and the typed text. On the last word it switches to the tree tab instead,
// keeping position 5 and the answered state.
TEST(RootPractice, NextWalksTheWordsThenShowsTheTreeKeepingTheRun)
{
    QRandomGenerator random(7);
    RootPractice practice(sixWords());
    practice.startQuiz(random);
    EXPECT_EQ(practice.tab(), RootPractice::QuizTab);
    for (int i = 0; i < 5; ++i) {
        practice.setTypedAnswer(QStringLiteral("x"));
        practice.submit();
        practice.next();
        EXPECT_EQ(practice.position(), i + 1);
        EXPECT_FALSE(practice.answered());
        EXPECT_TRUE(practice.typedAnswer().isEmpty());
    }
    practice.submit();
    practice.next();
    EXPECT_EQ(practice.tab(), RootPractice::TreeTab);
    EXPECT_EQ(practice.position(), 5);
    EXPECT_TRUE(practice.answered());
}

// A second ensureCards() keeps the cards and their position of 3. startQuiz() reshuffles and
// returns to position 0. It is tried up to five times because a single shuffle can repeat the old
// order.
TEST(RootPractice, EachQuizReshufflesAndCardsKeepTheirRun)
{
    QRandomGenerator random(11);
    RootPractice practice(sixWords());
    practice.ensureCards(random);
    const auto first = practice.practiceWords();
    for (int i = 0; i < 3; ++i)
        practice.next();
    practice.ensureCards(random);
    EXPECT_EQ(practice.position(), 3);
    bool reordered = false;
    for (int i = 0; i < 5 && !reordered; ++i) {
        practice.startQuiz(random);
        for (int k = 0; k < first.size(); ++k)
            reordered = reordered || practice.practiceWords().at(k).word() != first.at(k).word();
    }
    EXPECT_TRUE(reordered);
    EXPECT_EQ(practice.position(), 0);
}

// Stories are looked up by exact, case-sensitive key, so "MIT/MISS" gets the fallback text just
// like an unknown root.
TEST(EtymologyStories, StoryRootsHaveTheirStoryOthersTheFallback)
{
    const QString story = EtymologyStories::storyFor(QStringLiteral("mit/miss"));
    EXPECT_TRUE(story.contains(QStringLiteral("mittere")));
    EXPECT_TRUE(story.contains(QStringLiteral("想象")));
    EXPECT_EQ(EtymologyStories::storyFor(QStringLiteral("MIT/MISS")), QStringLiteral("这个词根有着丰富的历史渊源..."));
    EXPECT_EQ(EtymologyStories::storyFor(QStringLiteral("graph")), QStringLiteral("这个词根有着丰富的历史渊源..."));
}

class RootsFilterTest : public EnvTest
{
protected:
    // Each test starts with no stored root progress and an empty local data directory preference.
    void SetUp() override
    {
        RootProgressService::resetForTests();
        Preferences::instance().set(PrefKeys::localDataDir, QString());
    }
    void TearDown() override { RootProgressService::resetForTests(); }

    QList<WordRootModel> roots{
        WordRootModel(QStringLiteral("Port"), {QStringLiteral("搬运"), QStringLiteral("携带")}, {}),
        WordRootModel(QStringLiteral("mit/miss"), {QStringLiteral("送")}, {}),
        WordRootModel(QStringLiteral("spect/spic"), {QStringLiteral("看")}, {}),
    };

    QStringList texts(const QList<WordRootModel> &list)
    {
        QStringList out;
        for (const WordRootModel &root : list)
            out.append(root.root());
        return out;
    }
};

// The query matches part of the root text or of any meaning, ignoring case. It is not trimmed, and
// an empty query keeps every root.
TEST_F(RootsFilterTest, SearchMatchesRootTextOrMeaningIgnoringCase)
{
    EXPECT_EQ(texts(RootsFilter::apply(roots, QStringLiteral("pOR"), RootFilterType::all)), QStringList{"Port"});
    EXPECT_EQ(texts(RootsFilter::apply(roots, QStringLiteral("携带"), RootFilterType::all)), QStringList{"Port"});
    EXPECT_EQ(texts(RootsFilter::apply(roots, QStringLiteral("miss"), RootFilterType::all)), QStringList{"mit/miss"});
    // Not trimmed: a trailing space matches nothing here.
    EXPECT_TRUE(RootsFilter::apply(roots, QStringLiteral("port "), RootFilterType::all).isEmpty());
    EXPECT_EQ(RootsFilter::apply(roots, QString(), RootFilterType::all).size(), 3);
}

// Search and level filter must both match. Roots with no recorded progress count as new.
TEST_F(RootsFilterTest, SearchAndFilterCombine)
{
    RootProgressService::updateProgress(QStringLiteral("mit/miss"), MasteryLevel::learning);
    EXPECT_EQ(texts(RootsFilter::apply(roots, QString(), RootFilterType::learning)), QStringList{"mit/miss"});
    EXPECT_TRUE(RootsFilter::apply(roots, QStringLiteral("看"), RootFilterType::learning).isEmpty());
    EXPECT_EQ(texts(RootsFilter::apply(roots, QStringLiteral("看"), RootFilterType::newRoot)),
              QStringList{"spect/spic"});
}

} // namespace
