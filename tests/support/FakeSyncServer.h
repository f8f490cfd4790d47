#pragma once

#include "support/FakeBackend.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>

// The sync half of the backend, on a FakeBackend: keeps one copy of every
// uploaded kind and answers downloads from it. An uploaded entry replaces the
// stored one unless the stored one has a newer "mt" (an entry without "mt"
// counts as older than any with one); on equal times the tie rule decides
// (the later upload by default); word progress and review entries are
// kept by word text and book when they carry them, since ids differ between
// installations. "stats_counters" and "achievements" are kept as uploaded.
// A test reads and writes the copy as another installation would.
class FakeSyncServer
{
public:
    // Which of two entries with the same "mt" the copy keeps.
    enum class TieRule { keepLast, keepFirst };

    explicit FakeSyncServer(FakeBackend &backend);

    void setTieRule(TieRule rule) { m_tieRule = rule; }
    // When set, both routes answer with a Date header read from `now`, as a
    // real server's clock; without it they send none.
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }

    // (Re)installs the two routes, so they win over routes a test added.
    void install();

    // The download reply {"data": {...}} built from the copy.
    QJsonObject downloadBody() const;
    // The copy of one kind as a download would carry it (entry key to entry).
    QJsonObject kind(const QString &serverKey) const;
    // Stores `entry` under `key` as an upload of another installation would.
    void put(const QString &serverKey, const QString &key, const QJsonObject &entry);
    // Replaces a whole kind (the counters and achievements objects, say).
    void putKind(const QString &serverKey, const QJsonObject &value);

    int uploadCount() const { return m_uploads; }
    int downloadCount() const { return m_downloads; }
    // The body of the latest upload; empty before the first.
    QJsonObject lastUpload() const { return m_lastUpload; }

    // Stores an upload body as the upload route does.
    void store(const QJsonObject &uploadBody);

private:
    struct Stored
    {
        QString wireKey;
        QJsonObject entry;
    };
    static QString identity(const QString &serverKey, const QString &key, const QJsonObject &entry);
    bool storedWins(const QJsonObject &stored, const QJsonObject &incoming) const;
    FakeReply dated(FakeReply reply) const;

    FakeBackend &m_backend;
    // Per kind: identity -> entry.
    QMap<QString, QMap<QString, Stored>> m_entries;
    QJsonObject m_counters;
    QJsonObject m_achievements;
    int m_uploads = 0;
    int m_downloads = 0;
    QJsonObject m_lastUpload;
    TieRule m_tieRule = TieRule::keepLast;
    std::function<QDateTime()> m_now;
};
