/*
 * Exercises the roots browse page and the root learning page through their widgets, found by
 * object name, against a small dictionary written into a temporary assets folder. RootsPagesTest
 * resets the progress store, clears the local data directory preference and writes three roots
 * holding five, six and one words, so list order and card heights are known in advance. openBrowse
 * builds the page, hands it to a NavigatorWindow kept in the fixture, and waits for the loaded
 * signal before any test reads the list model. RootLearningTest reuses that setup but builds
 * learning pages straight from in-memory models, while ShippedRootLearningTest reads the real
 * shipped dictionary instead.
 */
#include "NavigatorWindow.h"
#include "core/AppPaths.h"
#include "core/Preferences.h"
#include "pages/RootLearningPage.h"
#include "pages/RootsBrowsePage.h"
#include "pages/roots/RootCardDelegate.h"
#include "services/RootProgressService.h"
#include "support/ConsoleLog.h"
#include "support/TestEnv.h"
#include "support/ui/LookChecks.h"
#include "theme/AppTheme.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Builds a JSON array with one object per word, each with a translation and a morphology derived
// from the word; an empty list yields "[]". Words are spliced in unescaped, so they must hold no
// quotes or backslashes.
QString wordsJson(const QStringList &words)
{
    QStringList items;
    for (const QString &w : words)
        items.append(QStringLiteral(R"({"word":"%1","trans":"释义%1","morphology":"ex-(出) + %1"})").arg(w));
    return u'[' + items.join(u',') + u']';
}

class RootsPagesTest : public EnvTest
{
protected:
    void SetUp() override
    {
        // Resetting first keeps mastery levels set by one test from filtering the list in the
        // next.
        RootProgressService::resetForTests();
        Preferences::instance().set(PrefKeys::localDataDir, QString());
        // The roots are written in this order, so rows 0, 1 and 2 of the unfiltered list are port
        // (five words), cept/cap/ceiv (six words) and mit/miss (one word); later tests index rows
        // by that order.
        writeDictionary(QStringLiteral("[") + root("port", R"(["搬运","携带"])", {"a", "b", "c", "d", "e"}) + u','
                        + root("cept/cap/ceiv", R"(["拿"])", {"a", "b", "c", "d", "e", "f"}) + u','
                        + root("mit/miss", R"(["送"])", {"a"}) + u']');
    }
    void TearDown() override { RootProgressService::resetForTests(); }

    // The meanings argument is inserted as raw JSON, so callers pass an already quoted array such
    // as ["拿"].
    static QString root(const char *text, const char *meanings, const QStringList &words)
    {
        return QStringLiteral(R"({"root":"%1","root_meaning":%2,"words":%3})")
            .arg(QString::fromUtf8(text), QString::fromUtf8(meanings), wordsJson(words));
    }
    // ASSERT_TRUE inside a void helper returns only from this helper, so after a failed mkpath or
    // open the calling test carries on with the failure recorded.
    void writeDictionary(const QString &text)
    {
        const QString assets = env.root() + QStringLiteral("/assets");
        // The folder is created before the file is opened because QFile::open does not create
        // missing directories.
        ASSERT_TRUE(QDir().mkpath(assets + QStringLiteral("/word/bword")));
        QFile file(assets + u'/' + RootsBrowsePage::dictionaryAsset());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        file.close();
        // A test that rewrites the dictionary after SetUp must do so before opening a page, as
        // MissingWordFailsTheWholeLoad does, so the page reads the new file.
        env.setAssetsRoot(assets);
    }

    // The loaded connection is made before the window is built, so a signal emitted during
    // construction or on the first event-loop turn is not missed. The wait is only EXPECTed, so a
    // timeout records a failure but still returns the page.
    RootsBrowsePage *openBrowse()
    {
        auto *page = new RootsBrowsePage;
        bool loaded = false;
        QObject::connect(page, &RootsBrowsePage::loaded, page, [&loaded] { loaded = true; });
        window = std::make_unique<NavigatorWindow>(page);
        EXPECT_TRUE(waitUntil([&] { return loaded; }));
        return page;
    }
    // Reads the display text of every row in column 0 in row order, so filter and search results
    // can be compared as whole lists.
    QStringList listed(RootsBrowsePage *page)
    {
        auto *list = page->findChild<QListView *>(QStringLiteral("rootsList"));
        QStringList out;
        for (int row = 0; row < list->model()->rowCount(); ++row)
            out.append(list->model()->index(row, 0).data().toString());
        return out;
    }

