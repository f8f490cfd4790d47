#pragma once

#include "services/ApiConfig.h"
#include "services/SyncService.h"
#include "support/FakeBackend.h"
#include "support/FakeClock.h"
#include "support/FakeSyncServer.h"
#include "support/TestDatabase.h"

#include <QJsonDocument>
#include <QList>
#include <QTimeZone>

#include <memory>

// A fresh store, a fake clock at 2024-05-01 10:00 UTC, a fake backend with
// the sync server on it (its replies dated by the same clock) and a
// signed-in sync service of the test's own that records its status events.
class SyncFixture : public DatabaseTest
{
public:
    static constexpr qint64 startMs = 1714557600000;
    inline static const QString token = QStringLiteral("tok-secret-123");

    void SetUp() override
    {
        DatabaseTest::SetUp();
        ApiConfig::setBaseUrlOverride(backend.baseUrl());
        // The server's replies carry its clock, as a real server's must; it
        // reads the same time as this installation's.
        server.setClock([this] { return clock.now(); });
        service = std::make_unique<SyncService>();
        service->setToken(token);
        service->setUploadDelay(std::chrono::milliseconds(30));
        QObject::connect(service.get(), &SyncService::statusChanged, service.get(),
                         [this](SyncStatus status) { statuses.append(status); });
    }
    void TearDown() override
    {
        service.reset();
        ApiConfig::setBaseUrlOverride({});
    }

    // A sync of a large reply (tens of megabytes, thousands of rows) is
    // legitimately slow on a busy machine: the guard only catches a sync
    // that never ends.
    static constexpr int syncGuardMs = 120000;

    void sync() { await(service->syncAll(), syncGuardMs); }
    void download() { await(service->downloadAll(), syncGuardMs); }
    // Answers the next downloads with `body`.
    void serveDownload(const QJsonObject &body)
    {
        backend.on("GET", QStringLiteral("/api/sync/download"), FakeReply::json(body));
    }

    static QJsonObject dataWith(const QString &kind, const QJsonValue &value)
    {
        return QJsonObject{{QStringLiteral("data"), QJsonObject{{kind, value}}}};
    }

    FakeClock clock{QDateTime(QDate(2024, 5, 1), QTime(10, 0), QTimeZone::utc())};
    FakeBackend backend;
    FakeSyncServer server{backend};
    std::unique_ptr<SyncService> service;
    QList<SyncStatus> statuses;
};
