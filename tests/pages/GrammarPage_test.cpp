/*
 * Drives the grammar page inside a `NavigatorWindow` by clicking its topic cards, section headers,
 * exercise chips and the lesson back arrow. It then checks the labels, icons, expansion and answer
 * marks it finds by object name. `tiles()` ignores any section tile flagged `"leaving"`, so only
 * the tiles of the open lesson are counted. The answer tests are parameterised by which chip is
 * tapped.
 */
#include "pages/GrammarPage.h"

#include "NavigatorWindow.h"
#include "PageFakes.h"
#include "models/GrammarLesson.h"
#include "pages/grammar/GrammarExerciseCard.h"
#include "pages/grammar/GrammarSectionTile.h"
#include "support/ParamName.h"
#include "widgets/AppBar.h"
#include "widgets/LessonKit.h"

#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class GrammarPageTest : public PageTest
{
protected:
    void TearDown() override
    {
        host.reset();
        PageTest::TearDown();
    }

    // Waits until the page is both on top and visible, so every later lookup sees a laid-out page.
    void start()
    {
        host = std::make_unique<NavigatorWindow>(new QWidget);
        ASSERT_TRUE(host->active);
        page = new GrammarPage;
        host->navigator->push(page);
        ASSERT_TRUE(waitUntil([this] { return host->top() == page && page->isVisible(); }));
    }
    AppBar *bar() const { return page->findChild<AppBar *>(); }
    // Topic cards are found by the object name `"topicCard_"` followed by the topic id, and the
    // lookup gives null when there is none.
    TintBox *topicCard(const QString &id) const
    {
        return page->findChild<TintBox *>(QStringLiteral("topicCard_") + id);
    }
    void openTopic(const QString &id)
    {
        QTest::mouseClick(topicCard(id), Qt::LeftButton);
        // Opening a topic counts as done once the first counted section tile is visible.
        ASSERT_TRUE(waitUntil([this] { return !tiles().isEmpty() && tiles().first()->isVisible(); }));
    }
    // Tiles whose `"leaving"` property is true are left out. The reopen test sets this property on
    // the old lesson's tiles so they are not mistaken for the new ones.
    QList<GrammarSectionTile *> tiles() const
    {
        QList<GrammarSectionTile *> shown;
        for (GrammarSectionTile *tile : page->findChildren<GrammarSectionTile *>()) {
            if (!tile->property("leaving").toBool())
                shown.append(tile);
        }
        return shown;
    }
    static QString labelText(QWidget *in, const QString &name)
    {
        const auto *label = in->findChild<QLabel *>(name);
        return label ? label->text() : QString();
    }
    // Returns the first exercise card of the first counted tile, or null when that tile has no
    // exercises.
    GrammarExerciseCard *firstExercise() const
    {
        const QList<GrammarExerciseCard *> cards = tiles().value(0)->exerciseCards();
        return cards.isEmpty() ? nullptr : cards.first();
    }

    std::unique_ptr<NavigatorWindow> host;
    GrammarPage *page = nullptr;
};

} // namespace

TEST_F(GrammarPageTest, ListShowsTheEightTopicsWithTheirIconsAndSectionCounts)
{
    start();
    EXPECT_EQ(bar()->title(), QStringLiteral("语法学习"));
    EXPECT_TRUE(bar()->backButton()->isVisible());
    EXPECT_FALSE(page->findChild<QToolButton *>(QStringLiteral("lessonBackButton"))->isVisible());

    // Icons and section counts are listed in the same order as `grammarTopics()`.
    const QStringList icons{"timer", "account_tree", "swap_horiz", "psychology", "transform", "flip", "link", "title"};
    const QStringList counts{"6 节", "3 节", "2 节", "2 节", "3 节", "2 节", "1 节", "2 节"};
    const QList<GrammarTopic> &topics = grammarTopics();
    int previousTop = -1;
    for (int i = 0; i < topics.size(); ++i) {
        TintBox *card = topicCard(topics[i].id);
        ASSERT_NE(card, nullptr) << topics[i].id.toStdString();
        // Each card must sit strictly below the one before it, so the list follows the topic order
        // from top to bottom.
        EXPECT_GT(card->y(), previousTop);
        previousTop = card->y();
        EXPECT_EQ(labelText(card, QStringLiteral("topicTitle")), topics[i].title);
        EXPECT_EQ(labelText(card, QStringLiteral("topicSubtitle")), topics[i].subtitle);
        EXPECT_EQ(labelText(card, QStringLiteral("topicSectionCount")), counts[i]);
        EXPECT_EQ(card->findChild<IconGlyph *>(QStringLiteral("topicIcon"))->name(), icons[i]);
        // The accent for index i must equal the one for i + 8, so the colours repeat every eight
        // topics for the indices checked.
        EXPECT_EQ(GrammarPage::topicAccent(i), GrammarPage::topicAccent(i + 8));
    }
    EXPECT_EQ(GrammarPage::topicAccent(1), QColor(0xFFEC4899));
    EXPECT_EQ(GrammarPage::topicIcon(QStringLiteral("idioms")), QStringLiteral("menu_book"));
}

