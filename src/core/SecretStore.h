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
    // Installs the process-wide store (a keychain one by default).
    static void setInstance(std::unique_ptr<SecretStore> store);

    // Reads every secret from the backing store into memory, then moves plain
    // values found under the old preference keys into the store and deletes them.
    virtual QFuture<void> load(Preferences &prefs);

    QString value(const QString &name) const { return m_values.value(name); }
    bool contains(const QString &name) const { return !m_values.value(name).isEmpty(); }
    void setValue(const QString &name, const QString &value);
    void remove(const QString &name);

signals:
    void changed(const QString &name);

protected:
    // Backing store operations; the default keeps everything in memory only.
    virtual QFuture<QString> readBacking(const QString &name);
    virtual void writeBacking(const QString &name, const QString &value);
    virtual void removeBacking(const QString &name);

    QHash<QString, QString> m_values;

private:
    // Secrets set or removed in this run; a keychain answer that arrives
    // later is older than them and is not taken.
    QSet<QString> m_changed;
};

// The system keychain (Secret Service, macOS keychain or the Windows credential
// store). When no keychain answers, the secret stays in memory for this run.
class KeychainSecretStore : public SecretStore
{
    Q_OBJECT
public:
    explicit KeychainSecretStore(const QString &service = QStringLiteral("korvane_words"), QObject *parent = nullptr);

protected:
    QFuture<QString> readBacking(const QString &name) override;
    void writeBacking(const QString &name, const QString &value) override;
    void removeBacking(const QString &name) override;

private:
    void noteUnavailable(const QString &what);

    QString m_service;
    bool m_warned = false;
};
