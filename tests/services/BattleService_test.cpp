/*
 * Checks BattleService's mode table, its nickname pick, definition cleaning, per-answer points,
 * the result that sets the player against a simulated opponent, and question drawing over a test
 * store. Every service is built on a seeded QRandomGenerator. That lets opponentOf replay the same
 * seed and predict the opponent: first one chance per question, then one time per question, in
 * that order. Question tests fill the store through DatabaseTest, then await the future from
 * generateQuestions. A store that cannot be read must make that future fail rather than yield a
 * list.
 */
#include "services/BattleService.h"

#include "support/ParamName.h"
#include "support/TestDatabase.h"
#include "utils/FutureWatch.h"

#include <QRandomGenerator>
#include <QSet>

#include <gtest/gtest.h>

#include <optional>

namespace {

// ----- the mode table and the nicknames -----

TEST(BattleServiceModes, SimpleAndHardDifferInCountAndTime)
{
    // Simple mode asks 5 questions with 20 s each, hard mode 10 with 10 s each. The time limit is
    // what points() and the result tests below receive as `limit`.
    EXPECT_EQ(BattleService::questionCount(BattleMode::simple), 5);
    EXPECT_EQ(BattleService::timeLimit(BattleMode::simple), 20);
    EXPECT_EQ(BattleService::modeLabel(BattleMode::simple), QStringLiteral("简单"));
    EXPECT_EQ(BattleService::questionCount(BattleMode::hard), 10);
    EXPECT_EQ(BattleService::timeLimit(BattleMode::hard), 10);
    EXPECT_EQ(BattleService::modeLabel(BattleMode::hard), QStringLiteral("困难"));
}

TEST(BattleServiceModes, OpponentNamesComeFromTheTenNicknames)
{
    ASSERT_EQ(BattleService::opponentNames().size(), 10);
    EXPECT_EQ(BattleService::opponentNames().first(), QStringLiteral("单词达人"));
    EXPECT_EQ(BattleService::opponentNames().last(), QStringLiteral("语言大师"));
    // A fixed seed makes the 200 draws repeatable. With ten names, 200 draws reach every one, so
    // `seen` ending at 10 shows the pick covers the whole list and not only part of it.
    QRandomGenerator random(7);
    BattleService service(random);
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString name = service.getRandomOpponentName();
        EXPECT_TRUE(BattleService::opponentNames().contains(name)) << name.toStdString();
        seen.insert(name);
    }
    EXPECT_EQ(seen.size(), 10);
}

// ----- cleanDefinition -----

struct CleanCase
{
    // Label that ParamName turns into the test case's name.
    const char *name;
    QString input;
    QString expected;
};

class CleanDefinitionTest : public ::testing::TestWithParam<CleanCase>
{
};

TEST_P(CleanDefinitionTest, KeepsTheChineseOnly)
{
    EXPECT_EQ(BattleService::cleanDefinition(GetParam().input), GetParam().expected);
}

// The cases trace these rules. Word class marks such as "n." or "vt." go with their trailing
// space, and digits go. ASCII commas and semicolons become full-width ones. A word class mark or
// line break between senses becomes a full-width semicolon. Leading and trailing separators and
// bracketed labels like "[计]" are dropped, and full-width marks stay. Text with no kept character
// at all, whether plain ASCII, blank or empty, comes back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, CleanDefinitionTest,
    ::testing::Values(
        CleanCase{"part_of_speech_dropped_with_its_space", QStringLiteral("n. 苹果； v. 吃"),
                  QStringLiteral("苹果；吃")},
        CleanCase{"digits_dropped_ascii_separators_kept_full_width", QStringLiteral("1. 第一,首先;2. 第二"),
                  QStringLiteral("第一，首先；第二")},
        CleanCase{"senses_stay_apart", QStringLiteral("同时发生, 一齐, 同时, 同时存在"),
                  QStringLiteral("同时发生，一齐，同时，同时存在")},
        CleanCase{"word_class_mark_between_senses_parts_them", QStringLiteral("adj. 好的, 善良的 n. 好处"),
                  QStringLiteral("好的，善良的；好处")},
        CleanCase{"label_dropped_separators_not_doubled", QStringLiteral("n. 并发症状, 综合征; [计] 校验子;"),
                  QStringLiteral("并发症状，综合征；校验子")},
        CleanCase{"leading_separator_dropped", QStringLiteral("; vt. 使出, 拿出"), QStringLiteral("使出，拿出")},
        CleanCase{"full_width_marks_kept", QStringLiteral("【医】（用于）《书》：好！对？是、不。……——"),
                  QStringLiteral("【医】（用于）《书》：好！对？是、不。……——")},
        CleanCase{"apostrophe_kept", QStringLiteral("n. 主人'的"), QStringLiteral("主人'的")},
        CleanCase{"extension_a_kept", QStringLiteral("adj. 㐀字"), QStringLiteral("㐀字")},
        CleanCase{"line_break_between_senses_parts_them", QStringLiteral(" \t苹果 \n  香蕉  "),
                  QStringLiteral("苹果；香蕉")},
        CleanCase{"text_without_kept_characters_unchanged", QStringLiteral("Hello, World 42"),
                  QStringLiteral("Hello, World 42")},
        CleanCase{"blank_text_unchanged", QStringLiteral("   "), QStringLiteral("   ")},
        CleanCase{"empty_text_unchanged", QString(), QString()}),
    ParamName());

