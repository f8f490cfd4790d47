/*
 * Tests for SecretStore and KeychainSecretStore. The first group checks three behaviours of
 * SecretStore. A value left in the settings file under an old plain key is moved into the store.
 * `changed` fires only when a value really changes. Keychain reads that answer after a local edit
 * do not override that edit. The second group runs KeychainSecretStore against a shared in-memory
 * keychain. It checks that each profile folder maps to its own keychain service, that the user's
 * own folder keeps the default one, and that a failing keychain is reported as keeping values for
 * this run only. Every store's `load` must finish before its values are read, which `storeFor`
 * does by awaiting it.
 */
#include "core/AppPaths.h"
#include "core/Preferences.h"
#include "core/SecretStore.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QPromise>
#include <QSettings>

#include <memory>

using SecretStoreTest = EnvTest;

TEST_F(SecretStoreTest, PlainValueUnderOldKeyMovesIntoStore)
{
    // The raw INI write below targets the same file the Preferences singleton reads, so reopening
    // it at `Preferences::open` picks up the old key.
    const QString path = Preferences::instance().path();
    {
        // The inner scope destroys this QSettings, which writes its pending change to disk before
        // Preferences reopens the file.
        QSettings raw(path, QSettings::IniFormat);
        raw.setValue(QStringLiteral("auth_token"), QStringLiteral("tok-123"));
    }
    Preferences::open(path);
    SecretStore store;
    await(store.load(Preferences::instance()));
    // After load, the token lives in the store, and the old key is gone both from the in-memory
    // preferences and, as the fresh QSettings below shows, from the file itself.
    EXPECT_EQ(store.value(SecretKeys::authToken), QStringLiteral("tok-123"));
    EXPECT_FALSE(Preferences::instance().contains(QStringLiteral("auth_token")));
    QSettings raw(path, QSettings::IniFormat);
    EXPECT_FALSE(raw.contains(QStringLiteral("auth_token")));
}

