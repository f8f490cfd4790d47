#include "core/SecretStore.h"

#include "core/Preferences.h"

#include <QDebug>
#include <QPointer>
#include <QPromise>

#include <qt6keychain/keychain.h>

namespace {
std::unique_ptr<SecretStore> s_store;

const QStringList &allSecretNames()
{
    static const QStringList names{SecretKeys::authToken, SecretKeys::deepseekApiKey};
    return names;
}
} // namespace

SecretStore &SecretStore::instance()
{
    if (!s_store)
        s_store = std::make_unique<KeychainSecretStore>();
    return *s_store;
}

void SecretStore::setInstance(std::unique_ptr<SecretStore> store)
{
    s_store = std::move(store);
}

QFuture<void> SecretStore::load(Preferences &prefs)
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    auto pending = std::make_shared<int>(allSecretNames().size());
    // The keychain may answer late; the preference store may be gone by then.
    const QPointer<Preferences> store(&prefs);
    for (const QString &name : allSecretNames()) {
        readBacking(name).then(this, [this, name, pending, promise, store](const QString &stored) {
            if (!stored.isEmpty() && !m_changed.contains(name))
                m_values.insert(name, stored);
            if (--*pending > 0)
                return;
            // A value kept in the clear by an older version moves into the store.
            for (const QString &legacy : allSecretNames()) {
                if (!store || !store->contains(legacy))
                    continue;
                const QString plain = store->rawText(legacy);
                if (!plain.isEmpty() && !contains(legacy) && !m_changed.contains(legacy))
                    setValue(legacy, plain);
                store->remove(legacy);
            }
            promise->finish();
        });
    }
    return promise->future();
}

void SecretStore::setValue(const QString &name, const QString &value)
{
    if (value.isEmpty()) {
        remove(name);
        return;
    }
    m_changed.insert(name);
    if (m_values.value(name) == value)
        return;
    m_values.insert(name, value);
    writeBacking(name, value);
    emit changed(name);
}

void SecretStore::remove(const QString &name)
{
    m_changed.insert(name);
    if (!m_values.contains(name))
        return;
    m_values.remove(name);
    removeBacking(name);
    emit changed(name);
}

QFuture<QString> SecretStore::readBacking(const QString &)
{
    return QtFuture::makeReadyFuture(QString());
}

void SecretStore::writeBacking(const QString &, const QString &)
{
}

void SecretStore::removeBacking(const QString &)
{
}

KeychainSecretStore::KeychainSecretStore(const QString &service, QObject *parent)
    : SecretStore(parent)
    , m_service(service)
{
}

void KeychainSecretStore::noteUnavailable(const QString &what)
{
    if (m_warned)
        return;
    m_warned = true;
    qWarning().noquote() << "secrets: no system keychain answered (" + what
            + "); secrets are kept in memory for this run only";
}

QFuture<QString> KeychainSecretStore::readBacking(const QString &name)
{
    auto promise = std::make_shared<QPromise<QString>>();
    promise->start();
    auto *job = new QKeychain::ReadPasswordJob(m_service, this);
    job->setAutoDelete(true);
    job->setKey(name);
    connect(job, &QKeychain::Job::finished, this, [this, promise](QKeychain::Job *finished) {
        auto *read = static_cast<QKeychain::ReadPasswordJob *>(finished);
        if (read->error() != QKeychain::NoError && read->error() != QKeychain::EntryNotFound)
            noteUnavailable(read->errorString());
        promise->addResult(read->error() == QKeychain::NoError ? read->textData() : QString());
        promise->finish();
    });
    job->start();
    return promise->future();
}

void KeychainSecretStore::writeBacking(const QString &name, const QString &value)
{
    auto *job = new QKeychain::WritePasswordJob(m_service, this);
    job->setAutoDelete(true);
    job->setKey(name);
    job->setTextData(value);
    connect(job, &QKeychain::Job::finished, this, [this](QKeychain::Job *finished) {
        if (finished->error() != QKeychain::NoError)
            noteUnavailable(finished->errorString());
    });
    job->start();
}

void KeychainSecretStore::removeBacking(const QString &name)
{
    auto *job = new QKeychain::DeletePasswordJob(m_service, this);
    job->setAutoDelete(true);
    job->setKey(name);
    connect(job, &QKeychain::Job::finished, this, [this](QKeychain::Job *finished) {
        if (finished->error() != QKeychain::NoError && finished->error() != QKeychain::EntryNotFound)
            noteUnavailable(finished->errorString());
    });
    job->start();
}
