#include "services/SyncPayload.h"

#include "core/Clock.h"
#include "data/Database.h"
#include "models/Achievement.h"
#include "models/Schema.h"
#include "services/HttpClient.h"
#include "utils/OrderedJsonWriter.h"

#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace W = Schema::Word;
namespace R = Schema::ReviewItem;
namespace D = Schema::DailyStats;
namespace L = Schema::LongSentence;
namespace C = Schema::Checkin;

SyncShapeError::SyncShapeError(const QString &message)
    : m_message(message)
    , m_what(QByteArrayLiteral("SyncShapeError: ") + message.toUtf8())
{
}

namespace {

// ----- writing -----

bool isSet(const QVariant &value)
{
    return value.isValid() && !value.isNull();
}

qint64 integerOr(const QVariant &value, qint64 fallback)
{
    return isSet(value) ? value.toLongLong() : fallback;
}

bool flag(const QVariant &value)
{
    return isSet(value) && value.toLongLong() == 1;
}

// The payload key of each field group's change time and its column.
const QList<std::pair<QString, QString>> &wordFieldTimes()
{
    static const QList<std::pair<QString, QString>> times{
        {QStringLiteral("ib_mt"), W::wordBookModifiedAt},
        {QStringLiteral("ir_mt"), W::rememberedModifiedAt},
        {QStringLiteral("im_mt"), W::masteredModifiedAt},
        {QStringLiteral("lr_mt"), W::reviewModifiedAt},
    };
    return times;
}

// Rows between two looks at the close: a body of 20,000 words takes a
// while on a busy machine, and the exit waits for the pool that writes it.
constexpr int rowsBetweenCloseChecks = 256;

void writeWords(OrderedJsonWriter &w, const Rows &rows, const QSet<std::pair<QString, qint64>> &heldBack)
{
    w.beginObject();
    int written = 0;
    for (const Row &row : rows) {
        if (++written % rowsBetweenCloseChecks == 0)
            Database::throwWhenAbandoning();
        if (heldBack.contains({W::table, row.value(W::id).toLongLong()}))
            continue;
        w.key(QString::number(row.value(W::id).toLongLong())).beginObject();
        w.field(u"ib", flag(row.value(W::isInWordbook)));
        w.field(u"ir", flag(row.value(W::isRemembered)));
        w.field(u"im", flag(row.value(W::isMastered)));
        w.field(u"lr", integerOr(row.value(W::lastReviewedAt), 0));
        w.field(u"rv", integerOr(row.value(W::reviewCount), 0));
        w.field(u"ml", integerOr(row.value(W::memoryLevel), 0));
        if (isSet(row.value(W::modifiedAt)))
            w.field(u"mt", row.value(W::modifiedAt).toLongLong());
        // Extra keys: a release that does not know them merges by "mt". A
        // group whose time is "mt" goes without one (the reader falls back).
        for (const auto &[key, column] : wordFieldTimes()) {
            if (!isSet(row.value(column)))
                continue;
            const qint64 time = row.value(column).toLongLong();
            if (!isSet(row.value(W::modifiedAt)) || time != row.value(W::modifiedAt).toLongLong())
                w.field(key, time);
        }
        w.field(u"w", row.value(W::word).toString());
        w.field(u"b", row.value(W::bookId).toString());
        w.endObject();
    }
    w.endObject();
}

void writeReviewItems(OrderedJsonWriter &w, const Rows &rows, const QSet<std::pair<QString, qint64>> &heldBack)
{
    w.beginObject();
    int written = 0;
    for (const Row &row : rows) {
        if (++written % rowsBetweenCloseChecks == 0)
            Database::throwWhenAbandoning();
        if (heldBack.contains({R::table, row.value(R::id).toLongLong()}))
            continue;
        w.key(QString(QStringLiteral("word_") + QString::number(row.value(R::wordId).toLongLong()))).beginObject();
        w.field(u"nrd", integerOr(row.value(R::nextReviewDate), 0));
        w.field(u"int", integerOr(row.value(R::intervalDays), 1));
        w.field(u"ef", isSet(row.value(R::easeFactor)) ? row.value(R::easeFactor).toDouble() : 2.5);
        w.field(u"rep", integerOr(row.value(R::repetitions), 0));
        if (isSet(row.value(R::modifiedAt)))
            w.field(u"mt", row.value(R::modifiedAt).toLongLong());
        // A record whose word row is gone has no text to match it by.
        if (isSet(row.value(W::word))) {
            w.field(u"w", row.value(W::word).toString());
            w.field(u"b", row.value(W::bookId).toString());
        }
        w.endObject();
    }
    w.endObject();
}

void writeDailyStats(OrderedJsonWriter &w, const Rows &rows)
{
    w.beginObject();
    for (const Row &row : rows) {
        w.key(row.value(D::date).toString()).beginObject();
        w.field(u"learned", integerOr(row.value(D::wordsLearned), 0));
        w.field(u"mastered", integerOr(row.value(D::wordsMastered), 0));
        w.field(u"reviewed", integerOr(row.value(D::wordsReviewed), 0));
        w.endObject();
    }
    w.endObject();
}

void writeLongSentences(OrderedJsonWriter &w, const QList<QVariantMap> &rows,
                        const QSet<std::pair<QString, qint64>> &heldBack)
{
    w.beginObject();
    for (const QVariantMap &row : rows) {
        if (heldBack.contains({L::table, row.value(L::id).toLongLong()}))
            continue;
        w.key(QString(QStringLiteral("sentence_") + QString::number(row.value(L::id).toLongLong()))).beginObject();
        w.field(u"ir", flag(row.value(L::isRemembered)));
        w.field(u"im", flag(row.value(L::isMastered)));
        w.field(u"lra", isSet(row.value(L::lastReviewedAt)) ? row.value(L::lastReviewedAt).toString() : QString());
        w.field(u"rc", integerOr(row.value(L::reviewCount), 0));
        if (isSet(row.value(L::modifiedAt)))
            w.field(u"mt", row.value(L::modifiedAt).toLongLong());
        w.field(u"s", row.value(L::sentence).toString());
        w.endObject();
    }
    w.endObject();
}

void writeCheckins(OrderedJsonWriter &w, const Rows &rows)
{
    w.beginObject();
    for (const Row &row : rows) {
        w.key(row.value(C::date).toString()).beginObject();
        w.field(u"streak", integerOr(row.value(C::streak), 1));
        w.endObject();
    }
    w.endObject();
}

// ----- reading -----

[[noreturn]] void wrongShape(SyncDataType type, const QString &key, const QString &what)
{
    const QString where = key.isNull() ? SyncDataRegistry::serverKey(type)
                                       : SyncDataRegistry::serverKey(type) + QStringLiteral(" \"") + key + u'"';
    throw SyncShapeError(where + QStringLiteral(": ") + what);
}

// Reads the members of one entry by the shared rules: a flag is true only for
// JSON true; a number is any JSON number, truncated; absent or null gives
// nothing; a number given as text, or text given as a number, is an error.
class EntryReader
{
public:
    EntryReader(SyncDataType type, const QString &key, const QJsonValue &value,
                qint64 presentMs = std::numeric_limits<qint64>::max(), std::optional<qint64> *newest = nullptr)
        : m_type(type)
        , m_key(key)
        , m_presentMs(presentMs)
        , m_newest(newest)
    {
        if (!value.isObject())
            wrongShape(type, key, QStringLiteral("the entry is not an object"));
        m_object = value.toObject();
    }

