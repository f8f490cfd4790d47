/*
 * Tests the list of hidden feature ids that FeatureManager keeps under the hiddenFeatures
 * preference key. The tests cover reading that list back from whatever text is stored there,
 * adding and removing ids through setHidden, and failing when no preference store is open.
 * hidden() and setHidden() block on the manager's futures through await. stored() reads the key
 * directly, so a test can compare what the manager reports with what it wrote.
 */
#include "core/Preferences.h"
#include "services/FeatureManager.h"
#include "support/ParamName.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

class FeatureManagerTest : public EnvTest
{
protected:
    QStringList hidden() { return await(FeatureManager::instance().hiddenFeatures()); }
    void setHidden(const QString &id, bool value) { await(FeatureManager::instance().setHidden(id, value)); }
    // Reads the preference key without going through the manager.
    QStringList stored() const { return Preferences::instance().get(PrefKeys::hiddenFeatures); }
};

// One stored value and the list hiddenFeatures() must report for it; name labels the case.
struct StoredCase
{
    const char *name;
    // The stored text; null leaves the key out.
    const char *raw;
    QStringList expected;
};

class FeatureManagerStoredTest : public FeatureManagerTest, public ::testing::WithParamInterface<StoredCase>
{
};

} // namespace

TEST_P(FeatureManagerStoredTest, ReadsTheStoredSet)
{
    const StoredCase &c = GetParam();
    // Written as text under the same name, as an older or damaged store might hold it.
    if (c.raw)
        Preferences::instance().set(PrefKey<QString>{PrefKeys::hiddenFeatures.name, {}}, QString::fromUtf8(c.raw));
    EXPECT_EQ(hidden(), c.expected);
}

// A JSON list keeps its string items in first-seen order, drops later duplicates and skips
// non-string items. A missing key, a bare string, an object or text that is not JSON all read as
// an empty list.
INSTANTIATE_TEST_SUITE_P(
    Values, FeatureManagerStoredTest,
    ::testing::Values(StoredCase{"missing", nullptr, {}},
                      StoredCase{"list", R"(["battle","stats"])", {QStringLiteral("battle"), QStringLiteral("stats")}},
                      StoredCase{"duplicates_once",
                                 R"(["stats","battle","stats"])",
                                 {QStringLiteral("stats"), QStringLiteral("battle")}},
                      StoredCase{"a_string", R"("battle")", {}}, StoredCase{"an_object", R"({"battle":true})", {}},
                      StoredCase{"not_json", "battle", {}},
                      StoredCase{"non_strings_skipped", R"([1,"stats",true,null])", {QStringLiteral("stats")}}),
    ParamName());

// Hiding an id that is already hidden must not add a second copy to the stored list.
TEST_F(FeatureManagerTest, HidingTwiceStoresTheIdOnce)
{
    setHidden(QStringLiteral("stats"), true);
    setHidden(QStringLiteral("stats"), true);
    EXPECT_EQ(stored(), QStringList{QStringLiteral("stats")});
}

// Ids are kept whether or not a feature of that name exists. Removing one from the middle leaves
// the others in the order they were added.
TEST_F(FeatureManagerTest, KeepsTheOrderOfAdditionAndUnknownIds)
{
    setHidden(QStringLiteral("no_such_feature"), true);
    setHidden(QStringLiteral("battle"), true);
    setHidden(QStringLiteral("review"), true);
    EXPECT_EQ(hidden(),
              (QStringList{QStringLiteral("no_such_feature"), QStringLiteral("battle"), QStringLiteral("review")}));
    setHidden(QStringLiteral("battle"), false);
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("no_such_feature"), QStringLiteral("review")}));
}

// Showing an id that is not hidden still succeeds and leaves the list as it was. After the last id
// is shown, both the stored list and the manager's report are empty.
TEST_F(FeatureManagerTest, ShowingAnAbsentIdWritesTheSetUnchanged)
{
    setHidden(QStringLiteral("battle"), true);
    setHidden(QStringLiteral("stats"), false);
    EXPECT_EQ(stored(), QStringList{QStringLiteral("battle")});
    setHidden(QStringLiteral("battle"), false);
    setHidden(QStringLiteral("battle"), false);
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_TRUE(hidden().isEmpty());
}

// With the store closed, both calls still return futures rather than throwing; the futures then
// fail. The store is reopened at its earlier path so later tests find it, and the EXPECT checks do
// not abort before that happens.
TEST_F(FeatureManagerTest, FailsWithoutAPreferenceStore)
{
    const QString path = Preferences::instance().path();
    Preferences::close();
    auto read = FeatureManager::instance().hiddenFeatures();
    auto write = FeatureManager::instance().setHidden(QStringLiteral("stats"), true);
    EXPECT_THROW(read.waitForFinished(), std::exception);
    EXPECT_THROW(write.waitForFinished(), std::exception);
    Preferences::open(path);
}
