#pragma once

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>

class Preferences;

// The two secrets of the app: the session token and the learner's own
// vision key. They live in the system keychain, never in the preference file.
namespace SecretKeys {
inline const QString authToken = QStringLiteral("auth_token");
inline const QString deepseekApiKey = QStringLiteral("deepseek_api_key");
} // namespace SecretKeys

// Holds the secrets in memory after load(); writes go through to the backing
// store. Values are never printed.
class SecretStore : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    static SecretStore &instance();
    // Installs the process-wide store (by default a keychain one for the
    // app-support folder in effect when it is first used).
    static void setInstance(std::unique_ptr<SecretStore> store);

    // What a page says instead of "saved" when a secret lives for this run only.
    static QString thisRunOnlyNotice();

    // Reads every secret from the backing store into memory, then moves plain
    // values found under the old preference keys into the store and deletes them.
    virtual QFuture<void> load(Preferences &prefs);

    QString value(const QString &name) const { return m_values.value(name); }
    bool contains(const QString &name) const { return !m_values.value(name).isEmpty(); }
    // Both take effect in memory at once. The future tells, once the backing
    // store has answered, whether the change outlives this run (false: the
    // backing store failed and the value lives in memory for this run only).
    QFuture<bool> setValue(const QString &name, const QString &value);
    QFuture<bool> remove(const QString &name);

    // False while the backing store is failing (its last answer was an
    // error): secrets then last for this run only. True until a failure.
    bool keepsBeyondThisRun() const { return m_keepsBeyondRun; }

signals:
    void changed(const QString &name);
    // keepsBeyondThisRun() changed.
    void keepingChanged();

protected:
    // Backing store operations; the default keeps nothing beyond the process
    // and reports no failure. Writes and removals answer whether they landed.
    virtual QFuture<QString> readBacking(const QString &name);
    virtual QFuture<bool> writeBacking(const QString &name, const QString &value);
    virtual QFuture<bool> removeBacking(const QString &name);

    // Subclasses report each answer of their backing store here.
    void noteBackingAnswered(bool ok);

    QHash<QString, QString> m_values;

private:
    // Secrets set or removed in this run; a keychain answer that arrives
    // later is older than them and is not taken.
    QSet<QString> m_changed;
    bool m_keepsBeyondRun = true;
};

// One keychain: entries found by a service name and a key. The system's is
// QtKeychain's; tests put an in-memory one in its place.
class KeychainBackend
{
public:
    struct Answer
    {
        // False when the keychain could not be asked or failed; a missing
        // entry is no failure.
        bool ok = true;
        // Reads only: the stored text, empty when there is none.
        QString value;
        // Why it failed (never holds a secret).
        QString error;
    };

    virtual ~KeychainBackend() = default;
    virtual QFuture<Answer> read(const QString &service, const QString &key) = 0;
    virtual QFuture<Answer> write(const QString &service, const QString &key, const QString &value) = 0;
    virtual QFuture<Answer> remove(const QString &service, const QString &key) = 0;

    // The system keychain (Secret Service, macOS keychain or the Windows
    // credential store) through QtKeychain.
    static std::shared_ptr<KeychainBackend> system();
};

// The secrets of one profile in a keychain. When no keychain answers, the
// secret stays in memory for this run.
class KeychainSecretStore : public SecretStore
{
    Q_OBJECT
public:
    // The entry of the user's own folder: existing installations keep it.
    static inline const QString defaultService = QStringLiteral("korvane_words");

    // The keychain service of the profile kept in `appSupportDir`: the user's
    // own app-support folder keeps `defaultService`; any other folder (a
    // --profile one) gets an entry of its own named after its path, so two
    // profiles never share a session or a key.
    static QString serviceFor(const QString &appSupportDir);

    // The secrets of the profile in AppPaths::appSupportDir(), in the system keychain.
    explicit KeychainSecretStore(QObject *parent = nullptr);
    KeychainSecretStore(std::shared_ptr<KeychainBackend> backend, const QString &service, QObject *parent = nullptr);

    QString service() const { return m_service; }

protected:
    QFuture<QString> readBacking(const QString &name) override;
    QFuture<bool> writeBacking(const QString &name, const QString &value) override;
    QFuture<bool> removeBacking(const QString &name) override;

private:
    void noteAnswer(const KeychainBackend::Answer &answer, const char *what);

    std::shared_ptr<KeychainBackend> m_backend;
    QString m_service;
    bool m_warned = false;
};
