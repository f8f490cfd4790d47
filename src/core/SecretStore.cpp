/*
 * Keeps the app's secrets in memory and mirrors each change into a backing store, which for the
 * process-wide instance is a keychain reached through QtKeychain. load() reads every secret name
 * at once, counts the answers down, and only after the last one moves plain values left in the
 * preferences into the store before finishing its future. setValue() and remove() change memory at
 * once, mark the name in m_changed so a late keychain read cannot overwrite it, and hand back the
 * backing store's answer. Keychain subclasses report each answer through noteBackingAnswered(),
 * which drives keepsBeyondThisRun() and keepingChanged.
 */
#include "core/SecretStore.h"

#include "core/AppPaths.h"
#include "core/Preferences.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QPromise>

#include <qt6keychain/keychain.h>

namespace {
// Built lazily by instance(); setInstance() replaces it and destroys the store held before.
std::unique_ptr<SecretStore> s_store;

const QStringList &allSecretNames()
{
    static const QStringList names{SecretKeys::authToken, SecretKeys::deepseekApiKey};
    return names;
}
} // namespace

SecretStore &SecretStore::instance()
{
    // Built on first call, so its keychain service follows the app-support folder in effect at
    // that moment.
    if (!s_store)
        s_store = std::make_unique<KeychainSecretStore>();
    return *s_store;
}

QString SecretStore::thisRunOnlyNotice()
{
    return QStringLiteral("系统钥匙串不可用：本次运行有效");
}

void SecretStore::setInstance(std::unique_ptr<SecretStore> store)
{
    s_store = std::move(store);
}

QFuture<void> SecretStore::load(Preferences &prefs)
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    // Counts outstanding reads: with the two names it starts at 2, and whichever answer arrives
    // second runs the migration below.
    auto pending = std::make_shared<int>(allSecretNames().size());
    // The keychain may answer late; the preference store may be gone by then.
    const QPointer<Preferences> store(&prefs);
    for (const QString &name : allSecretNames()) {
        // Bound to this object as context, so the continuation does not run if the store is
        // destroyed before the keychain answers.
        readBacking(name).then(this, [this, name, pending, promise, store](const QString &stored) {
            // An empty answer means no entry or a failed read; a name set or removed while load
            // was pending keeps its newer in-memory value.
            if (!stored.isEmpty() && !m_changed.contains(name))
                m_values.insert(name, stored);
            if (--*pending > 0)
                return;
            // A value kept in the clear by an older version moves into the store.
            for (const QString &legacy : allSecretNames()) {
                if (!store || !store->contains(legacy))
                    continue;
                const QString plain = store->rawText(legacy);
                // A value already in the store wins over the plain one; the preference key is
                // removed either way.
                if (!plain.isEmpty() && !contains(legacy) && !m_changed.contains(legacy))
                    setValue(legacy, plain);
                store->remove(legacy);
            }
            promise->finish();
        });
    }
    return promise->future();
}

QFuture<bool> SecretStore::setValue(const QString &name, const QString &value)
{
    // Empty means removal, so m_values never holds an empty string for a name set through here.
    if (value.isEmpty())
        return remove(name);
    m_changed.insert(name);
    // An unchanged value writes nothing and emits nothing; the future reports the last known
    // backing state instead.
    if (m_values.value(name) == value)
        return QtFuture::makeReadyFuture(m_keepsBeyondRun);
    m_values.insert(name, value);
    QFuture<bool> stored = writeBacking(name, value);
    emit changed(name);
    return stored;
}

QFuture<bool> SecretStore::remove(const QString &name)
{
    // Marked even when nothing is held, so a read still pending from load() cannot bring the name
    // back.
    m_changed.insert(name);
    if (!m_values.contains(name))
        return QtFuture::makeReadyFuture(m_keepsBeyondRun);
    m_values.remove(name);
    QFuture<bool> removed = removeBacking(name);
    emit changed(name);
    return removed;
}

void SecretStore::noteBackingAnswered(bool ok)
{
    // Only a change of state emits, so a run of failures signals once.
    if (m_keepsBeyondRun == ok)
        return;
    m_keepsBeyondRun = ok;
    emit keepingChanged();
}

QFuture<QString> SecretStore::readBacking(const QString &)
{
    return QtFuture::makeReadyFuture(QString());
}

QFuture<bool> SecretStore::writeBacking(const QString &, const QString &)
{
    return QtFuture::makeReadyFuture(true);
}

QFuture<bool> SecretStore::removeBacking(const QString &)
{
    return QtFuture::makeReadyFuture(true);
}

