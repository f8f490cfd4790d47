// Walks the whole app the way a learner does: from the home screen to every
// tab, every card of the feature grid, every row of "我的" and the pages those
// open, by mouse in both themes and by keyboard alone. Every page must open,
// show something and leave by its back action.

#include "AppWalk.h"

namespace {

using namespace appwalk;

const std::vector<KeyRoute> &keyRoutes()
{
    // The walk goes on from wherever the previous route left the focus.
    static const std::vector<KeyRoute> table{
        {"tab_special", {{"navSpecial", nullptr, nullptr, false, Qt::Key_Space, nullptr, special}}},
        {"grid_review", {{"featureCard", "featureId", "review", false, Qt::Key_Space, "reviewPage"}}},
        {"grid_stats_achievements",
         {{"featureCard", "featureId", "stats", false, Qt::Key_Space, "statsPage"},
          {"achievementBanner", nullptr, nullptr, false, Qt::Key_Space, "achievementPage"}},
         Qt::Key_Left},
        {"grid_culture_intro",
         {{"featureCard", "featureId", "culture_hub", true, Qt::Key_Space, "cultureHubPage"},
          {"introModeCard", nullptr, nullptr, false, Qt::Key_Return, "cultureIntroPage"}}},
        {"grid_grammar", {{"featureCard", "featureId", "grammar", false, Qt::Key_Space, "grammarPage"}}},
        {"grid_russian", {{"featureCard", "featureId", "russian", false, Qt::Key_Space, "russianPage"}}, Qt::Key_Left},
        {"tab_profile", {{"navProfile", nullptr, nullptr, true, Qt::Key_Space, nullptr, profile}}},
        {"profile_achievements", {{"achievementsRow", nullptr, nullptr, false, Qt::Key_Return, "achievementPage"}}},
        {"profile_feature_settings",
         {{"featureSettingsRow", nullptr, nullptr, false, Qt::Key_Space, "featureSettingsPage"}},
         Qt::Key_Left},
        {"profile_legal_privacy",
         {{"legalCenterRow", nullptr, nullptr, false, Qt::Key_Return, "legalCenterPage"},
          {"legalDocTile", "docId", "privacy_policy", false, Qt::Key_Space, "legalDocPage"}}},
        {"profile_feedback", {{"feedbackRow", nullptr, nullptr, true, Qt::Key_Return, "feedbackPage"}}},
        {"profile_login", {{"loginButton", nullptr, nullptr, true, Qt::Key_Space, "loginPage"}}, Qt::Key_Left},
        {"tab_study", {{"navStudy", nullptr, nullptr, true, Qt::Key_Space, nullptr, study}}},
        {"study_vocab_test", {{"startTestButton", nullptr, nullptr, false, Qt::Key_Space, "vocabTestPage"}}},
    };
    return table;
}

class AppWalkTest : public AppWalkFixture
{
};

} // namespace

// The tables keep up with the app: every card of the grid and every row of
// "我的" that does something has a route.
TEST_F(AppWalkTest, TheRoutesCoverEveryCardAndEveryRow)
{
    QStringList firstTargets;
    QStringList cards;
    for (const Route &route : routes()) {
        if (route.steps.empty())
            continue;
        const Step &first = route.steps.front();
        firstTargets.append(QString::fromUtf8(first.target));
        if (first.property)
            cards.append(QString::fromUtf8(first.value));
    }
    for (const Feature &feature : FeatureCatalog::gridOrder())
        EXPECT_TRUE(cards.contains(feature.id)) << feature.id.toStdString();

    selectTab(special);
    ASSERT_TRUE(waitUntil([this] { return home->findChild<SpecialPage *>()->isLoaded(); }));
    // Nothing is hidden on a fresh profile: the grid shows the whole catalogue.
    EXPECT_EQ(home->findChild<SpecialPage *>()->cards().size(), FeatureCatalog::gridOrder().size());

    // The rows as the learner finds them: on the shown "我的" tab.
    selectTab(profile);
    int rows = 0;
    for (const ProfileRow *row : home->findChildren<ProfileRow *>()) {
        const QWidget *trailing = row->trailing();
        QString reachedBy = row->objectName();
        if (!row->isClickable()) {
            // A row that only shows a text (the credits) leads nowhere.
            if (!trailing || qobject_cast<const QLabel *>(trailing))
                continue;
            reachedBy = trailing->objectName();
        }
        ++rows;
        EXPECT_TRUE(firstTargets.contains(reachedBy)) << reachedBy.toStdString();
    }
    EXPECT_EQ(rows, 11);
}

TEST_F(AppWalkTest, EveryPageOpensAndLeavesByMouseInTheLightTheme)
{
    ASSERT_FALSE(root->isDarkThemeApplied());
    expectLargeHeadword();
    walkAll(QStringLiteral("light"));
}