TEST_F(SecretStoreTest, SetAndRemoveNotify)
{
    SecretStore store;
    int changes = 0;
    // Three setValue calls but two expected changes: repeating the same value emits nothing, and
    // setting an empty string counts as a removal that does emit.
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
    // Completes the pending read for `name`. `take` drops it from the map, so answering a name
    // twice, or one that load never asked for, fails the ASSERT.
    void answer(const QString &name, const QString &value)
    {
        const auto read = m_reads.take(name);
        ASSERT_TRUE(read);
        read->addResult(value);
        read->finish();
    }

protected:
    // Hands back an unfinished future and keeps its promise until the test calls `answer`, so load
    // stays pending for as long as the test wants.
    QFuture<QString> readBacking(const QString &name) override
    {
        // QPromise cannot be copied, so it is held through a shared_ptr to be stored in the hash.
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
    // Not awaited yet: load stays pending until both reads are answered, so the edits below happen
    // while it is in flight.
    const QFuture<void> loaded = store.load(Preferences::instance());
    // Signed in with a fresh token and cleared the key before the keychain answered.
    store.setValue(SecretKeys::authToken, QStringLiteral("fresh"));
    store.remove(SecretKeys::deepseekApiKey);
    store.answer(SecretKeys::authToken, QStringLiteral("stale"));
    store.answer(SecretKeys::deepseekApiKey, QStringLiteral("sk-old"));
    // Awaiting only after both answers arrived; the assertions then show that the stale keychain
    // values lost to the edits made meanwhile.
    await(loaded);
    EXPECT_EQ(store.value(SecretKeys::authToken), QStringLiteral("fresh"));
    EXPECT_FALSE(store.contains(SecretKeys::deepseekApiKey));
}

TEST_F(SecretStoreTest, KeychainValuesAreTakenWhenNothingChanged)
{
    SlowKeychain store;
    const QFuture<void> loaded = store.load(Preferences::instance());
    store.answer(SecretKeys::authToken, QStringLiteral("tok"));
    // An empty answer from the keychain leaves the key absent rather than stored as an empty
    // value.
    store.answer(SecretKeys::deepseekApiKey, QString());
    await(loaded);
    EXPECT_EQ(store.value(SecretKeys::authToken), QStringLiteral("tok"));
    EXPECT_FALSE(store.contains(SecretKeys::deepseekApiKey));
}

namespace {

// One keychain in memory, shared by every store a test makes, as the
// system's is by every installation and profile of a user. It can be told to
// fail as a missing or locked keychain does.
class InMemoryKeychain : public KeychainBackend
{
public:
    // A missing entry reads as success with an empty value, since QHash::value returns a
    // default-constructed QString.
    QFuture<Answer> read(const QString &service, const QString &key) override
    {
        // Each of the three operations checks `failing` first, so one flag makes the whole
        // keychain unavailable.
        if (failing)
            return failure();
        return QtFuture::makeReadyFuture(Answer{true, entries.value({service, key}), {}});
    }
    QFuture<Answer> write(const QString &service, const QString &key, const QString &value) override
    {
        if (failing)
            return failure();
        entries.insert({service, key}, value);
        return QtFuture::makeReadyFuture(Answer{});
    }
    QFuture<Answer> remove(const QString &service, const QString &key) override
    {
        if (failing)
            return failure();
        entries.remove({service, key});
        return QtFuture::makeReadyFuture(Answer{});
    }

    // Keyed by the (service, key) pair, so one hash holds separate entries for every profile's
    // service.
    QHash<std::pair<QString, QString>, QString> entries;
    bool failing = false;

private:
    // The failure answer carries `false`, an empty value and an error text, as a real keychain
    // error would.
    static QFuture<Answer> failure()
    {
        return QtFuture::makeReadyFuture(
            Answer{false, {}, QStringLiteral("No such interface org.freedesktop.secrets")});
    }
};

class ProfileSecretsTest : public EnvTest
{
protected:
    // The store start-up makes for a profile kept in `dir`.
    std::unique_ptr<KeychainSecretStore> storeFor(const QString &dir)
    {
        // Each call builds a new store over the same shared keychain and awaits its load, so a
        // later call sees whatever earlier stores wrote for that service.
        auto store = std::make_unique<KeychainSecretStore>(keychain, KeychainSecretStore::serviceFor(dir));
        await(store->load(Preferences::instance()));
        return store;
    }
    QString folder(const QString &name) const { return QDir(env.root()).filePath(name); }

    std::shared_ptr<InMemoryKeychain> keychain = std::make_shared<InMemoryKeychain>();
};

} // namespace

TEST_F(ProfileSecretsTest, TheUsersOwnFolderKeepsTheEntryItHasAlwaysUsed)
{
    // Both the user's own support folder and an empty folder map to the default service name.
    EXPECT_EQ(KeychainSecretStore::serviceFor(AppPaths::userAppSupportDir()), QStringLiteral("korvane_words"));
    EXPECT_EQ(KeychainSecretStore::serviceFor(QString()), QStringLiteral("korvane_words"));
    // An installation signed in before profiles had entries of their own stays signed in.
    keychain->entries.insert({QStringLiteral("korvane_words"), SecretKeys::authToken}, QStringLiteral("old-tok"));
    // The entry was placed under the default service before any store existed, and the store for
    // the user's folder reads it.
    const auto own = storeFor(AppPaths::userAppSupportDir());
    EXPECT_EQ(own->value(SecretKeys::authToken), QStringLiteral("old-tok"));
}

TEST_F(ProfileSecretsTest, EachProfileHasSecretsOfItsOwn)
{
    const auto own = storeFor(AppPaths::userAppSupportDir());
    own->setValue(SecretKeys::authToken, QStringLiteral("tok-own"));
    // Profile folders need not exist; the service is derived from the path alone.
    const auto a = storeFor(folder(QStringLiteral("A")));
    EXPECT_FALSE(a->contains(SecretKeys::authToken)) << "a profile took the user's own session";
    a->setValue(SecretKeys::authToken, QStringLiteral("tok-a"));
    a->setValue(SecretKeys::deepseekApiKey, QStringLiteral("sk-a"));

    // A fresh profile starts signed out and without a key.
    const auto b = storeFor(folder(QStringLiteral("B")));
    EXPECT_FALSE(b->contains(SecretKeys::authToken));
    EXPECT_FALSE(b->contains(SecretKeys::deepseekApiKey));
    // Signing in and out there touches nothing of A or of the user's own.
    b->setValue(SecretKeys::authToken, QStringLiteral("tok-b"));
    b->remove(SecretKeys::authToken);

    // Fresh stores reread the keychain, so these checks show what was actually persisted under
    // each service, not what a store held in memory.
    EXPECT_EQ(storeFor(folder(QStringLiteral("A")))->value(SecretKeys::authToken), QStringLiteral("tok-a"));
    EXPECT_EQ(storeFor(folder(QStringLiteral("A")))->value(SecretKeys::deepseekApiKey), QStringLiteral("sk-a"));
    EXPECT_EQ(storeFor(AppPaths::userAppSupportDir())->value(SecretKeys::authToken), QStringLiteral("tok-own"));
    // B's remove deleted its own token only; A and the user's entries are untouched.
    EXPECT_FALSE(storeFor(folder(QStringLiteral("B")))->contains(SecretKeys::authToken));
}

TEST_F(ProfileSecretsTest, OneFolderIsOneProfileHoweverItIsNamed)
{
    const QString a = folder(QStringLiteral("A"));
    // The folder must exist so the symbolic link below has a target to resolve to.
    ASSERT_TRUE(QDir().mkpath(a));
    ASSERT_TRUE(QFile::link(a, folder(QStringLiteral("link-to-A"))));
    const QString service = KeychainSecretStore::serviceFor(a);
    EXPECT_NE(service, QStringLiteral("korvane_words"));
    // A trailing slash, a `..` detour and a symlink all resolve to the same service, so the name
    // depends on the resolved folder.
    EXPECT_EQ(KeychainSecretStore::serviceFor(a + QStringLiteral("/")), service);
    EXPECT_EQ(KeychainSecretStore::serviceFor(folder(QStringLiteral("B/../A"))), service);
    EXPECT_EQ(KeychainSecretStore::serviceFor(folder(QStringLiteral("link-to-A"))), service);
    // "AA" starts with "A" yet gets a different service, so names are not matched by prefix.
    EXPECT_NE(KeychainSecretStore::serviceFor(folder(QStringLiteral("AA"))), service);
}

TEST_F(ProfileSecretsTest, TheProcessWideStoreBelongsToTheProfileInUse)
{
    // TestEnv points the app-support folder at a folder of its own, as --profile does.
    SecretStore::setInstance(nullptr);
    // After resetting with null, `instance()` constructs a KeychainSecretStore for the current
    // app-support folder.
    auto *store = dynamic_cast<KeychainSecretStore *>(&SecretStore::instance());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->service(), KeychainSecretStore::serviceFor(env.appSupport()));
    EXPECT_NE(store->service(), QStringLiteral("korvane_words"));
    // Puts back a plain SecretStore so later tests do not touch the keychain-backed instance.
    SecretStore::setInstance(std::make_unique<SecretStore>());
}