    std::unique_ptr<NavigatorWindow> window;
};

// Matching ignores case ("CAP" finds cept/cap/ceiv) and also covers meanings; keyClicks types
// character by character, while setText replaces the text in one step.
TEST_F(RootsPagesTest, SearchFindsRootTextAndChineseMeaning)
{
    RootsBrowsePage *page = openBrowse();
    EXPECT_EQ(listed(page).size(), 3);
    auto *search = page->findChild<QLineEdit *>(QStringLiteral("searchEdit"));
    EXPECT_EQ(search->placeholderText(), QStringLiteral("搜索词根或含义..."));
    QTest::keyClicks(search, QStringLiteral("CAP"));
    EXPECT_EQ(listed(page), QStringList{"cept/cap/ceiv"});
    search->setText(QStringLiteral("携带"));
    EXPECT_EQ(listed(page), QStringList{"port"});
}

TEST_F(RootsPagesTest, SearchWithFilterAndUnselectingTheChip)
{
    // Progress is set before the page opens so the learning filter has exactly one root to show.
    RootProgressService::updateProgress(QStringLiteral("mit/miss"), MasteryLevel::learning);
    RootsBrowsePage *page = openBrowse();
    auto *learning = page->findChild<QAbstractButton *>(QStringLiteral("filterLearningChip"));
    auto *all = page->findChild<QAbstractButton *>(QStringLiteral("filterAllChip"));
    QTest::mouseClick(learning, Qt::LeftButton);
    EXPECT_EQ(listed(page), QStringList{"mit/miss"});
    page->findChild<QLineEdit *>(QStringLiteral("searchEdit"))->setText(QStringLiteral("port"));
    // Search and filter combine: port matches the text but is not at the learning level, so
    // nothing is listed.
    EXPECT_TRUE(listed(page).isEmpty());
    page->findChild<QLineEdit *>(QStringLiteral("searchEdit"))->clear();
    // Clicking the already checked learning chip again unchecks it and falls back to the all chip,
    // bringing back all three rows.
    QTest::mouseClick(learning, Qt::LeftButton);
    EXPECT_TRUE(all->isChecked());
    EXPECT_FALSE(learning->isChecked());
    EXPECT_EQ(listed(page).size(), 3);
}

TEST_F(RootsPagesTest, LevelFromTheMenuUnderAFilterRemovesTheCardAtOnce)
{
    RootProgressService::updateProgress(QStringLiteral("port"), MasteryLevel::learning);
    RootProgressService::updateProgress(QStringLiteral("mit/miss"), MasteryLevel::learning);
    RootsBrowsePage *page = openBrowse();
    QTest::mouseClick(page->findChild<QAbstractButton *>(QStringLiteral("filterLearningChip")), Qt::LeftButton);
    // Both learning roots keep the dictionary's order, port before mit/miss.
    ASSERT_EQ(listed(page), (QStringList{"port", "mit/miss"}));
    auto *list = page->findChild<QListView *>(QStringLiteral("rootsList"));
    // menuButtonRect maps the first card's rectangle to its menu button area, so the click hits
    // the button rather than the card body.
    const QRect menuButton = RootCardDelegate::menuButtonRect(list->visualRect(list->model()->index(0, 0)));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, menuButton.center());
    QMenu *menu = page->findChild<QMenu *>(QStringLiteral("rootLevelMenu"));
    ASSERT_NE(menu, nullptr);
    // The menu offers three levels and the third one sets mastered.
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions().at(2)->text(), QStringLiteral("已掌握"));
    menu->actions().at(2)->trigger();
    // Changing port's level while the learning filter is on drops its card at once, with no other
    // step needed.
    EXPECT_EQ(listed(page), QStringList{"mit/miss"});
    EXPECT_EQ(RootProgressService::getProgress(QStringLiteral("port")).masteryLevel, MasteryLevel::mastered);
    // A count of 2 comes from the updateProgress call before the page opened plus the menu choice,
    // one per level change.
    EXPECT_EQ(RootProgressService::getProgress(QStringLiteral("port")).studyCount, 2);
}

