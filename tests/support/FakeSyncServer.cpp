/*
 * Answers the sync upload and download routes on a FakeBackend from one stored copy per kind. An
 * upload passes through store(), which hands each entry of the five entry kinds to put(); put()
 * looks the entry up by identity() and asks storedWins() whether the old copy stays. The counters
 * and achievements objects are replaced whole whenever an upload carries them. A download rebuilds
 * every kind through kind(), keyed again by the wire key that was stored. When a clock is set,
 * both routes add a Date header through dated().
 */
#include "support/FakeSyncServer.h"

#include <QJsonArray>
#include <QLocale>

namespace {

// The two kinds kept as whole objects, and the five kinds kept entry by entry. identity() refers
// to entryKinds by position (0, 1 and 3), so the order of that list matters.
const QString statsCounters = QStringLiteral("stats_counters");
const QString achievements = QStringLiteral("achievements");
const QStringList entryKinds = {QStringLiteral("word_progress"), QStringLiteral("review_items"),
                                QStringLiteral("daily_stats"), QStringLiteral("long_sentences"),
                                QStringLiteral("checkins")};

} // namespace

FakeSyncServer::FakeSyncServer(FakeBackend &backend)
    : m_backend(backend)
{
    install();
}

void FakeSyncServer::install()
{
    m_backend.on(QByteArrayLiteral("POST"), QStringLiteral("/api/sync/upload"), [this](const FakeRequest &request) {
        const QJsonValue body = request.json();
        // A body that is not an object gets a 400 reply and is neither stored nor counted as an
        // upload.
        if (!body.isObject())
            return dated(FakeReply::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("bad upload")}}, 400));
        store(body.toObject());
        return dated(FakeReply::json(QJsonObject{{QStringLiteral("success"), true}}));
    });
    m_backend.on(QByteArrayLiteral("GET"), QStringLiteral("/api/sync/download"), [this](const FakeRequest &) {
        // Every download request is counted, even when nothing is stored.
        ++m_downloads;
        return dated(FakeReply::json(downloadBody()));
    });
}

FakeReply FakeSyncServer::dated(FakeReply reply) const
{
    if (!m_now)
        return reply;
    // The C locale keeps the day and month names in English, as an HTTP Date header needs, and the
    // time is converted to UTC first.
    const QString date = QLocale::c().toString(m_now().toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
    return reply.withHeader(QByteArrayLiteral("Date"), date.toLatin1());
}

bool FakeSyncServer::storedWins(const QJsonObject &stored, const QJsonObject &incoming) const
{
    const QJsonValue storedMt = stored.value(QStringLiteral("mt"));
    const QJsonValue incomingMt = incoming.value(QStringLiteral("mt"));
    // A stored entry without a numeric "mt" always gives way. A stored entry with one keeps its
    // place against an incoming entry without one, or one with a smaller "mt".
    if (!storedMt.isDouble())
        return false;
    if (!incomingMt.isDouble() || storedMt.toDouble() > incomingMt.toDouble())
        return true;
    // On equal times the stored entry stays only under keepFirst. For example, stored mt 5 and
    // incoming mt 5 under keepLast gives false, so the upload replaces it.
    return m_tieRule == TieRule::keepFirst && storedMt.toDouble() == incomingMt.toDouble();
}

QString FakeSyncServer::identity(const QString &serverKey, const QString &key, const QJsonObject &entry)
{
    const QString text = entry.value(QStringLiteral("w")).toString();
    // For word_progress and review_items with a non-empty "w", the identity is the word, a newline
    // and "b". Two different wire keys for the same word and book then fall on one entry.
    if ((serverKey == entryKinds.at(0) || serverKey == entryKinds.at(1)) && !text.isEmpty())
        return text + u'\n' + entry.value(QStringLiteral("b")).toString();
    const QString sentence = entry.value(QStringLiteral("s")).toString();
    // long_sentences entries are matched by their non-empty "s" text. Anything else falls back to
    // its wire key.
    if (serverKey == entryKinds.at(3) && !sentence.isEmpty())
        return sentence;
    return key;
}

void FakeSyncServer::store(const QJsonObject &uploadBody)
{
    ++m_uploads;
    // The body is recorded before any of it is read, so lastUpload() also holds kinds this class
    // ignores.
    m_lastUpload = uploadBody;
    const QJsonObject data = uploadBody.value(QStringLiteral("data")).toObject();
    for (const QString &kindKey : entryKinds) {
        const QJsonObject kind = data.value(kindKey).toObject();
        for (auto it = kind.begin(); it != kind.end(); ++it)
            put(kindKey, it.key(), it.value().toObject());
    }
    // When an upload leaves the counters or achievements out, the stored objects stay as they
    // were.
    if (data.contains(statsCounters))
        m_counters = data.value(statsCounters).toObject();
    if (data.contains(achievements))
        m_achievements = data.value(achievements).toObject();
}

void FakeSyncServer::put(const QString &serverKey, const QString &key, const QJsonObject &entry)
{
    // operator[] creates the kind's map on first use.
    QMap<QString, Stored> &kind = m_entries[serverKey];
    const QString id = identity(serverKey, key, entry);
    const auto stored = kind.constFind(id);
    if (stored != kind.constEnd() && storedWins(stored->entry, entry))
        return;
    // The insert replaces the wire key as well, so the latest winner's key is the one sent back.
    kind.insert(id, {key, entry});
}

void FakeSyncServer::putKind(const QString &serverKey, const QJsonObject &value)
{
    if (serverKey == statsCounters) {
        m_counters = value;
    } else if (serverKey == achievements) {
        m_achievements = value;
    } else {
        // Clears the old entries first. Entries inside `value` still go through put(), so two of
        // them with one identity collapse into one.
        m_entries.remove(serverKey);
        for (auto it = value.begin(); it != value.end(); ++it)
            put(serverKey, it.key(), it.value().toObject());
    }
}

QJsonObject FakeSyncServer::kind(const QString &serverKey) const
{
    if (serverKey == statsCounters)
        return m_counters;
    if (serverKey == achievements)
        return m_achievements;
    QJsonObject out;
    // Entries are re-keyed by wire key. If two identities share a wire key, the one later in
    // identity order overwrites the other.
    for (const Stored &stored : m_entries.value(serverKey))
        out.insert(stored.wireKey, stored.entry);
    return out;
}

QJsonObject FakeSyncServer::downloadBody() const
{
    QJsonObject data;
    for (const QString &kindKey : entryKinds)
        data.insert(kindKey, kind(kindKey));
    // Every download carries all seven keys, as empty objects when nothing is stored.
    data.insert(statsCounters, m_counters);
    data.insert(achievements, m_achievements);
    return QJsonObject{{QStringLiteral("data"), data}};
}