TEST_F(GrammarPageTest, TopicOpensItsLessonAndTheBackArrowReturnsToTheList)
{
    start();
    openTopic(QStringLiteral("tenses"));
    EXPECT_EQ(bar()->title(), QStringLiteral("英语时态"));
    auto *lessonBack = page->findChild<QToolButton *>(QStringLiteral("lessonBackButton"));
    EXPECT_TRUE(lessonBack->isVisible());
    EXPECT_FALSE(bar()->backButton()->isVisible());

    const QList<GrammarSectionTile *> shown = tiles();
    ASSERT_EQ(shown.size(), 6);
    for (int i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(labelText(shown[i], QStringLiteral("sectionNumber")), QString::number(i + 1));
        // Only the first section starts expanded, and only its body is visible.
        EXPECT_EQ(shown[i]->isExpanded(), i == 0);
        EXPECT_EQ(shown[i]->findChild<QWidget *>(QStringLiteral("sectionBody"))->isVisible(), i == 0);
    }
    QTest::mouseClick(shown[3]->header(), Qt::LeftButton);
    // Expanding section 3 leaves section 0 open, so sections expand independently of each other.
    EXPECT_TRUE(shown[3]->isExpanded());
    EXPECT_TRUE(shown[0]->isExpanded());

    QTest::mouseClick(lessonBack, Qt::LeftButton);
    // The lesson back arrow clears the selected topic and returns to the list without popping the
    // page off the navigator.
    EXPECT_EQ(page->selectedTopic(), nullptr);
    EXPECT_EQ(bar()->title(), QStringLiteral("语法学习"));
    EXPECT_EQ(host->top(), page);
    EXPECT_TRUE(topicCard(QStringLiteral("tenses"))->isVisible());
    EXPECT_TRUE(bar()->backButton()->isVisible());
    EXPECT_FALSE(lessonBack->isVisible());
}

TEST_F(GrammarPageTest, ExercisesAndNotesShowOnlyWhereTheSectionHasThem)
{
    start();
    openTopic(QStringLiteral("tenses"));
    const QList<GrammarSectionTile *> shown = tiles();
    ASSERT_EQ(shown.size(), 6);
    EXPECT_NE(shown[0]->findChild<QLabel *>(QStringLiteral("exercisesHeading")), nullptr);
    EXPECT_EQ(shown[0]->exerciseCards().size(), 2);
    // "过去完成时 Past Perfect" has no exercises: no heading, no cards.
    EXPECT_EQ(labelText(shown[4], QStringLiteral("sectionTitle")), QStringLiteral("过去完成时 Past Perfect"));
    EXPECT_EQ(shown[4]->findChild<QLabel *>(QStringLiteral("exercisesHeading")), nullptr);
    EXPECT_TRUE(shown[4]->exerciseCards().isEmpty());

    QList<QWidget *> boxes = shown[0]->findChildren<QWidget *>(QStringLiteral("exampleBox"));
    ASSERT_EQ(boxes.size(), 4);
    EXPECT_EQ(labelText(boxes[0], QStringLiteral("exampleEnglish")), QStringLiteral("The sun rises in the east."));
    EXPECT_EQ(boxes[0]->findChild<QWidget *>(QStringLiteral("exampleNote"))->accessibleName(),
              QStringLiteral("客观真理"));
    boxes = shown[3]->findChildren<QWidget *>(QStringLiteral("exampleBox"));
    ASSERT_EQ(boxes.size(), 4);
    EXPECT_EQ(labelText(boxes[3], QStringLiteral("exampleEnglish")), QStringLiteral("He has just left the office."));
    EXPECT_EQ(boxes[3]->findChild<QWidget *>(QStringLiteral("exampleNote")), nullptr);
}

