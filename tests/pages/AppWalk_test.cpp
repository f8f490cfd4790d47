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
