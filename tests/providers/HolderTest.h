#pragma once

#include "core/SecretStore.h"
#include "models/Word.h"
#include "services/SyncService.h"
#include "support/TestDatabase.h"

#include <QStringList>

#include <initializer_list>
#include <memory>

// A fresh database and an in-memory secret store for the state holders; a sync
// upload a test scheduled is dropped afterwards.
class HolderTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        SecretStore::setInstance(std::make_unique<SecretStore>());
    }
    void TearDown() override
    {
        SyncService::instance().cancelPendingUpload();
        SecretStore::setInstance(std::make_unique<SecretStore>());
    }
};

// The texts of `words`, in order.
inline QStringList textsOf(const QList<Word> &words)
{
    QStringList texts;
    for (const Word &word : words)
        texts.append(word.word);
    return texts;
}

inline QStringList texts(std::initializer_list<const char *> names)
{
    QStringList list;
    for (const char *name : names)
        list.append(QString::fromUtf8(name));
    return list;
}