namespace {

struct AnswerCase
{
    // `tapped` is the index of the chip clicked, `right` says whether that chip is the correct
    // answer, and `icon` is the glyph name expected in the feedback.
    const char *name;
    int tapped;
    bool right;
    const char *icon;
};

class GrammarExerciseAnswer : public GrammarPageTest, public ::testing::WithParamInterface<AnswerCase>
{
};

} // namespace

TEST_P(GrammarExerciseAnswer, OnlyTheChosenChipIsMarkedAndLaterTapsDoNothing)
{
    const AnswerCase &c = GetParam();
    start();
    openTopic(QStringLiteral("tenses"));
    GrammarExerciseCard *card = firstExercise();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(labelText(card, QStringLiteral("exerciseQuestion")), QStringLiteral("She ___ to the gym every morning."));
    auto *feedback = card->findChild<QWidget *>(QStringLiteral("exerciseFeedback"));
    EXPECT_FALSE(feedback->isVisible());
    const QList<GrammarOptionChip *> chips = card->chips();
    ASSERT_EQ(chips.size(), 4);

    QTest::mouseClick(chips[c.tapped], Qt::LeftButton);
    EXPECT_TRUE(card->isAnswered());
    EXPECT_EQ(card->isRight(), c.right);
    for (int i = 0; i < chips.size(); ++i) {
        // Only the tapped chip gets a mark: Right when the answer is correct, Wrong otherwise. The
        // correct chip is not marked after a wrong answer.
        const GrammarOptionChip::Mark expected = i != c.tapped ? GrammarOptionChip::Mark::None
            : c.right                                          ? GrammarOptionChip::Mark::Right
                                                               : GrammarOptionChip::Mark::Wrong;
        EXPECT_EQ(chips[i]->mark(), expected) << i;
    }
    EXPECT_TRUE(feedback->isVisible());
    EXPECT_EQ(feedback->findChild<IconGlyph *>()->name(), QString::fromUtf8(c.icon));
    EXPECT_EQ(labelText(card, QStringLiteral("exerciseExplanation")),
              QStringLiteral("主语She是第三人称单数，一般现在时动词加 -es。"));

    // One attempt: every later tap is ignored.
    for (GrammarOptionChip *chip : chips)
        QTest::mouseClick(chip, Qt::LeftButton);
    EXPECT_EQ(card->chosenIndex(), c.tapped);
    for (int i = 0; i < chips.size(); ++i)
        EXPECT_EQ(chips[i]->mark() != GrammarOptionChip::Mark::None, i == c.tapped) << i;
}

// For the first tenses exercise, chip 1 is the correct answer and chip 0 is a wrong one.
INSTANTIATE_TEST_SUITE_P(FirstExercise, GrammarExerciseAnswer,
                         ::testing::Values(AnswerCase{"Right", 1, true, "check_circle"},
                                           AnswerCase{"Wrong", 0, false, "cancel"}),
                         ParamName());

TEST_F(GrammarPageTest, ReopeningTheTopicShowsItsExercisesUnanswered)
{
    start();
    openTopic(QStringLiteral("tenses"));
    GrammarExerciseCard *card = firstExercise();
    ASSERT_NE(card, nullptr);
    QTest::mouseClick(card->chips()[0], Qt::LeftButton);
    ASSERT_TRUE(card->isAnswered());
    // Expanding section 2 before leaving checks that this expansion is not kept when the topic is
    // reopened.
    QTest::mouseClick(tiles()[2]->header(), Qt::LeftButton);

    QTest::mouseClick(page->findChild<QToolButton *>(QStringLiteral("lessonBackButton")), Qt::LeftButton);
    // The old lesson's tiles are flagged so that `tiles()` counts only the tiles built for the
    // reopened lesson.
    for (GrammarSectionTile *tile : tiles())
        tile->setProperty("leaving", true);
    openTopic(QStringLiteral("tenses"));
    const QList<GrammarSectionTile *> shown = tiles();
    ASSERT_EQ(shown.size(), 6);
    EXPECT_FALSE(shown[2]->isExpanded());
    GrammarExerciseCard *fresh = firstExercise();
    ASSERT_NE(fresh, nullptr);
    // The reopened lesson builds fresh exercise cards, with no answer and no chip marked.
    EXPECT_FALSE(fresh->isAnswered());
    for (GrammarOptionChip *chip : fresh->chips())
        EXPECT_EQ(chip->mark(), GrammarOptionChip::Mark::None);
}
