#include "core/Preferences.h"
#include "core/SecretStore.h"
#include "support/TestEnv.h"

#include <QHash>
#include <QPromise>
#include <QSettings>

#include <memory>

using SecretStoreTest = EnvTest;

TEST_F(SecretStoreTest, PlainValueUnderOldKeyMovesIntoStore)
{
    const QString path = Preferences::instance().path();
    {
        QSettings raw(path, QSettings::IniFormat);
        raw.setValue(QStringLiteral("auth_token"), QStringLiteral("tok-123"));
    }
    Preferences::open(path);
    SecretStore store;
    await(store.load(Preferences::instance()));
    EXPECT_EQ(store.value(SecretKeys::authToken), QStringLiteral("tok-123"));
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
    store.setValue(SecretKeys::deepseekApiKey, QStringLiteral("sk-1"));
    EXPECT_TRUE(store.contains(SecretKeys::deepseekApiKey));
    store.setValue(SecretKeys::deepseekApiKey, QString());
    EXPECT_FALSE(store.contains(SecretKeys::deepseekApiKey));
    EXPECT_EQ(changes, 2);
}

namespace {

// A keychain whose reads answer only when the test says so.
class SlowKeychain : public SecretStore
{
public:
    void answer(const QString &name, const QString &value)
    {
        const auto read = m_reads.take(name);
        ASSERT_TRUE(read);
        read->addResult(value);
        read->finish();
    }

protected:
    QFuture<QString> readBacking(const QString &name) override
    {
        auto read = std::make_shared<QPromise<QString>>();
        read->start();
        m_reads.insert(name, read);
        return read->future();
    }

private:
    QHash<QString, std::shared_ptr<QPromise<QString>>> m_reads;
};

} // namespace

TEST_F(SecretStoreTest, LateKeychainAnswerDoesNotUndoChangesMadeMeanwhile)
{
    SlowKeychain store;
    const QFuture<void> loaded = store.load(Preferences::instance());
    // Signed in with a fresh token and cleared the key before the keychain answered.
    store.setValue(SecretKeys::authToken, QStringLiteral("fresh"));
    store.remove(SecretKeys::deepseekApiKey);
    store.answer(SecretKeys::authToken, QStringLiteral("stale"));
    store.answer(SecretKeys::deepseekApiKey, QStringLiteral("sk-old"));
    await(loaded);
    EXPECT_EQ(store.value(SecretKeys::authToken), QStringLiteral("fresh"));
    EXPECT_FALSE(store.contains(SecretKeys::deepseekApiKey));
}

TEST_F(SecretStoreTest, KeychainValuesAreTakenWhenNothingChanged)
{
    SlowKeychain store;
    const QFuture<void> loaded = store.load(Preferences::instance());
    store.answer(SecretKeys::authToken, QStringLiteral("tok"));
    store.answer(SecretKeys::deepseekApiKey, QString());
    await(loaded);
    EXPECT_EQ(store.value(SecretKeys::authToken), QStringLiteral("tok"));
    EXPECT_FALSE(store.contains(SecretKeys::deepseekApiKey));
}