    bool flag(QLatin1StringView name) const { return m_object.value(name).isBool() && m_object.value(name).toBool(); }

    // A change time in milliseconds; see SyncMergeRule::asOfPresent.
    std::optional<qint64> changeTime(QLatin1StringView name) const
    {
        const std::optional<qint64> value = integer(name);
        if (!value)
            return std::nullopt;
        if (m_newest && (!*m_newest || **m_newest < *value))
            *m_newest = *value;
        const qint64 read = SyncMergeRule::asOfPresent(*value, m_presentMs);
        if (read != *value)
            qWarning().noquote() << "sync:" << SyncDataRegistry::serverKey(m_type) << "entry" << m_key << "has \""
                                 << name << "\" past the server's clock; it counts as made now";
        return read;
    }

    // A number within [low, high]; one outside is dropped (as if absent),
    // with a console line.
    std::optional<qint64> within(QLatin1StringView name, qint64 low, qint64 high) const
    {
        const std::optional<qint64> value = integer(name);
        if (!value || (*value >= low && *value <= high))
            return value;
        qWarning().noquote() << QStringLiteral("sync: %1 entry %2 has \"%3\" %4, outside %5 to %6; dropped")
                                    .arg(SyncDataRegistry::serverKey(m_type), m_key, name)
                                    .arg(*value)
                                    .arg(low)
                                    .arg(high);
        return std::nullopt;
    }

