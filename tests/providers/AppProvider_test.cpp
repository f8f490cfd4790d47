/*
 * These tests cover AppProvider, which holds the current tab, the theme mode, a dark-logo flag and
 * a font family. Each test runs in a fresh test environment. Tests seed Preferences where a stored
 * value matters and await init() before reading stored state. Tab indexes clamp into 0..3, and a
 * change signal is sent only when the clamped value differs. Theme mode cycles in memory only,
 * while the dark logo and the font family go through Preferences and survive into a new provider.
 */
#include "core/Preferences.h"
#include "providers/AppProvider.h"
#include "support/ParamName.h"
#include "support/TestEnv.h"

#include <QSignalSpy>

using AppProviderTest = EnvTest;

TEST_F(AppProviderTest, StartsWithDefaultsOnAnEmptyStore)
{
    AppProvider provider;
    await(provider.init());
    EXPECT_TRUE(provider.initialized());
    EXPECT_EQ(provider.currentTabIndex(), 0);
    EXPECT_EQ(provider.themeMode(), AppThemeMode::Light);
    EXPECT_FALSE(provider.useDarkLogo());
    EXPECT_EQ(provider.fontFamily(), QStringLiteral("system"));
}

struct TabCase
{
    const char *name;
    int requested;
    int expected;
};

class AppProviderTabTest : public ::testing::TestWithParam<TabCase>
{
protected:
    TestEnv env;
};

TEST_P(AppProviderTabTest, ClampsToTheFourTabs)
{
    AppProvider provider;
    // The setter is called without init(), so clamping holds even before stored state is read; for
    // example, 7 becomes 3 and -1 becomes 0.
    provider.setCurrentTabIndex(GetParam().requested);
    EXPECT_EQ(provider.currentTabIndex(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Indexes, AppProviderTabTest,
                         ::testing::Values(TabCase{"PastTheLast", 7, 3}, TabCase{"Negative", -1, 0},
                                           TabCase{"Middle", 2, 2}, TabCase{"Last", 3, 3}, TabCase{"First", 0, 0}),
                         ParamName());

TEST_F(AppProviderTest, ThemeCyclesLightDarkSystemLight)
{
    AppProvider provider;
    QSignalSpy spy(&provider, &AppProvider::themeModeChanged);
    provider.toggleTheme();
    EXPECT_EQ(provider.themeMode(), AppThemeMode::Dark);
    provider.toggleTheme();
    EXPECT_EQ(provider.themeMode(), AppThemeMode::System);
    provider.toggleTheme();
    EXPECT_EQ(provider.themeMode(), AppThemeMode::Light);
    EXPECT_EQ(spy.count(), 3);
    // The mode is not stored: a new holder (a restart) starts light again.
    provider.toggleTheme();
    AppProvider restarted;
    await(restarted.init());
    EXPECT_EQ(restarted.themeMode(), AppThemeMode::Light);
}

TEST_F(AppProviderTest, ThemeModeMapsToBrightness)
{
    // Only System follows the second flag; Light and Dark ignore it.
    EXPECT_FALSE(themeModeIsDark(AppThemeMode::Light, true));
    EXPECT_TRUE(themeModeIsDark(AppThemeMode::Dark, false));
    EXPECT_TRUE(themeModeIsDark(AppThemeMode::System, true));
    EXPECT_FALSE(themeModeIsDark(AppThemeMode::System, false));
}

struct FontCase
{
    const char *stored;
    const char *expected;
};

class AppProviderFontTest : public ::testing::TestWithParam<FontCase>
{
protected:
    TestEnv env;
};

TEST_P(AppProviderFontTest, ReadsTheStoredFamily)
{
    // The value is stored before the provider exists, so init() reads it; NotoSansSC is expected
    // back as system, while any other name, even an unknown one, is expected unchanged.
    Preferences::instance().set(PrefKeys::fontFamily, QString::fromUtf8(GetParam().stored));
    AppProvider provider;
    await(provider.init());
    EXPECT_EQ(provider.fontFamily(), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Families, AppProviderFontTest,
                         ::testing::Values(FontCase{"NotoSansSC", "system"}, FontCase{"LXGWWenKai", "LXGWWenKai"},
                                           FontCase{"NoSuchFamily", "NoSuchFamily"}, FontCase{"system", "system"}),
                         [](const ::testing::TestParamInfo<FontCase> &info) { return std::string(info.param.stored); });

TEST_F(AppProviderTest, DarkLogoAndFontAreStoredAndReadBack)
{
    {
        AppProvider provider;
        await(provider.init());
        QSignalSpy logoSpy(&provider, &AppProvider::useDarkLogoChanged);
        provider.toggleDarkLogo();
        provider.setFontFamily(QStringLiteral("LXGWWenKai"));
        EXPECT_TRUE(provider.useDarkLogo());
        EXPECT_EQ(logoSpy.count(), 1);
    }
    EXPECT_TRUE(Preferences::instance().get(PrefKeys::useDarkLogo));
    AppProvider again;
    await(again.init());
    EXPECT_TRUE(again.useDarkLogo());
    EXPECT_EQ(again.fontFamily(), QStringLiteral("LXGWWenKai"));
}

TEST_F(AppProviderTest, InitRunsOnceAndOverwritesEarlierToggles)
{
    Preferences::instance().set(PrefKeys::useDarkLogo, true);
    AppProvider provider;
    QSignalSpy initSpy(&provider, &AppProvider::initializedChanged);
    await(provider.init());
    EXPECT_TRUE(provider.useDarkLogo());
    // The store changes after the first init(), yet a second init() must keep the loaded value and
    // leave initializedChanged at one emission, so later calls do not reread.
    Preferences::instance().set(PrefKeys::useDarkLogo, false);
    await(provider.init());
    EXPECT_TRUE(provider.useDarkLogo());
    EXPECT_EQ(initSpy.count(), 1);
}

TEST_F(AppProviderTest, UnchangedTabEmitsNothing)
{
    AppProvider provider;
    QSignalSpy spy(&provider, &AppProvider::currentTabIndexChanged);
    // Index 0 equals the start value and -5 clamps to 0, so neither emits; 9 clamps to 3, and the
    // signal carries 3.
    provider.setCurrentTabIndex(0);
    provider.setCurrentTabIndex(-5);
    EXPECT_EQ(spy.count(), 0);
    provider.setCurrentTabIndex(9);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 3);
}