TEST_F(ProfileSecretsTest, WithoutAKeychainSavesSayTheyLastForThisRunOnly)
{
    keychain->failing = true;
    const auto store = storeFor(folder(QStringLiteral("A")));
    // Known right after load: the failed reads already mark the store as keeping values for this
    // run only.
    EXPECT_FALSE(store->keepsBeyondThisRun());
    QFuture<bool> saved = store->setValue(SecretKeys::deepseekApiKey, QStringLiteral("sk-1"));
    // The returned future resolves to false when the keychain refused the write, while the value
    // stays in memory.
    EXPECT_FALSE(await(saved));
    // Still usable for this run.
    EXPECT_EQ(store->value(SecretKeys::deepseekApiKey), QStringLiteral("sk-1"));

    // A keychain that answers again keeps what is saved from then on.
    keychain->failing = false;
    int turns = 0;
    // `keepingChanged` is counted from here on, so the single expected turn is the switch back to
    // keeping values once a write succeeds.
    QObject::connect(store.get(), &SecretStore::keepingChanged, store.get(), [&] { ++turns; });
    EXPECT_TRUE(await(store->setValue(SecretKeys::deepseekApiKey, QStringLiteral("sk-2"))));
    EXPECT_TRUE(store->keepsBeyondThisRun());
    EXPECT_EQ(turns, 1);
    EXPECT_TRUE(await(store->remove(SecretKeys::deepseekApiKey)));
}

TEST_F(ProfileSecretsTest, AWorkingKeychainKeepsSavesBeyondTheRun)
{
    const auto store = storeFor(folder(QStringLiteral("A")));
    EXPECT_TRUE(store->keepsBeyondThisRun());
    EXPECT_TRUE(await(store->setValue(SecretKeys::authToken, QStringLiteral("tok"))));
    // The write landed in the shared keychain under this store's own service.
    EXPECT_EQ(keychain->entries.value({store->service(), SecretKeys::authToken}), QStringLiteral("tok"));
}