    std::optional<int> boundedCount(QLatin1StringView name, int low, int high) const
    {
        const std::optional<qint64> value = within(name, low, high);
        return value ? std::optional<int>(int(*value)) : std::nullopt;
    }

    std::optional<qint64> integer(QLatin1StringView name) const
    {
        const QJsonValue value = m_object.value(name);
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        if (!value.isDouble())
            wrongShape(m_type, m_key, QStringLiteral("\"%1\" is not a number").arg(name));
        const double number = std::trunc(value.toDouble());
        // Far outside any count or time: clamp rather than overflow.
        constexpr double limit = 9.0e15;
        return qint64(std::clamp(number, -limit, limit));
    }

    std::optional<int> count(QLatin1StringView name) const
    {
        const std::optional<qint64> value = integer(name);
        if (!value)
            return std::nullopt;
        return int(std::clamp<qint64>(*value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }

    std::optional<double> real(QLatin1StringView name) const
    {
        const QJsonValue value = m_object.value(name);
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        if (!value.isDouble())
            wrongShape(m_type, m_key, QStringLiteral("\"%1\" is not a number").arg(name));
        return value.toDouble();
    }

    std::optional<QString> text(QLatin1StringView name) const
    {
        const QJsonValue value = m_object.value(name);
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        if (!value.isString())
            wrongShape(m_type, m_key, QStringLiteral("\"%1\" is not a text").arg(name));
        return value.toString();
    }

private:
    SyncDataType m_type;
    QString m_key;
    qint64 m_presentMs;
    std::optional<qint64> *m_newest;
    QJsonObject m_object;
};

std::optional<qint64> decimalId(const QString &text)
{
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    for (const QChar ch : text) {
        if (ch < u'0' || ch > u'9')
            return std::nullopt;
    }
    return text.toLongLong();
}

std::optional<qint64> prefixedId(const QString &key, QLatin1StringView prefix)
{
    if (!key.startsWith(prefix))
        return std::nullopt;
    return decimalId(key.mid(prefix.size()));
}

bool isRealDate(const QString &key)
{
    const QDate date = QDate::fromString(key, QStringLiteral("yyyy-MM-dd"));
    return date.isValid() && date.toString(QStringLiteral("yyyy-MM-dd")) == key;
}

// The days a download may name: from the first year to tomorrow by the
// server's present (this clock's, without one).
struct DayRange
{
    QDate first;
    QDate last;
    qint64 firstSecs = 0;
    qint64 lastSecs = 0;

    explicit DayRange(qint64 presentMs)
        : first(SyncBounds::firstYear, 1, 1)
    {
        const QDateTime present = presentMs == std::numeric_limits<qint64>::max()
            ? Clock::current().now()
            : QDateTime::fromMSecsSinceEpoch(presentMs, QTimeZone::utc());
        last = present.toLocalTime().date().addDays(1);
        firstSecs = QDateTime(first, QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch();
        lastSecs = present.toSecsSinceEpoch() + 2 * 24 * 3600;
    }

    bool holds(const QString &key) const
    {
        const QDate date = QDate::fromString(key, QStringLiteral("yyyy-MM-dd"));
        return date >= first && date <= last;
    }

    // One console line for all the days a kind named outside the range.
    void tellSkipped(SyncDataType type, qsizetype count) const
    {
        if (count > 0)
            qWarning().noquote() << "sync: skipping" << count << SyncDataRegistry::serverKey(type)
                                 << "entries dated before" << first.toString(Qt::ISODate) << "or after"
                                 << last.toString(Qt::ISODate);
    }
};

// Whether one more entry of `type` may be read; says so once at the cap.
bool underCap(SyncDataType type, qsizetype read, qsizetype all)
{
    if (read < SyncBounds::maxEntriesPerKind)
        return true;
    qWarning().noquote() << "sync:" << SyncDataRegistry::serverKey(type) << "holds" << all << "entries; the"
                         << all - read << "past" << SyncBounds::maxEntriesPerKind << "are dropped";
    return false;
}

// A long sentence's "last reviewed" text: empty, or an ISO-8601 time within
// the day range; anything else is dropped.
QString timeTextOrEmpty(const QString &key, const QString &text, const DayRange &days)
{
    if (text.isEmpty())
        return text;
    QDateTime when;
    if (text.size() <= SyncBounds::maxTimeTextLength) {
        when = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!when.isValid())
            when = QDateTime::fromString(text, Qt::ISODate);
    }
    if (when.isValid() && when.date() >= days.first && when.date() <= days.last)
        return text;
    qWarning().noquote() << "sync: long_sentences entry" << key << "has a \"lra\" of" << text.size()
                         << "characters that is no time in range; dropped";
    return QString();
}

void skipKey(SyncDataType type, const QString &key, const char *why)
{
    qWarning().noquote() << "sync: skipping" << SyncDataRegistry::serverKey(type) << "entry" << key << why;
}

QList<WordProgressEntry> readWordProgress(const QJsonObject &kind, qint64 presentMs, std::optional<qint64> *newest)
{
    const DayRange days(presentMs);
    QList<WordProgressEntry> entries;
    entries.reserve(std::min<qsizetype>(kind.size(), SyncBounds::maxEntriesPerKind));
    for (auto it = kind.begin(); it != kind.end() && underCap(SyncDataType::wordProgress, entries.size(), kind.size());
         ++it) {
        const std::optional<qint64> id = decimalId(it.key());
        if (!id) {
            skipKey(SyncDataType::wordProgress, it.key(), "(not a word id)");
            continue;
        }
        const EntryReader e(SyncDataType::wordProgress, it.key(), it.value(), presentMs, newest);
        WordProgressEntry entry;
        entry.wordId = *id;
        entry.inWordBook = e.flag(QLatin1StringView("ib"));
        entry.remembered = e.flag(QLatin1StringView("ir"));
        entry.mastered = e.flag(QLatin1StringView("im"));
        // 0 is "never"; another time must lie within the day range.
        entry.lastReviewedSecs = e.integer(QLatin1StringView("lr")).value_or(0) == 0
            ? 0
            : e.within(QLatin1StringView("lr"), days.firstSecs, days.lastSecs).value_or(0);
        entry.reviewCount = e.boundedCount(QLatin1StringView("rv"), 0, SyncMergeRule::maxReviewCount);
        entry.memoryLevel = e.boundedCount(QLatin1StringView("ml"), 0, SyncMergeRule::maxMemoryLevel);
        entry.modifiedMs = e.changeTime(QLatin1StringView("mt"));
        entry.wordBookMs = e.changeTime(QLatin1StringView("ib_mt"));
        entry.rememberedMs = e.changeTime(QLatin1StringView("ir_mt"));
        entry.masteredMs = e.changeTime(QLatin1StringView("im_mt"));
        entry.reviewMs = e.changeTime(QLatin1StringView("lr_mt"));
        entry.word = e.text(QLatin1StringView("w")).value_or(QString());
        entry.book = e.text(QLatin1StringView("b"));
        entries.append(std::move(entry));
    }
    return entries;
}

QList<ReviewEntry> readReviewEntries(const QJsonObject &kind, qint64 presentMs, std::optional<qint64> *newest)
{
    QList<ReviewEntry> entries;
    entries.reserve(std::min<qsizetype>(kind.size(), SyncBounds::maxEntriesPerKind));
    for (auto it = kind.begin(); it != kind.end() && underCap(SyncDataType::reviewItems, entries.size(), kind.size());
         ++it) {
        const std::optional<qint64> id = prefixedId(it.key(), QLatin1StringView("word_"));
        if (!id) {
            skipKey(SyncDataType::reviewItems, it.key(), "(not \"word_\" and a word id)");
            continue;
        }
        const EntryReader e(SyncDataType::reviewItems, it.key(), it.value(), presentMs, newest);
        ReviewEntry entry;
        entry.wordId = *id;
        entry.nextReviewSecs = e.integer(QLatin1StringView("nrd")).value_or(0);
        entry.interval = e.count(QLatin1StringView("int"));
        entry.easeFactor = e.real(QLatin1StringView("ef"));
        entry.repetitions = e.count(QLatin1StringView("rep"));
        entry.modifiedMs = e.changeTime(QLatin1StringView("mt"));
        entry.word = e.text(QLatin1StringView("w")).value_or(QString());
        entry.book = e.text(QLatin1StringView("b"));
        entries.append(std::move(entry));
    }
    return entries;
}

QList<DailyStatEntry> readDailyStats(const QJsonObject &kind, qint64 presentMs)
{
    const DayRange days(presentMs);
    QList<DailyStatEntry> entries;
    qsizetype outOfRange = 0;
    for (auto it = kind.begin(); it != kind.end() && underCap(SyncDataType::dailyStats, entries.size(), kind.size());
         ++it) {
        const EntryReader e(SyncDataType::dailyStats, it.key(), it.value());
        if (!isRealDate(it.key())) {
            skipKey(SyncDataType::dailyStats, it.key(), "(not a YYYY-MM-DD date)");
            continue;
        }
        if (!days.holds(it.key())) {
            ++outOfRange;
            continue;
        }
        // A count out of range drops the day: its other counts are no better.
        bool inRange = true;
        const auto dayCount = [&](const char *name) {
            const QLatin1StringView key(name);
            const std::optional<int> read = e.boundedCount(key, 0, SyncBounds::maxDayCount);
            inRange = inRange && (read || !e.integer(key));
            return read.value_or(0);
        };
        const DailyStatEntry entry{it.key(), dayCount("learned"), dayCount("mastered"), dayCount("reviewed")};
        if (inRange)
            entries.append(entry);
    }
    days.tellSkipped(SyncDataType::dailyStats, outOfRange);
    return entries;
}

QList<LongSentenceEntry> readLongSentences(const QJsonObject &kind, qint64 presentMs, std::optional<qint64> *newest)
{
    const DayRange days(presentMs);
    QList<LongSentenceEntry> entries;
    for (auto it = kind.begin(); it != kind.end() && underCap(SyncDataType::longSentences, entries.size(), kind.size());
         ++it) {
        const std::optional<qint64> id = prefixedId(it.key(), QLatin1StringView("sentence_"));
        if (!id) {
            skipKey(SyncDataType::longSentences, it.key(), "(not \"sentence_\" and a sentence id)");
            continue;
        }
        const EntryReader e(SyncDataType::longSentences, it.key(), it.value(), presentMs, newest);
        LongSentenceEntry entry;
        entry.sentenceId = *id;
        entry.remembered = e.flag(QLatin1StringView("ir"));
        entry.mastered = e.flag(QLatin1StringView("im"));
        entry.lastReviewedAt = timeTextOrEmpty(it.key(), e.text(QLatin1StringView("lra")).value_or(QString()), days);
        entry.reviewCount = e.boundedCount(QLatin1StringView("rc"), 0, SyncMergeRule::maxReviewCount).value_or(0);
        entry.modifiedMs = e.changeTime(QLatin1StringView("mt"));
        entry.sentence = e.text(QLatin1StringView("s")).value_or(QString());
        entries.append(std::move(entry));
    }
    return entries;
}

QList<CheckinEntry> readCheckins(const QJsonObject &kind, qint64 presentMs)
{
    const DayRange days(presentMs);
    QList<CheckinEntry> entries;
    qsizetype outOfRange = 0;
    for (auto it = kind.begin(); it != kind.end() && underCap(SyncDataType::checkins, entries.size(), kind.size());
         ++it) {
        const EntryReader e(SyncDataType::checkins, it.key(), it.value());
        if (!isRealDate(it.key())) {
            skipKey(SyncDataType::checkins, it.key(), "(not a YYYY-MM-DD date)");
            continue;
        }
        if (!days.holds(it.key())) {
            ++outOfRange;
            continue;
        }
        entries.append({it.key(), e.boundedCount(QLatin1StringView("streak"), 1, SyncBounds::maxDayCount).value_or(1)});
    }
    days.tellSkipped(SyncDataType::checkins, outOfRange);
    return entries;
}

SyncCounters readCounters(const QJsonObject &kind)
{
    const EntryReader e(SyncDataType::statsCounters, QString(), kind);
    SyncCounters counters{e.boundedCount(QLatin1StringView("correctCount"), 0, SyncBounds::maxTestCount),
                          e.boundedCount(QLatin1StringView("totalTestCount"), 0, SyncBounds::maxTestCount)};
    if (counters.correctCount && counters.totalTestCount && *counters.correctCount > *counters.totalTestCount) {
        qWarning().noquote() << "sync: stats_counters has \"correctCount\"" << *counters.correctCount
                             << "over \"totalTestCount\"" << *counters.totalTestCount << "; dropped";
        counters.correctCount.reset();
    }
    return counters;
}

QStringList readAchievements(const QJsonObject &kind)
{
    const QJsonValue ids = kind.value(QLatin1StringView("ids"));
    if (ids.isUndefined() || ids.isNull())
        return {};
    if (!ids.isArray())
        wrongShape(SyncDataType::achievements, QStringLiteral("ids"), QStringLiteral("\"ids\" is not a list"));
    QStringList texts;
    const QJsonArray list = ids.toArray();
    for (const QJsonValue &id : list) {
        if (!underCap(SyncDataType::achievements, texts.size(), list.size()))
            break;
        if (id.isString()) {
            texts.append(id.toString());
        } else if (id.isDouble()) {
            texts.append(id.toVariant().toString());
        } else if (id.isBool()) {
            texts.append(id.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
        } else {
            qWarning().noquote() << "sync: skipping an achievement id that is neither text nor a number";
        }
    }
    // Read here, off the interface thread: what reaches the merge is at most
    // the table's ids, however long the server's list is.
    const QStringList known = AchievementDefinition::knownIdsOnce(texts);
    if (known.size() != texts.size())
        qInfo().noquote() << "sync: dropping" << texts.size() - known.size()
                          << "achievement ids that are unknown or repeated";
    return known;
}

} // namespace

namespace SyncPayload {

QByteArray uploadBody(const SyncSnapshot &snapshot)
{
    OrderedJsonWriter w;
    w.beginObject().key(u"data").beginObject();
    for (const SyncTypeInfo &info : SyncDataRegistry::all()) {
        w.key(info.serverKey);
        switch (info.type) {
        case SyncDataType::wordProgress:
            writeWords(w, snapshot.words, snapshot.heldBack);
            break;
        case SyncDataType::reviewItems:
            writeReviewItems(w, snapshot.reviewItems, snapshot.heldBack);
            break;
        case SyncDataType::dailyStats:
            writeDailyStats(w, snapshot.dailyStats);
            break;
        case SyncDataType::longSentences:
            writeLongSentences(w, snapshot.longSentences, snapshot.heldBack);
            break;
        case SyncDataType::checkins:
            writeCheckins(w, snapshot.checkins);
            break;
        case SyncDataType::statsCounters: {
            // What a download would drop never goes up: a count stored by an
            // earlier release past its range goes as 0.
            const auto inRange = [](int count) { return count >= 0 && count <= SyncBounds::maxTestCount ? count : 0; };
            const int total = inRange(snapshot.totalTestCount);
            w.beginObject()
                .field(u"correctCount", std::min(inRange(snapshot.correctCount), total))
                .field(u"totalTestCount", total)
                .endObject();
            break;
        }
        case SyncDataType::achievements:
            w.beginObject().key(u"ids").beginArray();
            for (const QString &id : snapshot.achievementIds)
                w.value(id);
            w.endArray().endObject();
            break;
        }
    }
    w.endObject().endObject();
    return w.text().toUtf8();
}

SyncDownload readDownload(const QByteArray &body, qint64 presentMs)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        throw FormatError(QStringLiteral("sync download is not JSON: ") + error.errorString());
    if (!document.isObject())
        throw SyncShapeError(QStringLiteral("the sync download is not a JSON object"));

    SyncDownload download;
    const QJsonValue data = document.object().value(QLatin1StringView("data"));
    if (data.isUndefined() || data.isNull())
        return download;
    download.hasData = true;
    if (!data.isObject()) {
        download.failedKind = SyncDataType::wordProgress;
        download.failure = QStringLiteral("\"data\" is not an object");
        return download;
    }
    const QJsonObject kinds = data.toObject();
    for (const SyncTypeInfo &info : SyncDataRegistry::all()) {
        const QJsonValue value = kinds.value(info.serverKey);
        if (value.isUndefined() || value.isNull())
            continue;
        try {
            if (!value.isObject())
                wrongShape(info.type, QString(), QStringLiteral("the kind is not an object"));
            const QJsonObject kind = value.toObject();
            if (kind.isEmpty())
                continue;
            switch (info.type) {
            case SyncDataType::wordProgress:
                download.wordProgress = readWordProgress(kind, presentMs, &download.newestChangeMs);
                break;
            case SyncDataType::reviewItems:
                download.reviewItems = readReviewEntries(kind, presentMs, &download.newestChangeMs);
                break;
            case SyncDataType::dailyStats:
                download.dailyStats = readDailyStats(kind, presentMs);
                break;
            case SyncDataType::longSentences:
                download.longSentences = readLongSentences(kind, presentMs, &download.newestChangeMs);
                break;
            case SyncDataType::checkins:
                download.checkins = readCheckins(kind, presentMs);
                break;
            case SyncDataType::statsCounters:
                download.counters = readCounters(kind);
                break;
            case SyncDataType::achievements:
                download.achievementIds = readAchievements(kind);
                break;
            }
        } catch (const SyncShapeError &shape) {
            download.failedKind = info.type;
            download.failure = shape.message();
            return download;
        }
    }
    return download;
}

std::optional<qint64> serverClockMs(const QByteArray &dateHeader)
{
    // "Tue, 15 Dec 2026 23:11:00 GMT"; an unreadable one counts as none.
    const QString text = QString::fromLatin1(dateHeader).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    QDateTime serverNow = QLocale::c().toDateTime(text, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
    serverNow.setTimeZone(QTimeZone::utc());
    if (!serverNow.isValid())
        serverNow = QDateTime::fromString(text, Qt::RFC2822Date);
    if (!serverNow.isValid())
        return std::nullopt;
    return serverNow.toMSecsSinceEpoch();
}

qint64 serverPresentMs(const QByteArray &dateHeader, qint64 localEstimateMs)
{
    return serverClockMs(dateHeader).value_or(localEstimateMs);
}

} // namespace SyncPayload
