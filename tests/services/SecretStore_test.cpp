/*
 * Tests that the secret store moves a plain token out of the settings file and that it signals
 * only real changes.
 */
#include "services/Preferences.h"
#include "services/SecretStore.h"
#include "support/TestEnv.h"

#include <QSettings>

using SecretStoreTest = EnvTest;

TEST_F(SecretStoreTest, PlainValueUnderOldKeyMovesIntoStore)
{
    const QString path = Preferences::instance().path();
    {
        // Scoped so that QSettings writes the file before Preferences reopens it.
        QSettings raw(path, QSettings::IniFormat);
        raw.setValue(QStringLiteral("auth_token"), QStringLiteral("tok-123"));
    }
    Preferences::open(path);
    SecretStore store;
    await(store.load(Preferences::instance()));
    EXPECT_EQ(store.value(SecretKeys::authToken), QStringLiteral("tok-123"));
    // After the move, the old key is gone both from the open preferences and from the file on
    // disk.
    EXPECT_FALSE(Preferences::instance().contains(QStringLiteral("auth_token")));
    QSettings raw(path, QSettings::IniFormat);
    EXPECT_FALSE(raw.contains(QStringLiteral("auth_token")));
}

TEST_F(SecretStoreTest, SetAndRemoveNotify)
{
    SecretStore store;
    int changes = 0;
    QObject::connect(&store, &SecretStore::changed, &store, [&] { ++changes; });
    store.setValue(SecretKeys::deepseekApiKey, QStringLiteral("sk-1"));
    // Setting the same value again does not signal. Setting an empty value removes the key and
    // signals, so there are two changes in all.
    store.setValue(SecretKeys::deepseekApiKey, QStringLiteral("sk-1"));
    EXPECT_TRUE(store.contains(SecretKeys::deepseekApiKey));
    store.setValue(SecretKeys::deepseekApiKey, QString());
    EXPECT_FALSE(store.contains(SecretKeys::deepseekApiKey));
    EXPECT_EQ(changes, 2);
}