TEST_F(RootsPagesTest, CardHeightGrowsByTheMoreLineOnlyPastFiveWords)
{
    RootsBrowsePage *page = openBrowse();
    auto *list = page->findChild<QListView *>(QStringLiteral("rootsList"));
    // Row 0 is port with five words and row 1 is cept/cap/ceiv with six; only the six-word card
    // gains the more line, so it is taller, but by under 40 pixels, i.e. one extra line.
    const int five = list->visualRect(list->model()->index(0, 0)).height();
    const int six = list->visualRect(list->model()->index(1, 0)).height();
    EXPECT_GT(six, five);
    EXPECT_LT(six - five, 40);
}

// The white letter on a card's badge reads 4.5 : 1 on its green.
TEST_F(RootsPagesTest, TheBadgeLetterReadsOnItsGreen)
{
    RootsBrowsePage *page = openBrowse();
    auto *list = page->findChild<QListView *>(QStringLiteral("rootsList"));
    // visualRect and the grab both use viewport coordinates, so the badge box lines up with the
    // screenshot.
    const QRect badge = RootCardDelegate::badgeRect(list->visualRect(list->model()->index(0, 0)));
    const QImage shot = list->viewport()->grab().toImage();
    const LookChecks::BoxColours colours = LookChecks::boxColours(shot, badge);
    ASSERT_TRUE(colours.background.isValid());
    // On failure the two colours are printed by name.
    EXPECT_GE(LookChecks::contrastRatio(colours.strongest, colours.background), 4.5)
        << colours.strongest.name().toStdString() << " on " << colours.background.name().toStdString();
}

TEST_F(RootsPagesTest, TappingACardOpensItsLearningPage)
{
    RootsBrowsePage *page = openBrowse();
    auto *list = page->findChild<QListView *>(QStringLiteral("rootsList"));
    // A point 40 pixels in from the second card's top-left corner lands on its body, which opens
    // the card.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(1, 0)).topLeft() + QPoint(40, 40));
    // The new page is polled for on the window's top, since navigation may finish after the click
    // returns.
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<RootLearningPage *>(window->top()) != nullptr; }));
}

TEST_F(RootsPagesTest, MissingWordFailsTheWholeLoad)
{
    // The only word entry lacks its "word" key, which must make the whole dictionary fail to load,
    // leaving the list empty.
    writeDictionary(QStringLiteral(R"([{"root":"port","root_meaning":["搬运"],"words":[{"trans":"x"}]}])"));
    // The log capture is created before the page loads so the load error line is caught.
    ConsoleLog log;
    RootsBrowsePage *page = openBrowse();
    EXPECT_TRUE(listed(page).isEmpty());
    // The loader's own reason, not the wrapper's "std::exception".
    EXPECT_TRUE(page->loadError().contains(QStringLiteral("\"word\""))) << page->loadError().toStdString();
    // The logged line is the fixed prefix followed by exactly the page's loadError text.
    EXPECT_TRUE(log.contains(QStringLiteral("加载词根数据失败: ") + page->loadError()))
        << log.lines().join(u'\n').toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("std::exception")));
}

class RootLearningTest : public RootsPagesTest
{
protected:
    // Assigning the fixture's window destroys any earlier window, so calling open twice, as
    // StoryAndFallback does, leaves only the second page shown.
    RootLearningPage *open(const WordRootModel &root)
    {
        auto *page = new RootLearningPage(root, 5u);
        window = std::make_unique<NavigatorWindow>(page);
        return page;
    }
    // Every word gets the same translation and the same morphology, which names port whatever root
    // text is given.
    static WordRootModel model(const QString &text, const QStringList &words)
    {
        QList<RootWord> list;
        for (const QString &w : words)
            list.append(RootWord(w, QStringLiteral("释义"), QStringLiteral("ex-(出) + port + -(名词后缀)er")));
        return WordRootModel(text, {QStringLiteral("搬运")}, list);
    }
    // As in writeDictionary, ASSERT_NE returns only from this helper, so the caller continues
    // after a missing widget with the failure recorded.
    static void click(QWidget *page, const char *name)
    {
        auto *widget = page->findChild<QWidget *>(QString::fromUtf8(name));
        ASSERT_NE(widget, nullptr) << name;
        QTest::mouseClick(widget, Qt::LeftButton);
    }
};