// ----- scoring -----

struct PointsCase
{
    const char *name;
    bool correct;
    // Seconds the answer took; may exceed `limit`.
    double seconds;
    int limit;
    int expected;
};

class BattlePointsTest : public ::testing::TestWithParam<PointsCase>
{
};

TEST_P(BattlePointsTest, TenPlusTheSpeedBonus)
{
    const PointsCase &c = GetParam();
    // A right answer earns 10 plus a speed bonus of 5 scaled by the unused share of the limit,
    // with halves rounded up. For example, 12 s of 20 leaves 8/20 × 5 = 2, giving 12. 10 s leaves
    // 2.5, rounded to 3, giving 13. 5.3 s leaves 3.675, rounded to 4, giving 14. Past the limit
    // the bonus stays at 0 rather than going negative, so 20.6 s gives 10. A wrong answer gives 0
    // whatever the time.
    EXPECT_EQ(BattleService::points(c.correct, c.seconds, c.limit), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, BattlePointsTest,
                         ::testing::Values(PointsCase{"simple_at_once", true, 0, 20, 15},
                                           PointsCase{"simple_at_the_limit", true, 20, 20, 10},
                                           PointsCase{"simple_12s_exactly_two", true, 12, 20, 12},
                                           PointsCase{"simple_5_3s", true, 5.3, 20, 14},
                                           PointsCase{"simple_half_rounds_up_10s", true, 10, 20, 13},
                                           PointsCase{"simple_half_rounds_up_14s", true, 14, 20, 12},
                                           PointsCase{"simple_after_the_limit", true, 20.6, 20, 10},
                                           PointsCase{"hard_at_once", true, 0, 10, 15},
                                           PointsCase{"hard_half_rounds_up_5s", true, 5, 10, 13},
                                           PointsCase{"hard_7s", true, 7, 10, 12},
                                           PointsCase{"hard_at_the_limit", true, 10, 10, 10},
                                           PointsCase{"wrong_scores_nothing", false, 1, 20, 0},
                                           PointsCase{"time_out_scores_nothing", false, 21, 20, 0}),
                         ParamName());

// Questions whose right answer is option 0, with four options each.
QList<BattleQuestion> fixedQuestions(int count)
{
    QList<BattleQuestion> questions;
    for (int i = 0; i < count; ++i) {
        BattleQuestion question;
        question.word.word = QStringLiteral("w%1").arg(i);
        question.correctAnswer = QStringLiteral("对%1").arg(i);
        // The correct answer always sits first, so a chosen index of 0 is right and any other
        // index is wrong; the result tests rely on this.
        question.options = {question.correctAnswer, QStringLiteral("错a"), QStringLiteral("错b"),
                            QStringLiteral("错c")};
        question.correctIndex = 0;
        questions << question;
    }
    return questions;
}

// The opponent's score and count as a generator seeded like the service's
// draws them: one chance per question first, then one time per question.
std::pair<int, int> opponentOf(quint32 seed, int questions, int limit)
{
    // The two loops must keep the service's draw order. Drawing a time before all the chances are
    // drawn would shift every value, and the predicted score would stop matching.
    QRandomGenerator random(seed);
    QList<bool> right;
    for (int i = 0; i < questions; ++i)
        right << (random.generateDouble() < BattleService::opponentAccuracy);
    int score = 0;
    int correct = 0;
    for (int i = 0; i < questions; ++i) {
        // Opponent times fall in [3, 8) seconds. With a 20 s limit the bonus lies in (3, 4.25],
        // which rounds to 3 or 4, so a hit is worth 13 or 14. With a 10 s limit the bonus lies in
        // (1, 3.5], which rounds to 1 through 4, so a hit is worth 11 to 14.
        const double seconds = 3 + 5 * random.generateDouble();
        score += BattleService::points(right.at(i), seconds, limit);
        correct += right.at(i) ? 1 : 0;
    }
    return {score, correct};
}

struct ResultCase
{
    const char *name;
    BattleMode mode;
    // Chosen option index per question, or nullopt for no answer; may be shorter than the question
    // count.
    QList<std::optional<int>> answers;
    // Seconds per question; may also be shorter than the question count.
    QList<double> times;
    int playerScore;
    int playerCorrect;
};

class BattleResultTest : public ::testing::TestWithParam<ResultCase>
{
};

TEST_P(BattleResultTest, ScoresBothSides)
{
    const ResultCase &c = GetParam();
    // The same seed goes to the service and to opponentOf, so the opponent's expected totals are
    // recomputed here rather than written into each case.
    const quint32 seed = 2024;
    const int count = BattleService::questionCount(c.mode);
    QRandomGenerator random(seed);
    BattleService service(random);
    const QList<BattleQuestion> questions = fixedQuestions(count);
    const BattleResult result = service.generateResult(c.mode, c.answers, c.times, questions, QStringLiteral("词霸"));

    EXPECT_EQ(result.playerScore, c.playerScore);
    EXPECT_EQ(result.playerCorrect, c.playerCorrect);
    const auto [opponentScore, opponentCorrect] = opponentOf(seed, count, BattleService::timeLimit(c.mode));
    EXPECT_EQ(result.opponentScore, opponentScore);
    EXPECT_EQ(result.opponentCorrect, opponentCorrect);
    // Winning needs a strictly higher score; equal scores must give a draw and not a win.
    EXPECT_EQ(result.playerWon, opponentScore < c.playerScore);
    EXPECT_EQ(result.isDraw, opponentScore == c.playerScore);
    EXPECT_EQ(result.opponentName, QStringLiteral("词霸"));
    EXPECT_EQ(result.modeLabel, BattleService::modeLabel(c.mode));
    ASSERT_EQ(result.details.size(), count);
    for (int i = 0; i < count; ++i) {
        const QuestionResult &detail = result.details.at(i);
        EXPECT_EQ(detail.correctAnswer, questions.at(i).correctAnswer);
        // Questions past the end of `answers` count as not answered, so they are wrong and have no
        // chosen answer.
        const std::optional<int> answer = i < c.answers.size() ? c.answers.at(i) : std::nullopt;
        EXPECT_EQ(detail.isCorrect, answer == 0);
        if (answer)
            EXPECT_EQ(detail.chosenAnswer, questions.at(i).options.at(*answer));
        else
            EXPECT_FALSE(detail.chosenAnswer.has_value());
        // A question with no recorded time is reported with the full time limit.
        const double expectedSeconds = i < c.times.size() ? c.times.at(i) : BattleService::timeLimit(c.mode);
        EXPECT_DOUBLE_EQ(detail.seconds, expectedSeconds);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BattleResultTest,
    ::testing::Values(
        // 15 + 10 + 12 + 14 + 0 (wrong)
        ResultCase{"simple_mixed_times", BattleMode::simple, {0, 0, 0, 0, 1}, {0.0, 20.0, 12.0, 5.3, 3.0}, 51, 4},
        // 15 + 13 + 0 (time-out) + 10 + 12, the rest not answered at all
        ResultCase{"hard_with_a_time_out",
                   BattleMode::hard,
                   {0, 0, std::nullopt, 0, 0, 2, 3, 1, std::nullopt, 0},
                   {0.0, 5.0, 11.0, 10.0, 7.0, 1.0, 1.0, 1.0, 11.0, 4.2},
                   15 + 13 + 10 + 12 + 13,
                   5},
        // Missing entries: no answer, the full time.
        ResultCase{"simple_answers_missing", BattleMode::simple, {0, 0}, {2.0}, 15 + 10, 2}),
    ParamName());

TEST(BattleResult, EqualScoresAreADrawNotAWin)
{
    // A seed whose opponent misses a single question: both end on 0.
    quint32 seed = 1;
    // Searches upward for a seed whose single opponent chance misses, so the opponent is known to
    // end on 0.
    while (opponentOf(seed, 1, 20).second != 0)
        ++seed;
    QRandomGenerator random(seed);
    BattleService service(random);
    // Without an answer the player also scores 0. The recorded 21 s is kept as given, even though
    // it is past the 20 s limit.
    const BattleResult result = service.generateResult(BattleMode::simple, {std::nullopt}, {21.0}, fixedQuestions(1),
                                                       QStringLiteral("学霸君"));
    EXPECT_EQ(result.playerScore, 0);
    EXPECT_EQ(result.opponentScore, 0);
    EXPECT_TRUE(result.isDraw);
    EXPECT_FALSE(result.playerWon);
    ASSERT_EQ(result.details.size(), 1);
    EXPECT_FALSE(result.details.first().chosenAnswer.has_value());
    EXPECT_DOUBLE_EQ(result.details.first().seconds, 21.0);
}

TEST(BattleResult, OpponentEarnsThirteenOrFourteenInSimpleAndElevenToFourteenInHard)
{
    // With one question the opponent either misses and scores 0, or earns the hit range traced in
    // opponentOf for that mode's limit.
    for (const BattleMode mode : {BattleMode::simple, BattleMode::hard}) {
        for (quint32 seed = 1; seed < 200; ++seed) {
            QRandomGenerator random(seed);
            BattleService service(random);
            const BattleResult result = service.generateResult(mode, {}, {}, fixedQuestions(1), QString());
            if (result.opponentCorrect == 0) {
                EXPECT_EQ(result.opponentScore, 0);
                continue;
            }
            if (mode == BattleMode::simple) {
                EXPECT_GE(result.opponentScore, 13);
                EXPECT_LE(result.opponentScore, 14);
            } else {
                EXPECT_GE(result.opponentScore, 11);
                EXPECT_LE(result.opponentScore, 14);
            }
        }
    }
}

// ----- question generation over a store -----

struct StoredWord
{
    QString text;
    QString definition;
};

struct GenerationCase
{
    const char *name;
    QList<StoredWord> words;
    BattleMode mode;
    int questions;
    int optionsEach;
};

class BattleQuestionTest : public DatabaseTest, public ::testing::WithParamInterface<GenerationCase>
{
protected:
    void store(const QList<StoredWord> &words)
    {
        // One book per word, so equal texts can be stored.
        int book = 0;
        for (const StoredWord &word : words)
            insertWord(word.text, word.definition, QStringLiteral("book%1").arg(book++));
    }
};

QList<StoredWord> numbered(int count)
{
    QList<StoredWord> words;
    for (int i = 0; i < count; ++i)
        words << StoredWord{QStringLiteral("word%1").arg(i), QStringLiteral("n. 词义%1").arg(i)};
    return words;
}

TEST_P(BattleQuestionTest, DrawsAskedWordsAndDistractorsOfAnotherText)
{
    const GenerationCase &c = GetParam();
    store(c.words);
    // Twenty seeds make both question kinds (word options and definition options) and many
    // different draws likely.
    for (quint32 seed = 1; seed <= 20; ++seed) {
        QRandomGenerator random(seed);
        BattleService service(random);
        const QList<BattleQuestion> questions = await(service.generateQuestions(c.mode));
        ASSERT_EQ(questions.size(), c.questions) << "seed " << seed;
        QSet<qint64> asked;
        for (const BattleQuestion &question : questions) {
            ASSERT_TRUE(question.word.id.has_value());
            asked.insert(*question.word.id);
            EXPECT_EQ(question.options.size(), c.optionsEach);
            // When options are word texts the answer is the asked word. Otherwise it is the asked
            // word's definition after cleanDefinition.
            const QString answer = question.optionsAreWords ? question.word.word
                                                            : BattleService::cleanDefinition(question.word.definition);
            EXPECT_EQ(question.correctAnswer, answer);
            ASSERT_GE(question.correctIndex, 0);
            // correctIndex must be the first position of the answer text among the options.
            EXPECT_EQ(question.correctIndex, question.options.indexOf(answer));
            if (question.optionsAreWords) {
                // Every option but the answer is another text, compared exactly.
                EXPECT_EQ(question.options.count(question.word.word), 1);
            }
        }
        // Word ids are unique in the store, so a set of asked ids as large as the question list
        // proves no word was asked twice.
        EXPECT_EQ(asked.size(), questions.size()) << "a word was asked twice";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BattleQuestionTest,
    ::testing::Values(
        GenerationCase{"fewer_than_four_words_none", numbered(3), BattleMode::simple, 0, 0},
        GenerationCase{"exactly_four_words_simple", numbered(4), BattleMode::simple, 4, 4},
        GenerationCase{"twelve_words_hard", numbered(12), BattleMode::hard, 10, 4},
        GenerationCase{"all_one_text_single_option",
                       {{"same", "n. 一"},
                        {"same", "n. 二"},
                        {"same", "n. 三"},
                        {"same", "n. 四"},
                        {"same", "n. 五"},
                        {"same", "n. 六"}},
                       BattleMode::simple,
                       5,
                       1},
        GenerationCase{
            "case_differs_still_a_distractor",
            {{"Polish", "adj. 波兰的"}, {"polish", "v. 擦亮"}, {"POLISH", "n. 上光剂"}, {"polished", "adj. 擦亮的"}},
            BattleMode::simple,
            4,
            4}),
    ParamName());

class BattleQuestionStoreTest : public DatabaseTest
{
};

TEST_F(BattleQuestionStoreTest, TheSameSeedDrawsTheSameBattle)
{
    // Thirty words give hard mode more words than it needs, so the draw really chooses among them.
    for (int i = 0; i < 30; ++i)
        insertWord(QStringLiteral("w%1").arg(i), QStringLiteral("n. 义%1").arg(i), QStringLiteral("b"));
    QRandomGenerator first(99);
    QRandomGenerator second(99);
    BattleService a(first);
    BattleService b(second);
    // Two generators with the same seed over the same store must yield identical words, options
    // and correct indices.
    const QList<BattleQuestion> one = await(a.generateQuestions(BattleMode::hard));
    const QList<BattleQuestion> two = await(b.generateQuestions(BattleMode::hard));
    ASSERT_EQ(one.size(), 10);
    ASSERT_EQ(two.size(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(one.at(i).word.id, two.at(i).word.id);
        EXPECT_EQ(one.at(i).options, two.at(i).options);
        EXPECT_EQ(one.at(i).correctIndex, two.at(i).correctIndex);
    }
}

TEST_F(BattleQuestionStoreTest, TwoDefinitionsCleaningAlikeTheFirstCountsAsRight)
{
    insertWord(QStringLiteral("apple"), QStringLiteral("n. 苹果"), QStringLiteral("b"));
    // "n. 苹果" and "苹果" clean to the same text, so a definition question on either word shows that
    // text twice.
    insertWord(QStringLiteral("pomme"), QStringLiteral("苹果"), QStringLiteral("b"));
    insertWord(QStringLiteral("pear"), QStringLiteral("n. 梨"), QStringLiteral("b"));
    insertWord(QStringLiteral("plum"), QStringLiteral("n. 李子"), QStringLiteral("b"));
    // Four words: every question shows all four, so a definition question on
    // apple or pomme has 苹果 twice. Look for one over a few seeds.
    for (quint32 seed = 1; seed < 200; ++seed) {
        QRandomGenerator random(seed);
        BattleService service(random);
        const QList<BattleQuestion> questions = await(service.generateQuestions(BattleMode::simple));
        for (const BattleQuestion &question : questions) {
            if (question.optionsAreWords || question.correctAnswer != QStringLiteral("苹果"))
                continue;
            const int first = static_cast<int>(question.options.indexOf(QStringLiteral("苹果")));
            const int second = static_cast<int>(question.options.lastIndexOf(QStringLiteral("苹果")));
            ASSERT_NE(first, second);
            // The first copy is the one marked correct.
            EXPECT_EQ(question.correctIndex, first);
            // Choosing the second copy must be judged wrong and score 0, because judging goes by
            // index and not by text.
            const BattleResult result = service.generateResult(BattleMode::simple, {second}, {1.0}, {question},
                                                               QStringLiteral("词霸"));
            EXPECT_FALSE(result.details.first().isCorrect);
            EXPECT_EQ(result.playerScore, 0);
            // One such question is enough, so the test ends at the first one found.
            return;
        }
    }
    FAIL() << "no definition question on apple or pomme in 200 seeds";
}

TEST_F(BattleQuestionStoreTest, AStoreFailureFailsTheDraw)
{
    // Without the word table the store query cannot run. The future must then finish with a
    // failure rather than an empty list.
    execute(QStringLiteral("DROP TABLE word"));
    QRandomGenerator random(1);
    BattleService service(random);
    QFuture<QList<BattleQuestion>> future = service.generateQuestions(BattleMode::simple);
    ASSERT_TRUE(waitUntil([&] { return future.isFinished(); }));
    EXPECT_TRUE(futureFailure(future) != nullptr);
}

} // namespace