namespace {

// QtKeychain's jobs, one per call; each deletes itself once it has answered.
class QtKeychainBackend : public KeychainBackend
{
public:
    QFuture<Answer> read(const QString &service, const QString &key) override
    {
        auto *job = new QKeychain::ReadPasswordJob(service);
        job->setKey(key);
        return run(job, [](QKeychain::Job *finished) {
            auto *read = static_cast<QKeychain::ReadPasswordJob *>(finished);
            Answer answer = answerOf(finished);
            if (answer.ok && read->error() == QKeychain::NoError)
                answer.value = read->textData();
            return answer;
        });
    }

    QFuture<Answer> write(const QString &service, const QString &key, const QString &value) override
    {
        auto *job = new QKeychain::WritePasswordJob(service);
        job->setKey(key);
        job->setTextData(value);
        return run(job, &answerOf);
    }

    QFuture<Answer> remove(const QString &service, const QString &key) override
    {
        auto *job = new QKeychain::DeletePasswordJob(service);
        job->setKey(key);
        return run(job, &answerOf);
    }

private:
    static Answer answerOf(QKeychain::Job *job)
    {
        Answer answer;
        // EntryNotFound counts as success, so reading a missing secret answers ok with an empty
        // value.
        if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound) {
            answer.ok = false;
            answer.error = job->errorString();
        }
        return answer;
    }

    template <typename Read> static QFuture<Answer> run(QKeychain::Job *job, Read read)
    {
        auto promise = std::make_shared<QPromise<Answer>>();
        promise->start();
        job->setAutoDelete(true);
        // The job is the receiver, so the connection goes when the job deletes itself; the promise
        // lives on in the lambda until then.
        QObject::connect(job, &QKeychain::Job::finished, job, [promise, read](QKeychain::Job *finished) {
            promise->addResult(read(finished));
            promise->finish();
        });
        job->start();
        return promise->future();
    }
};

} // namespace

std::shared_ptr<KeychainBackend> KeychainBackend::system()
{
    // One backend object serves every store; it holds no fields, so sharing it across services is
    // harmless.
    static const std::shared_ptr<KeychainBackend> backend = std::make_shared<QtKeychainBackend>();
    return backend;
}

QString KeychainSecretStore::serviceFor(const QString &appSupportDir)
{
    // Resolved, so a link to a folder and the folder itself are one profile.
    const auto canonical = [](const QString &path) {
        // canonicalFilePath() is empty for a path that does not exist; the cleaned absolute path
        // stands in then.
        const QString resolved = QFileInfo(path).canonicalFilePath();
        return QDir::cleanPath(resolved.isEmpty() ? QDir(path).absolutePath() : resolved);
    };
    const QString own = AppPaths::userAppSupportDir();
    // An empty folder, or one resolving to the user's own, keeps the default entry; a profile at
    // /tmp/p gets "korvane_words profile /tmp/p".
    if (appSupportDir.isEmpty() || (!own.isEmpty() && canonical(appSupportDir) == canonical(own)))
        return defaultService;
    return defaultService + QStringLiteral(" profile ") + canonical(appSupportDir);
}

KeychainSecretStore::KeychainSecretStore(QObject *parent)
    : KeychainSecretStore(KeychainBackend::system(), serviceFor(AppPaths::appSupportDir()), parent)
{
}

KeychainSecretStore::KeychainSecretStore(std::shared_ptr<KeychainBackend> backend, const QString &service,
                                         QObject *parent)
    : SecretStore(parent)
    , m_backend(std::move(backend))
    , m_service(service)
{
}

void KeychainSecretStore::noteAnswer(const KeychainBackend::Answer &answer, const char *what)
{
    noteBackingAnswered(answer.ok);
    if (answer.ok) {
        m_warned = false;
        return;
    }
    // Warns once per stretch of failures: any success clears m_warned, so the next failure warns
    // again.
    if (m_warned)
        return;
    m_warned = true;
    qWarning().noquote() << "secrets: no system keychain answered the" << what
                         << "(" + answer.error + "); secrets are kept in memory for this run only";
}

QFuture<QString> KeychainSecretStore::readBacking(const QString &name)
{
    return m_backend->read(m_service, name).then(this, [this](const KeychainBackend::Answer &answer) {
        noteAnswer(answer, "read");
        // A failed read yields an empty string, which load() takes as no stored value.
        return answer.ok ? answer.value : QString();
    });
}

QFuture<bool> KeychainSecretStore::writeBacking(const QString &name, const QString &value)
{
    return m_backend->write(m_service, name, value).then(this, [this](const KeychainBackend::Answer &answer) {
        noteAnswer(answer, "write");
        return answer.ok;
    });
}

QFuture<bool> KeychainSecretStore::removeBacking(const QString &name)
{
    return m_backend->remove(m_service, name).then(this, [this](const KeychainBackend::Answer &answer) {
        noteAnswer(answer, "removal");
        return answer.ok;
    });
}