TEST_F(AppWalkTest, EveryPageOpensAndLeavesByMouseInTheDarkTheme)
{
    // The theme switches under a card already showing its word.
    expectLargeHeadword();
    ProviderRegistry::instance().appProvider().toggleTheme();
    ASSERT_TRUE(root->isDarkThemeApplied());
    expectLargeHeadword();
    walkAll(QStringLiteral("dark"));
}

TEST_F(AppWalkTest, TabsCardsAndRowsOpenAndLeaveByKeyboardAlone)
{
    for (const KeyRoute &route : keyRoutes()) {
        walkByKeys(route);
        if (navigator->depth() > 1) {
            ADD_FAILURE() << route.name << " left pages open";
            navigator->popToRoot();
        }
    }
}

// Space or Enter after an answer goes on with the test, in both tests; the
// back arrow asks before answers are thrown away.
TEST_F(AppWalkTest, SpaceAndEnterAfterAnAnswerNeverLeaveATest)
{
    answerTheBookTestByKeys();
    answerTheVocabularyTestByKeys();
    EXPECT_EQ(navigator->depth(), 1);
}

TEST_F(AppWalkTest, SpaceAndEnterAfterAnAnswerNeverLeaveATestInTheDarkTheme)
{
    switchToDarkTheme();
    answerTheBookTestByKeys();
    answerTheVocabularyTestByKeys();
    EXPECT_EQ(navigator->depth(), 1);
}

// Twenty marks by key on the study page: one snack at a time, above the
// action bar, the others waiting in order; gone once the learner moves to
// another tab or page.
TEST_F(AppWalkTest, TwentyMarksLeaveOneSnackAboveTheActionBar)
{
    twentyMarks();
}

TEST_F(AppWalkTest, TwentyMarksLeaveOneSnackAboveTheActionBarInTheDarkTheme)
{
    switchToDarkTheme();
    twentyMarks();
}

// A click leaves no focus mark behind: on the rail, the grid's cards, the
// rows of "我的" and a page's tabs; after the same controls were reached by Tab.
TEST_F(AppWalkTest, MouseClicksLeaveNoFocusMark)
{
    const auto clickShowsNoMark = [&](QWidget *target) {
        SCOPED_TRACE(describe(target));
        ASSERT_NE(target, nullptr);
        // The keyboard was used a moment ago.
        QTest::keyClick(keyTarget(), Qt::Key_Tab);
        scrollIntoView(target);
        QTest::mouseClick(target, Qt::LeftButton);
        QCoreApplication::processEvents();
        const QImage clicked = pictureOf(target);
        // The same control with the focus elsewhere.
        home->rail()->setFocus(Qt::OtherFocusReason);
        root->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        EXPECT_EQ(clicked, pictureOf(target)) << "a mark stays where the mouse clicked";
    };
    selectTab(special);
    ASSERT_TRUE(waitUntil([this] { return home->findChild<SpecialPage *>()->isLoaded(); }));
    clickShowsNoMark(home->rail()->destination(special));
    clickShowsNoMark(home->findChild<QWidget *>(QStringLiteral("pinButton")));
    selectTab(profile);
    clickShowsNoMark(home->findChild<QWidget *>(QStringLiteral("darkLogoSwitch")));
    // A row that opens a page: the page goes, the row is clicked again on return.
    QWidget *row = home->findChild<QWidget *>(QStringLiteral("achievementsRow"));
    QTest::mouseClick(row, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return topName() == QStringLiteral("achievementPage"); }));
    navigator->back();
    ASSERT_TRUE(waitUntil([&] { return top() == home; }));
    QCoreApplication::processEvents();
    home->rail()->setFocus(Qt::OtherFocusReason);
    const QImage rowAway = pictureOf(row);
    QTest::mouseClick(row, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return topName() == QStringLiteral("achievementPage"); }));
    navigator->back();
    ASSERT_TRUE(waitUntil([&] { return top() == home; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(pictureOf(row), rowAway) << "the row keeps a mark from the click";
}

TEST_F(AppWalkTest, EveryTabStopShowsAMarkInReadingOrder)
{
    for (const Tab tab : {study, special, profile}) {
        selectTab(tab);
        if (tab == special) {
            ASSERT_TRUE(waitUntil([this] { return home->findChild<SpecialPage *>()->isLoaded(); }));
        }
        expectShown(home->page(tab));
        expectMarkedStopsInReadingOrder(home->page(tab), HomePage::titleFor(tab).toStdString().c_str());
    }
}

TEST_F(AppWalkTest, EveryTabStopShowsAMarkInReadingOrderInTheDarkTheme)
{
    switchToDarkTheme();
    for (const Tab tab : {study, special, profile}) {
        selectTab(tab);
        if (tab == special) {
            ASSERT_TRUE(waitUntil([this] { return home->findChild<SpecialPage *>()->isLoaded(); }));
        }
        expectShown(home->page(tab));
        expectMarkedStopsInReadingOrder(home->page(tab), HomePage::titleFor(tab).toStdString().c_str());
    }
}
