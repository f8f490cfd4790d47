/*
 * Tests the provider registry. Holders are created on first access and announced once by
 * holderCreated. The app and check-in holders start their own init. The auth holder is seeded from
 * a saved sign-in only when that sign-in has a token. Resuming stores the last active time, and
 * the process-wide registry keeps its first installation until it is uninstalled.
 */
#include "core/Preferences.h"
#include "providers/AppProvider.h"
#include "providers/AuthProvider.h"
#include "providers/BurgerService.h"
#include "providers/CheckinProvider.h"
#include "providers/ProviderRegistry.h"
#include "support/FakeClock.h"
#include "support/TestEnv.h"

#include <QSignalSpy>

using ProviderRegistryTest = EnvTest;
using Holder = ProviderRegistry::Holder;

TEST_F(ProviderRegistryTest, CreatesEachHolderOnItsFirstReadOnly)
{
    ProviderRegistry registry;
    QSignalSpy created(&registry, &ProviderRegistry::holderCreated);
    // Nothing is built when the registry is constructed.
    EXPECT_FALSE(registry.isCreated(Holder::Burger));
    BurgerService &burger = registry.burgerService();
    EXPECT_TRUE(registry.isCreated(Holder::Burger));
    EXPECT_FALSE(registry.isCreated(Holder::App));
    // A second read returns the same object and emits no second signal.
    EXPECT_EQ(&registry.burgerService(), &burger);
    EXPECT_EQ(created.count(), 1);
}

TEST_F(ProviderRegistryTest, AppAndCheckinHoldersInitialiseThemselves)
{
    // Stored before the registry exists, so the app holder reads this value during its own init.
    Preferences::instance().set(PrefKeys::fontFamily, QStringLiteral("LXGWWenKai"));
    ProviderRegistry registry;
    // No test code calls init; the holder becomes initialised on its own after first access.
    EXPECT_TRUE(waitUntil([&] { return registry.appProvider().initialized(); }));
    EXPECT_EQ(registry.appProvider().fontFamily(), QStringLiteral("LXGWWenKai"));
    EXPECT_TRUE(waitUntil([&] { return registry.checkinProvider().initialized(); }));
}

TEST_F(ProviderRegistryTest, AuthHolderIsSeededWithTheSavedSignIn)
{
    SavedSignIn saved;
    saved.token = QStringLiteral("t0k");
    saved.username = QStringLiteral("lan");
    saved.userId = 7;
    ProviderRegistry registry(saved);
    const AuthProvider &auth = registry.authProvider();
    EXPECT_TRUE(auth.isLoggedIn());
    EXPECT_EQ(auth.username(), QStringLiteral("lan"));
    EXPECT_EQ(auth.userId(), 7);
    // The saved sign-in has no phone, so none is reported.
    EXPECT_FALSE(auth.phone().has_value());
}

TEST_F(ProviderRegistryTest, AuthHolderIgnoresTheSavedValuesWithoutAToken)
{
    SavedSignIn saved;
    // With an empty token the saved username is ignored and the user counts as signed out.
    saved.token = QString();
    saved.username = QStringLiteral("lan");
    ProviderRegistry registry(saved);
    EXPECT_FALSE(registry.authProvider().isLoggedIn());
    EXPECT_FALSE(registry.authProvider().username().has_value());
}

TEST_F(ProviderRegistryTest, ResumeStoresTheLastActiveTime)
{
    // The milliseconds of the fake time are expected in the stored text, with no time zone.
    FakeClock clock(QDateTime(QDate(2024, 6, 2), QTime(8, 30, 15, 250)));
    AuthProvider auth;
    await(auth.onAppResumed());
    EXPECT_EQ(Preferences::instance().get(PrefKeys::lastActiveTime), QStringLiteral("2024-06-02T08:30:15.250"));
}

TEST_F(ProviderRegistryTest, ProcessWideRegistryIsInstalledOnce)
{
    SavedSignIn first;
    first.token = QStringLiteral("a");
    ProviderRegistry &installed = ProviderRegistry::install(first);
    SavedSignIn second;
    second.token = QStringLiteral("b");
    // A second install returns the registry already installed and ignores its sign-in, so the
    // token stays "a".
    EXPECT_EQ(&ProviderRegistry::install(second), &installed);
    EXPECT_EQ(ProviderRegistry::instance().authProvider().token(), QStringLiteral("a"));
    ProviderRegistry::uninstall();
    EXPECT_FALSE(ProviderRegistry::isInstalled());
}