TEST_F(RootLearningTest, StoryAndFallback)
{
    // Only the root text differs between the two models, so the pend/pens story mentioning pendere
    // and graph falling back to the generic text both depend on that text alone.
    RootLearningPage *page = open(model(QStringLiteral("pend/pens"), {"exporter"}));
    EXPECT_TRUE(page->findChild<QLabel *>(QStringLiteral("storyText"))->text().contains(QStringLiteral("pendere")));
    RootLearningPage *other = open(model(QStringLiteral("graph"), {"exporter"}));
    EXPECT_EQ(other->findChild<QLabel *>(QStringLiteral("storyText"))->text(),
              QStringLiteral("这个词根有着丰富的历史渊源..."));
}

TEST_F(RootLearningTest, RatingTheLastCardWritesTheLevelAndShowsTheTree)
{
    RootLearningPage *page = open(model(QStringLiteral("port"), {"exporter"}));
    click(page, "cardsTabButton");
    // Tab content is polled for because it may be built after the tab click returns.
    ASSERT_TRUE(waitUntil([&] { return page->findChild<QWidget *>(QStringLiteral("flashCard")) != nullptr; }));
    click(page, "flashCard");
    // The failure message prints the practice state's answered flag and current tab.
    ASSERT_TRUE(waitUntil([&] { return page->findChild<QWidget *>(QStringLiteral("knowButton")) != nullptr; }))
        << page->practice().answered() << page->practice().tab();
    // With one word, rating it known finishes the deck: the level becomes mastered, studyCount
    // becomes 1 and the page moves to the tree tab.
    click(page, "knowButton");
    EXPECT_TRUE(
        waitUntil([&] { return page->findChild<QAbstractButton *>(QStringLiteral("treeTabButton"))->isChecked(); }));
    const RootProgress progress = RootProgressService::getProgress(QStringLiteral("port"));
    EXPECT_EQ(progress.masteryLevel, MasteryLevel::mastered);
    EXPECT_EQ(progress.studyCount, 1);
    EXPECT_EQ(page->practice().tab(), RootPractice::TreeTab);
}

TEST_F(RootLearningTest, QuizIgnoresCaseAndSpaces)
{
    RootLearningPage *page = open(model(QStringLiteral("port"), {"exporter"}));
    click(page, "quizTabButton");
    QLineEdit *edit = nullptr;
    // The assignment inside the lambda keeps the found edit for later; the lambda's result is that
    // pointer converted to bool.
    ASSERT_TRUE(waitUntil([&] { return (edit = page->findChild<QLineEdit *>(QStringLiteral("quizAnswerEdit"))); }));
    // Leading and trailing spaces and the capital P must still count as the answer port.
    QTest::keyClicks(edit, QStringLiteral(" Port "));
    click(page, "quizSubmitButton");
    QLabel *result = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (result = page->findChild<QLabel *>(QStringLiteral("quizResult"))); }));
    EXPECT_EQ(result->text(), QStringLiteral("🎉 正确！"));
    // With a single word the quiz has one question, so the next button already shows the finish
    // text.
    EXPECT_EQ(page->findChild<QAbstractButton *>(QStringLiteral("quizNextButton"))->text(), QStringLiteral("完成测试"));
}

TEST_F(RootLearningTest, RootWithoutWordsShowsNoWordsOnCardsAndQuiz)
{
    // A root with no meanings and no words.
    RootLearningPage *page = open(WordRootModel(QStringLiteral("x"), {}, {}));
    click(page, "cardsTabButton");
    EXPECT_TRUE(waitUntil([&] {
        auto *label = page->findChild<QLabel *>(QStringLiteral("emptyLabel"));
        return label && label->isVisible() && label->text() == QStringLiteral("暂无单词");
    }));
    // Without words no core image label is built anywhere on the page.
    EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("coreImageLabel")), nullptr);
}

TEST_F(RootLearningTest, TwoCardsExpandAndOneCollapses)
{
    RootLearningPage *page = open(model(QStringLiteral("port"), {"exporter", "importer", "reporter"}));
    // Only visible cards are read, in child order, so a replaced card left hidden does not count.
    auto expanded = [&] {
        QList<bool> out;
        for (QWidget *card : page->findChildren<QWidget *>(QStringLiteral("wordCard")))
            if (card->isVisible())
                out.append(card->property("expanded").toBool());
        return out;
    };
    // Visible cards are found anew on each click because a clicked card may have been replaced;
    // the click lands 10 pixels in from its corner.
    auto clickCard = [&](int index) {
        QList<QWidget *> cards;
        for (QWidget *card : page->findChildren<QWidget *>(QStringLiteral("wordCard")))
            if (card->isVisible())
                cards.append(card);
        QTest::mouseClick(cards.at(index), Qt::LeftButton, {}, QPoint(10, 10));
    };
    clickCard(0);
    ASSERT_TRUE(waitUntil([&] { return expanded() == QList<bool>{true, false, false}; }));
    clickCard(1);
    // Opening a second card leaves the first open, so cards expand independently.
    ASSERT_TRUE(waitUntil([&] { return expanded() == QList<bool>{true, true, false}; }));
    clickCard(0);
    // Clicking an open card closes only that card.
    EXPECT_TRUE(waitUntil([&] { return expanded() == QList<bool>{false, true, false}; }));
}

// The shipped dictionary on the learning page: an opened word shows its whole
// breakdown in the logic box and its parts as chips. With KORVANE_ROOT_SHOTS
// set to a folder, the page is also saved there in both themes.
class ShippedRootLearningTest : public EnvTest
{
protected:
    // No dictionary is written here; the tests read the shipped asset.
    void SetUp() override { RootProgressService::resetForTests(); }
    void TearDown() override
    {
        // The test switches to dark, so the light theme is put back for later tests.
        AppTheme::apply(*qApp, Brightness::Light, QStringLiteral("system"));
        RootProgressService::resetForTests();
    }
};

TEST_F(ShippedRootLearningTest, OpenedWordsShowTheirWholeBreakdown)
{
    // The real dictionary must hold a "dict" root with at least three words for the checks below.
    QFile file(AppPaths::asset(QStringLiteral("word/bword/word_roots_dictionary.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<WordRootModel> roots = WordRootModel::listFromJson(file.readAll());
    const auto dict = std::find_if(roots.begin(), roots.end(),
                                   [](const WordRootModel &r) { return r.root() == QStringLiteral("dict"); });
    ASSERT_NE(dict, roots.end());
    ASSERT_GE(dict->words().size(), 3);

    for (const Brightness brightness : {Brightness::Light, Brightness::Dark}) {
        AppTheme::apply(*qApp, brightness, QStringLiteral("system"));
        // window is a local of size 520 by 900, so each theme's page is torn down at the end of
        // its pass.
        auto *page = new RootLearningPage(*dict, 5u);
        NavigatorWindow window(page, {520, 900});
        auto visibleCards = [&] {
            QList<QWidget *> cards;
            for (QWidget *card : page->findChildren<QWidget *>(QStringLiteral("wordCard")))
                if (card->isVisible())
                    cards.append(card);
            return cards;
        };
        // Waits until each word of the dict root has a visible card.
        ASSERT_TRUE(waitUntil([&] { return visibleCards().size() == dict->words().size(); }));
        // A card opens on its click signal; where a rebuilt card lands on the
        // screen is not what this test is about.
        for (const int index : {1, 0}) {
            // Opening card 1 before card 0 leaves both open, which the label checks below need.
            ASSERT_TRUE(QMetaObject::invokeMethod(visibleCards().at(index), "clicked"));
            ASSERT_TRUE(waitUntil([&] {
                return visibleCards().size() == dict->words().size()
                    && visibleCards().at(index)->property("expanded").toBool();
            })) << index;
        }

        for (const int index : {0, 1}) {
            // Card index and word index match because cards follow the root's word order.
            const RootWord &word = dict->words().at(index);
            QStringList texts;
            for (const QLabel *label : visibleCards().at(index)->findChildren<QLabel *>())
                texts.append(label->text());
            // the logic box holds the breakdown, every piece of it glossed
            EXPECT_TRUE(texts.contains(word.morphology())) << word.word().toStdString();
            // The shipped morphology itself must carry a parenthesised gloss.
            EXPECT_TRUE(word.morphology().contains(u'(')) << word.morphology().toStdString();
            ASSERT_TRUE(word.root().has_value());
            EXPECT_TRUE(texts.contains(*word.root())) << word.word().toStdString();
            // A prefix chip reads as the prefix plus a hyphen, checked only for words that have a
            // prefix.
            if (word.prefix()) {
                EXPECT_TRUE(texts.contains(*word.prefix() + u'-')) << word.word().toStdString();
            }
        }

        // Screenshots are saved only when this variable names a folder; otherwise each pass ends
        // after the label checks.
        const QString folder = qEnvironmentVariable("KORVANE_ROOT_SHOTS");
        if (!folder.isEmpty()) {
            // Rebuilt cards are placed, and their boxes given their height, by
            // later layout passes; the picture waits for them.
            EXPECT_TRUE(waitUntil([&] {
                const QList<QWidget *> cards = visibleCards();
                // Cards must be placed strictly top to bottom before the grab.
                for (qsizetype i = 1; i < cards.size(); ++i)
                    if (cards.at(i)->y() <= cards.at(i - 1)->y())
                        return false;
                // A visible box shorter than its heightForWidth has not yet received its final
                // height.
                for (const QWidget *box : page->findChildren<QWidget *>(QStringLiteral("detailBox")))
                    if (box->isVisible() && box->hasHeightForWidth()
                        && box->height() < box->heightForWidth(box->width()))
                        return false;
                return true;
            }));
            QDir().mkpath(folder);
            const QString name = brightness == Brightness::Dark ? QStringLiteral("root-learning-dark.png")
                                                                : QStringLiteral("root-learning-light.png");
            // The file name follows the theme, so the two passes write two pictures.
            EXPECT_TRUE(window.window->grab().save(QDir(folder).filePath(name)));
        }
    }
}

} // namespace

TEST_F(RootLearningTest, TheKeyboardOpensWordsAndTurnsTheFlashCard)
{
    RootLearningPage *page = open(model(QStringLiteral("port"), {"exporter", "importer"}));
    // Uses isHidden rather than isVisible, so a card counts unless it was explicitly hidden.
    auto visibleCards = [&](const char *name) {
        QList<QWidget *> cards;
        for (QWidget *card : page->findChildren<QWidget *>(QString::fromUtf8(name)))
            if (!card->isHidden())
                cards.append(card);
        return cards;
    };
    ASSERT_TRUE(waitUntil([&] { return visibleCards("wordCard").size() == 2; }));
    QWidget *first = visibleCards("wordCard").at(0);
    // Focus is given as if by Tab so the key clicks reach the card.
    first->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(waitUntil([&] { return first->hasFocus(); }));
    // Space opens the focused word card; Return, below, closes it again.
    QTest::keyClick(first, Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] {
        const QList<QWidget *> cards = visibleCards("wordCard");
        return cards.size() == 2 && cards.at(0)->property("expanded").toBool();
    }));
    // The rebuilt card keeps the focus, so the same key closes it again.
    QWidget *opened = visibleCards("wordCard").at(0);
    ASSERT_TRUE(waitUntil([&] { return opened->hasFocus(); }));
    QTest::keyClick(opened, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] {
        const QList<QWidget *> cards = visibleCards("wordCard");
        return cards.size() == 2 && !cards.at(0)->property("expanded").toBool();
    }));

    click(page, "cardsTabButton");
    // The cards tab shows a single flash card for this root.
    ASSERT_TRUE(waitUntil([&] { return visibleCards("flashCard").size() == 1; }));
    QWidget *card = visibleCards("flashCard").at(0);
    card->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(waitUntil([&] { return card->hasFocus(); }));
    // Space turns the flash card, which sets answered and brings up the know button, while the
    // card keeps the focus.
    QTest::keyClick(card, Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return page->findChild<QWidget *>(QStringLiteral("knowButton")) != nullptr; }));
    EXPECT_TRUE(page->practice().answered());
    EXPECT_TRUE(waitUntil(
        [&] { return visibleCards("flashCard").size() == 1 && visibleCards("flashCard").at(0)->hasFocus(); }));
}
