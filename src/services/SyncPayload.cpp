/*
 * Turns a local snapshot of learning data into the JSON upload body, and turns a server reply back
 * into typed entries for the merge. Writing walks the registry in order with one writer per kind,
 * skips rows named in the held-back set, and calls Database::throwWhenAbandoning every 256 rows on
 * the two row-table kinds. Reading first tries a strict scan of the reply's bytes, which records
 * where each entry of the two large kinds starts and then reads those entries in key order. Any
 * reply the scan does not take is read through a QJsonDocument instead. Both paths pass every
 * entry through EntryReader, so a member of the wrong type raises SyncShapeError and ends the read
 * at that kind.
 */
#include "services/SyncPayload.h"

#include "core/Clock.h"
#include "data/Database.h"
#include "models/Achievement.h"
#include "models/Schema.h"
#include "services/HttpClient.h"
#include "utils/OrderedJsonWriter.h"
#include "utils/StrictJsonScanner.h"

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
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace W = Schema::Word;
namespace R = Schema::ReviewItem;
namespace D = Schema::DailyStats;
namespace L = Schema::LongSentence;
namespace C = Schema::Checkin;

// Keeps the bare message and a prefixed UTF-8 copy of it. Holding the copy as a member keeps its
// bytes alive for as long as the error object lives.
SyncShapeError::SyncShapeError(const QString &message)
    : m_message(message)
    , m_what(QByteArrayLiteral("SyncShapeError: ") + message.toUtf8())
{
}

namespace {

// ----- writing -----

bool isSet(const QVariant &value)
{
    // A default-constructed QVariant is invalid and a SQL NULL is a null variant. Both count as
    // "no value" for every writer below.
    return value.isValid() && !value.isNull();
}

qint64 integerOr(const QVariant &value, qint64 fallback)
{
    // Used for counts and times that the body always carries. A missing one is written as the
    // fallback, so the key is never left out.
    return isSet(value) ? value.toLongLong() : fallback;
}

bool flag(const QVariant &value)
{
    // Only a stored value that converts to exactly 1 counts as true. NULL, 0, 2 or -1 are all
    // written as false.
    return isSet(value) && value.toLongLong() == 1;
}

// The payload key of each field group's change time and its column.
const QList<std::pair<QString, QString>> &wordFieldTimes()
{
    // Static, so the list is built once. Its order is the order in which the extra change-time
    // keys appear inside each word entry.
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

// A column's value in one row of a RowTable, by its place there (found once
// per table): none for a column the table lacks.
class Column
{
public:
    // indexOf gives a negative place when the table has no such column. operator() then returns an
    // invalid QVariant, which isSet treats as absent.
    Column(const RowTable &table, const QString &name)
        : m_place(table.indexOf(name))
    {
    }

    QVariant operator()(const QVariantList &row) const { return m_place < 0 ? QVariant() : row.at(m_place); }

private:
    qsizetype m_place;
};

// Writes the word kind as one object keyed by the decimal word id, with one entry per row that is
// not held back. Flags go as booleans, missing counts as 0, and "mt" is written only when the row
// has one. Example: a row with modified 500, remembered-change 500 and mastered-change 480 writes
// "mt":500 and "im_mt":480, but no "ir_mt", because that time equals "mt".
void writeWords(OrderedJsonWriter &w, const RowTable &rows, const QSet<std::pair<QString, qint64>> &heldBack)
{
    const Column id(rows, W::id), inWordbook(rows, W::isInWordbook), remembered(rows, W::isRemembered),
        mastered(rows, W::isMastered), lastReviewed(rows, W::lastReviewedAt), reviewCount(rows, W::reviewCount),
        memoryLevel(rows, W::memoryLevel), modified(rows, W::modifiedAt), word(rows, W::word), book(rows, W::bookId);
    // The group columns are looked up once per table here, rather than once per row inside the
    // loop.
    QList<std::pair<QString, Column>> fieldTimes;
    for (const auto &[key, column] : wordFieldTimes())
        fieldTimes.append({key, Column(rows, column)});
    w.beginObject();
    int written = 0;
    for (const QVariantList &row : rows.rows) {
        // The counter includes held-back rows, so the check runs on the 256th, 512th and so on row
        // walked, not row written.
        if (++written % rowsBetweenCloseChecks == 0)
            Database::throwWhenAbandoning();
        // The held-back set names rows by table name and id together, so the same id held back in
        // another table does not hide this row.
        if (heldBack.contains({W::table, id(row).toLongLong()}))
            continue;
        w.key(QString::number(id(row).toLongLong())).beginObject();
        w.field(u"ib", flag(inWordbook(row)));
        w.field(u"ir", flag(remembered(row)));
        w.field(u"im", flag(mastered(row)));
        w.field(u"lr", integerOr(lastReviewed(row), 0));
        w.field(u"rv", integerOr(reviewCount(row), 0));
        w.field(u"ml", integerOr(memoryLevel(row), 0));
        const QVariant modifiedAt = modified(row);
        if (isSet(modifiedAt))
            w.field(u"mt", modifiedAt.toLongLong());
        // Extra keys: a release that does not know them merges by "mt". A
        // group whose time is "mt" goes without one (the reader falls back).
        for (const auto &[key, column] : fieldTimes) {
            const QVariant value = column(row);
            if (!isSet(value))
                continue;
            const qint64 time = value.toLongLong();
            // When the row has no "mt", every group time that is set is written, since there is
            // nothing for a reader to fall back to.
            if (!isSet(modifiedAt) || time != modifiedAt.toLongLong())
                w.field(key, time);
        }
        w.field(u"w", word(row).toString());
        w.field(u"b", book(row).toString());
        w.endObject();
    }
    w.endObject();
}

// Writes one entry per review row not held back. The entry is keyed "word_" plus the id of the
// word it schedules, while the held-back test uses the review row's own id.
void writeReviewItems(OrderedJsonWriter &w, const RowTable &rows, const QSet<std::pair<QString, qint64>> &heldBack)
{
    const Column id(rows, R::id), wordId(rows, R::wordId), nextReview(rows, R::nextReviewDate),
        interval(rows, R::intervalDays), ease(rows, R::easeFactor), repetitions(rows, R::repetitions),
        modified(rows, R::modifiedAt), word(rows, W::word), book(rows, W::bookId);
    w.beginObject();
    int written = 0;
    for (const QVariantList &row : rows.rows) {
        if (++written % rowsBetweenCloseChecks == 0)
            Database::throwWhenAbandoning();
        if (heldBack.contains({R::table, id(row).toLongLong()}))
            continue;
        w.key(QString(QStringLiteral("word_") + QString::number(wordId(row).toLongLong()))).beginObject();
        w.field(u"nrd", integerOr(nextReview(row), 0));
        // A missing interval is written as 1 and a missing ease (next line) as 2.5, so every entry
        // carries all four scheduling numbers.
        w.field(u"int", integerOr(interval(row), 1));
        w.field(u"ef", isSet(ease(row)) ? ease(row).toDouble() : 2.5);
        w.field(u"rep", integerOr(repetitions(row), 0));
        if (isSet(modified(row)))
            w.field(u"mt", modified(row).toLongLong());
        // A record whose word row is gone has no text to match it by.
        if (isSet(word(row))) {
            w.field(u"w", word(row).toString());
            w.field(u"b", book(row).toString());
        }
        w.endObject();
    }
    w.endObject();
}

// Writes one entry per day, keyed by the date text stored in the row. There is no held-back filter
// for this kind, and missing counts go as 0.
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

// Writes one entry per sentence row not held back, keyed "sentence_" plus the row id. An unset
// last-review time is written as an empty string rather than left out.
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

// Writes one entry per check-in day, keyed by its date text. A missing streak is written as 1.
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

// One member of an entry as EntryReader takes it, whichever way it was read.
struct Member
{
    // "other" covers arrays, objects and any value that is neither null, a boolean, a number nor a
    // string. The readers treat it as the wrong type.
    enum class Kind { absent, null, flag, number, text, other };
    Kind kind = Kind::absent;
    bool flag = false;
    double number = 0;
    QString text;
};

// Where an entry's members come from: a QJsonObject, or the direct read of
// the reply's text (see ScannedMembers).
class MemberSource
{
public:
    virtual ~MemberSource() = default;
    virtual Member member(QLatin1StringView name) const = 0;
};

class JsonObjectMembers : public MemberSource
{
public:
    explicit JsonObjectMembers(QJsonObject object)
        : m_object(std::move(object))
    {
    }

    // Maps each QJsonValue type onto a Member kind. Undefined means the name is missing from the
    // object; arrays and objects fall to "other" through the default branch.
    Member member(QLatin1StringView name) const override
    {
        const QJsonValue value = m_object.value(name);
        switch (value.type()) {
        case QJsonValue::Undefined:
            return {};
        case QJsonValue::Null:
            return {Member::Kind::null, false, 0, {}};
        case QJsonValue::Bool:
            return {Member::Kind::flag, value.toBool(), 0, {}};
        case QJsonValue::Double:
            return {Member::Kind::number, false, value.toDouble(), {}};
        case QJsonValue::String:
            return {Member::Kind::text, false, 0, value.toString()};
        default:
            return {Member::Kind::other, false, 0, {}};
        }
    }

private:
    QJsonObject m_object;
};

// Reads the members of one entry by the shared rules: a flag is true only for
// JSON true; a number is any JSON number, truncated; absent or null gives
// nothing; a number given as text, or text given as a number, is an error.
class EntryReader
{
public:
    // The dailyStats, checkins and statsCounters readers use the defaulted arguments. With them,
    // the present is the largest qint64 and no newest change time is recorded.
    EntryReader(SyncDataType type, const QString &key, const QJsonValue &value,
                qint64 presentMs = std::numeric_limits<qint64>::max(), std::optional<qint64> *newest = nullptr)
        : m_type(type)
        , m_key(key)
        , m_presentMs(presentMs)
        , m_newest(newest)
    {
        // This throws before any member is read, so an entry that is not an object fails its whole
        // kind rather than being skipped.
        if (!value.isObject())
            wrongShape(type, key, QStringLiteral("the entry is not an object"));
        // m_members points into the optional held by this reader. A copy would keep pointing at
        // the source reader's object, which is why copying is deleted below.
        m_object.emplace(value.toObject());
        m_members = &*m_object;
    }
    // The member source is borrowed, not copied. The caller must keep it alive, and unchanged, for
    // as long as this reader is used.
    EntryReader(SyncDataType type, const QString &key, const MemberSource &members, qint64 presentMs,
                std::optional<qint64> *newest)
        : m_type(type)
        , m_key(key)
        , m_presentMs(presentMs)
        , m_newest(newest)
        , m_members(&members)
    {
    }
    EntryReader(const EntryReader &) = delete;
    EntryReader &operator=(const EntryReader &) = delete;

    bool flag(QLatin1StringView name) const
    {
        // Any kind other than a JSON boolean, such as the number 1 or the text "true", reads as
        // false. A flag member never raises a shape error.
        const Member value = m_members->member(name);
        return value.kind == Member::Kind::flag && value.flag;
    }

    // A change time in milliseconds; see SyncMergeRule::asOfPresent.
    std::optional<qint64> changeTime(QLatin1StringView name) const
    {
        const std::optional<qint64> value = integer(name);
        if (!value)
            return std::nullopt;
        // The raw time is recorded before asOfPresent adjusts it. As a result, newest tracks the
        // largest time the server sent, even one later than the present.
        if (m_newest && (!*m_newest || **m_newest < *value))
            *m_newest = *value;
        // The console line is written once for each member read whose value asOfPresent changes.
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
        // An absent value passes through as absent. A value outside the bounds is logged and read
        // as absent too. Example: "lr" 5 with a low of 100 gives none.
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

    // The cast to int cannot overflow, because within has already limited the value to the int
    // bounds passed in.
    std::optional<int> boundedCount(QLatin1StringView name, int low, int high) const
    {
        const std::optional<qint64> value = within(name, low, high);
        return value ? std::optional<int>(int(*value)) : std::nullopt;
    }

    std::optional<qint64> integer(QLatin1StringView name) const
    {
        const std::optional<double> value = real(name);
        if (!value)
            return std::nullopt;
        // trunc drops the fraction toward zero, so 3.9 gives 3 and -3.9 gives -3.
        const double number = std::trunc(*value);
        // Far outside any count or time: clamp rather than overflow.
        constexpr double limit = 9.0e15;
        return qint64(std::clamp(number, -limit, limit));
    }

    std::optional<int> count(QLatin1StringView name) const
    {
        const std::optional<qint64> value = integer(name);
        if (!value)
            return std::nullopt;
        // Clamps rather than wraps: a value of 3e9 gives the int maximum, and -3e9 gives the int
        // minimum.
        return int(std::clamp<qint64>(*value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }

    // integer, within, boundedCount and count all reach the member through here. A number sent as
    // text therefore raises the shape error in every one of them.
    std::optional<double> real(QLatin1StringView name) const
    {
        const Member value = m_members->member(name);
        if (value.kind == Member::Kind::absent || value.kind == Member::Kind::null)
            return std::nullopt;
        if (value.kind != Member::Kind::number)
            wrongShape(m_type, m_key, QStringLiteral("\"%1\" is not a number").arg(name));
        return value.number;
    }

    std::optional<QString> text(QLatin1StringView name) const
    {
        Member value = m_members->member(name);
        if (value.kind == Member::Kind::absent || value.kind == Member::Kind::null)
            return std::nullopt;
        if (value.kind != Member::Kind::text)
            wrongShape(m_type, m_key, QStringLiteral("\"%1\" is not a text").arg(name));
        // The member is a local copy, so its text can be moved out instead of copied.
        return std::move(value.text);
    }

private:
    SyncDataType m_type;
    QString m_key;
    qint64 m_presentMs;
    std::optional<qint64> *m_newest;
    // This is set only by the constructor that takes a QJsonValue. With a borrowed source it stays
    // empty.
    std::optional<JsonObjectMembers> m_object;
    const MemberSource *m_members = nullptr;
};

// Accepts ASCII digits only, at most 18 of them, so any value stays below the qint64 maximum.
// Leading zeros are allowed, so "007" reads as 7. A sign, a space or an empty key refuses the key.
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

// The text after the prefix must be a decimal id on its own. For example "word_12" gives 12, while
// "word_" or "word_x1" gives none.
std::optional<qint64> prefixedId(const QString &key, QLatin1StringView prefix)
{
    if (!key.startsWith(prefix))
        return std::nullopt;
    return decimalId(key.mid(prefix.size()));
}

bool isRealDate(const QString &key)
{
    const QDate date = QDate::fromString(key, QStringLiteral("yyyy-MM-dd"));
    // The round trip rejects text that parses but prints differently, so only the canonical
    // ten-character form passes. An impossible day fails isValid first.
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

    // A present equal to the qint64 maximum means none was given, and the local clock stands in
    // for it.
    explicit DayRange(qint64 presentMs)
        : first(SyncBounds::firstYear, 1, 1)
    {
        const QDateTime present = presentMs == std::numeric_limits<qint64>::max()
            ? Clock::current().now()
            : QDateTime::fromMSecsSinceEpoch(presentMs, QTimeZone::utc());
        // The last day is the local date of the present plus one. A present of 22:00 UTC, in a
        // zone three hours ahead, already falls on the next local day, so the last day is two days
        // past the UTC date.
        last = present.toLocalTime().date().addDays(1);
        firstSecs = QDateTime(first, QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch();
        // The bound in seconds is looser: it is two full days past the present itself, and it
        // ignores the time zone.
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
    // Text longer than the bound is never handed to the parser. It falls through to the warning as
    // an invalid time.
    if (text.size() <= SyncBounds::maxTimeTextLength) {
        // Tries the form with milliseconds first, then the plain ISO form.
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

WordProgressEntry wordProgressEntry(qint64 id, const EntryReader &e, const DayRange &days)
{
    WordProgressEntry entry;
    entry.wordId = id;
    entry.inWordBook = e.flag(QLatin1StringView("ib"));
    entry.remembered = e.flag(QLatin1StringView("ir"));
    entry.mastered = e.flag(QLatin1StringView("im"));
    // 0 is "never"; another time must lie within the day range.
    entry.lastReviewedSecs = e.integer(QLatin1StringView("lr")).value_or(0) == 0
        ? 0
        : e.within(QLatin1StringView("lr"), days.firstSecs, days.lastSecs).value_or(0);
    // Review count and memory level stay optional. An absent value, or one outside its bounds,
    // reaches the merge as none rather than as 0.
    entry.reviewCount = e.boundedCount(QLatin1StringView("rv"), 0, SyncMergeRule::maxReviewCount);
    entry.memoryLevel = e.boundedCount(QLatin1StringView("ml"), 0, SyncMergeRule::maxMemoryLevel);
    // Each changeTime call below also raises the download's newest change time when its raw value
    // is larger.
    entry.modifiedMs = e.changeTime(QLatin1StringView("mt"));
    entry.wordBookMs = e.changeTime(QLatin1StringView("ib_mt"));
    entry.rememberedMs = e.changeTime(QLatin1StringView("ir_mt"));
    entry.masteredMs = e.changeTime(QLatin1StringView("im_mt"));
    entry.reviewMs = e.changeTime(QLatin1StringView("lr_mt"));
    entry.word = e.text(QLatin1StringView("w")).value_or(QString());
    // The word text defaults to empty, but the book stays optional, so a missing book can be told
    // apart from an empty one.
    entry.book = e.text(QLatin1StringView("b"));
    return entry;
}

// Unlike the word reader, nothing here has bounds. Values are only truncated and clamped, and a
// missing next-review time reads as 0.
ReviewEntry reviewEntry(qint64 id, const EntryReader &e)
{
    ReviewEntry entry;
    entry.wordId = id;
    entry.nextReviewSecs = e.integer(QLatin1StringView("nrd")).value_or(0);
    entry.interval = e.count(QLatin1StringView("int"));
    entry.easeFactor = e.real(QLatin1StringView("ef"));
    entry.repetitions = e.count(QLatin1StringView("rep"));
    entry.modifiedMs = e.changeTime(QLatin1StringView("mt"));
    entry.word = e.text(QLatin1StringView("w")).value_or(QString());
    entry.book = e.text(QLatin1StringView("b"));
    return entry;
}

// An entry key's id: a word progress entry's key is the id, a review
// entry's "word_" and the id.
std::optional<qint64> entryId(SyncDataType type, const QString &key)
{
    // Word progress keys are the bare id, and every other caller passes review items, whose keys
    // carry the "word_" prefix. A key that fails is logged and the entry is skipped, not treated
    // as an error.
    if (type == SyncDataType::wordProgress) {
        const std::optional<qint64> id = decimalId(key);
        if (!id)
            skipKey(type, key, "(not a word id)");
        return id;
    }
    const std::optional<qint64> id = prefixedId(key, QLatin1StringView("word_"));
    if (!id)
        skipKey(type, key, "(not \"word_\" and a word id)");
    return id;
}

// Iterates in QJsonObject key order, which the direct read reproduces by sorting its scanned keys.
// Entries past the cap are dropped without being read.
QList<WordProgressEntry> readWordProgress(const QJsonObject &kind, qint64 presentMs, std::optional<qint64> *newest)
{
    const DayRange days(presentMs);
    QList<WordProgressEntry> entries;
    entries.reserve(std::min<qsizetype>(kind.size(), SyncBounds::maxEntriesPerKind));
    for (auto it = kind.begin(); it != kind.end() && underCap(SyncDataType::wordProgress, entries.size(), kind.size());
         ++it) {
        const QString key = it.key();
        const std::optional<qint64> id = entryId(SyncDataType::wordProgress, key);
        if (!id)
            continue;
        // A shape error thrown here leaves the loop and the function, so one bad entry fails the
        // whole kind.
        const EntryReader e(SyncDataType::wordProgress, key, it.value(), presentMs, newest);
        entries.append(wordProgressEntry(*id, e, days));
    }
    return entries;
}

QList<ReviewEntry> readReviewEntries(const QJsonObject &kind, qint64 presentMs, std::optional<qint64> *newest)
{
    QList<ReviewEntry> entries;
    entries.reserve(std::min<qsizetype>(kind.size(), SyncBounds::maxEntriesPerKind));
    for (auto it = kind.begin(); it != kind.end() && underCap(SyncDataType::reviewItems, entries.size(), kind.size());
         ++it) {
        const QString key = it.key();
        const std::optional<qint64> id = entryId(SyncDataType::reviewItems, key);
        if (!id)
            continue;
        const EntryReader e(SyncDataType::reviewItems, key, it.value(), presentMs, newest);
        entries.append(reviewEntry(*id, e));
    }
    return entries;
}

// The reader is built before the date checks. A non-object entry therefore throws even under a key
// that would have been skipped.
QList<DailyStatEntry> readDailyStats(const QJsonObject &kind, qint64 presentMs)
{
    const DayRange days(presentMs);
    QList<DailyStatEntry> entries;
    // Days outside the range are only counted here, so the console gets one summary line instead
    // of a line per day.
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
            // A count passes when it was read, or when it was absent or null. A present number
            // outside [0, maxDayCount] makes boundedCount give none while integer still gives a
            // value, and that drops the day.
            inRange = inRange && (read || !e.integer(key));
            return read.value_or(0);
        };
        // Braced initialisation runs the three calls left to right, so any log lines come out in
        // the order learned, mastered, reviewed.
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
        // "lra" must be text or absent: a number there raises a shape error before the range check
        // runs.
        entry.lastReviewedAt = timeTextOrEmpty(it.key(), e.text(QLatin1StringView("lra")).value_or(QString()), days);
        // A missing or out-of-range review count reads as 0 here, unlike word progress, where it
        // stays optional.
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
        // The streak must lie in [1, maxDayCount]; one that is missing or out of range reads as 1.
        entries.append({it.key(), e.boundedCount(QLatin1StringView("streak"), 1, SyncBounds::maxDayCount).value_or(1)});
    }
    days.tellSkipped(SyncDataType::checkins, outOfRange);
    return entries;
}

// The kind's object is itself the single entry, read with a null key, so errors name only the
// kind. Example: correct 12 over total 10 drops the correct count and keeps the total.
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
    // A missing or null list means no ids, not an error.
    if (ids.isUndefined() || ids.isNull())
        return {};
    if (!ids.isArray())
        wrongShape(SyncDataType::achievements, QStringLiteral("ids"), QStringLiteral("\"ids\" is not a list"));
    QStringList texts;
    const QJsonArray list = ids.toArray();
    for (const QJsonValue &id : list) {
        // The cap counts ids taken so far, so skipped values do not use up places.
        if (!underCap(SyncDataType::achievements, texts.size(), list.size()))
            break;
        // Strings are taken as they are, numbers through their QVariant text, and booleans as
        // "true" or "false". Any other value is logged and skipped.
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

// Reads one kind of a download, an object, into `download`; an empty one
// stays unset.
void readKind(SyncDownload &download, SyncDataType type, const QJsonObject &kind, qint64 presentMs)
{
    // Only wordProgress, reviewItems and longSentences pass the download's newest change time on.
    // The day, counter and achievement kinds never change it.
    if (kind.isEmpty())
        return;
    switch (type) {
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
}

// ----- the direct read -----
//
// A reply of 200,000 words and as many review records is some 40 MB of
// JSON: a QJsonDocument of it, and a QJsonObject and a QJsonValue for each
// member read from it, took most of a second. The two large kinds are read
// straight from the text instead (StrictJsonScanner), in two passes: the
// first checks the whole reply and notes where each entry starts, the second
// reads the entries in the order a QJsonObject gives them (by key). The
// small kinds are each read through a QJsonDocument of their own text.
//
// The direct read takes only a reply it reads exactly as the document would:
// anything else (text that is not plain JSON, a repeated key, an entry or a
// member of the wrong type, a kind that is not an object, a key with escapes
// or past ASCII, more entries than the cap) goes the document's way, before
// anything is read from it, so no console line is said twice.

// The members an entry of a large kind may have, by what they hold.
struct EntryShape
{
    // The order flags, numbers, texts defines each member's place: indexOf counts through the
    // three lists in that order.
    QList<QLatin1StringView> flags;
    QList<QLatin1StringView> numbers;
    QList<QLatin1StringView> texts;

    qsizetype size() const { return flags.size() + numbers.size() + texts.size(); }

    // The member's place among all of them, -1 for one not read. Asked for
    // every member of up to 400,000 entries, twice: the names are a few
    // bytes each, compared in place rather than through a call each.
    qsizetype indexOf(QLatin1StringView name) const
    {
        const auto same = [&name](QLatin1StringView known) {
            if (known.size() != name.size())
                return false;
            for (qsizetype at = 0; at < known.size(); ++at) {
                if (known[at] != name[at])
                    return false;
            }
            return true;
        };
        qsizetype at = 0;
        // Places run on across the lists. For words, "ib" is 0, "lr" is 3 and "w" is 11.
        for (const QList<QLatin1StringView> *names : {&flags, &numbers, &texts}) {
            for (const QLatin1StringView known : *names) {
                if (same(known))
                    return at;
                ++at;
            }
        }
        return -1;
    }
    // These tests rely on places being laid out flags first, then numbers; whatever is left is a
    // text member.
    bool isFlag(qsizetype index) const { return index < flags.size(); }
    bool isNumber(qsizetype index) const { return index >= flags.size() && index < flags.size() + numbers.size(); }
};

const EntryShape &entryShape(SyncDataType type)
{
    using L = QLatin1StringView;
    // The word shape has 13 members and the review shape 7, both within maxShapeSize. Any kind
    // other than word progress gets the review shape.
    static const EntryShape words{{L("ib"), L("ir"), L("im")},
                                  {L("lr"), L("rv"), L("ml"), L("mt"), L("ib_mt"), L("ir_mt"), L("im_mt"), L("lr_mt")},
                                  {L("w"), L("b")}};
    static const EntryShape reviews{{}, {L("nrd"), L("int"), L("ef"), L("rep"), L("mt")}, {L("w"), L("b")}};
    return type == SyncDataType::wordProgress ? words : reviews;
}

constexpr qsizetype maxShapeSize = 16;

// An entry's members as the scan found them, for EntryReader.
class ScannedMembers : public MemberSource
{
public:
    struct Value
    {
        Member::Kind kind = Member::Kind::absent;
        bool flag = false;
        double number = 0;
        StrictJsonScanner::RawString text;
    };

    // Keeps a reference, which is only safe because both shapes are function-local statics that
    // outlive every scan.
    explicit ScannedMembers(const EntryShape &shape)
        : m_shape(shape)
    {
        Q_ASSERT(shape.size() <= maxShapeSize);
    }

    // Reads the entry object at the scanner: false for one the direct read
    // does not take (see above).
    bool scan(StrictJsonScanner &s)
    {
        // Clearing first lets one ScannedMembers be reused across entries, so nothing from the
        // last entry is carried over.
        m_values.fill(Value{});
        if (!s.expect('{'))
            return false;
        // An empty object is accepted: every member then reads as absent.
        if (s.take('}'))
            return true;
        do {
            StrictJsonScanner::RawString name;
            if (!s.string(&name) || !s.expect(':'))
                return false;
            // A name written with escapes is the name it stands for.
            const QByteArray decoded = name.escaped ? StrictJsonScanner::decode(name).toUtf8() : QByteArray();
            const QByteArrayView plain = name.escaped ? QByteArrayView(decoded) : name.bytes;
            const bool ascii = std::all_of(plain.begin(), plain.end(), [](char c) { return uchar(c) < 0x80; });
            // A name with bytes past ASCII cannot match any known member, so the lookup is skipped
            // for it.
            const qsizetype index = ascii ? m_shape.indexOf(QLatin1StringView(plain)) : -1;
            // Unknown members are still syntax-checked in full by skipValue, so a malformed value
            // anywhere refuses the direct read.
            if (index < 0) {
                if (!s.skipValue())
                    return false;
                continue;
            }
            Value &value = m_values[index];
            // A known member named twice refuses the direct read, which sends the reply the
            // document's way before anything is read.
            if (value.kind != Member::Kind::absent)
                return false;
            if (!scanValue(s, index, &value))
                return false;
        } while (s.take(','));
        return s.expect('}');
    }

    // Text members are decoded here, only when a reader asks for them, not during the scan.
    Member member(QLatin1StringView name) const override
    {
        const qsizetype index = m_shape.indexOf(name);
        if (index < 0)
            return {};
        const Value &value = m_values[index];
        return {value.kind, value.flag, value.number,
                value.kind == Member::Kind::text ? StrictJsonScanner::decode(value.text) : QString()};
    }

private:
    // A flag takes any value; a number member a number or null, a text
    // member a text or null: another is a shape error the document reports.
    bool scanValue(StrictJsonScanner &s, qsizetype index, Value *value) const
    {
        // null is accepted for every member. A flag member accepts any value, but only true or
        // false makes it a flag; anything else reads false, as it would through JsonObjectMembers.
        const char next = s.peek();
        if (next == 'n') {
            value->kind = Member::Kind::null;
            return s.skipValue();
        }
        if (m_shape.isFlag(index)) {
            value->kind = next == 't' || next == 'f' ? Member::Kind::flag : Member::Kind::other;
            value->flag = next == 't';
            return s.skipValue();
        }
        if (m_shape.isNumber(index)) {
            value->kind = Member::Kind::number;
            // A value that does not start like a number fails the scan, so the document read can
            // raise the shape error instead.
            return (next == '-' || (next >= '0' && next <= '9')) && s.number(&value->number);
        }
        value->kind = Member::Kind::text;
        return next == '"' && s.string(&value->text);
    }

    const EntryShape &m_shape;
    std::array<Value, maxShapeSize> m_values;
};

struct ScannedEntry
{
    // The key is a view into the reply's bytes and is valid only while the body it was scanned
    // from lives.
    QByteArrayView key;
    // Where the entry's object starts.
    qsizetype at = 0;
};

struct ScannedKind
{
    // Named in the reply (null among it), to tell a repeat.
    bool named = false;
    // An object: read. A null kind is left alone, as an absent one.
    bool present = false;
    // The kind's text (a small kind), its entries (a large one).
    QByteArrayView text;
    QList<ScannedEntry> entries;
};

struct ScannedDownload
{
    // "data" is named, and not null.
    bool hasData = false;
    // Indexed by the SyncDataType value, which holds because the enum has seven kinds numbered
    // from 0.
    std::array<ScannedKind, 7> kinds;
};

bool isLargeKind(SyncDataType type)
{
    return type == SyncDataType::wordProgress || type == SyncDataType::reviewItems;
}

// A large kind's entries, checked, in key order.
bool scanEntries(StrictJsonScanner &s, SyncDataType type, QList<ScannedEntry> *entries)
{
    ScannedMembers members(entryShape(type));
    if (!s.expect('{'))
        return false;
    if (s.take('}'))
        return true;
    do {
        StrictJsonScanner::RawString key;
        if (!s.string(&key) || key.escaped || !s.expect(':'))
            return false;
        if (std::any_of(key.bytes.begin(), key.bytes.end(), [](char c) { return uchar(c) >= 0x80; }))
            return false;
        // position() is read after the peek, and the second pass starts a scanner at that offset,
        // expecting the entry's '{' there.
        s.peek();
        entries->append({key.bytes, s.position()});
        if (!members.scan(s))
            return false;
    } while (s.take(','));
    // Too many entries refuses the direct read, so the cap's console line is only ever written by
    // the document read.
    if (!s.expect('}') || entries->size() > SyncBounds::maxEntriesPerKind)
        return false;
    // A QJsonObject orders its members by key (UTF-16 units, here ASCII bytes).
    std::sort(entries->begin(), entries->end(),
              [](const ScannedEntry &a, const ScannedEntry &b) { return a.key < b.key; });
    // Sorted keys make any repeat adjacent. A repeated key refuses the direct read, because the
    // document would not keep both entries.
    return std::adjacent_find(entries->begin(), entries->end(),
                              [](const ScannedEntry &a, const ScannedEntry &b) { return a.key == b.key; })
        == entries->end();
}

// Skips keys it does not know and refuses a kind named twice. A null kind is marked named but not
// present; a kind that is neither null nor an object refuses.
bool scanKinds(StrictJsonScanner &s, QByteArrayView body, ScannedDownload *download)
{
    if (!s.expect('{'))
        return false;
    if (s.take('}'))
        return true;
    do {
        StrictJsonScanner::RawString key;
        if (!s.string(&key) || key.escaped || !s.expect(':'))
            return false;
        const auto info = std::find_if(
            SyncDataRegistry::all().begin(), SyncDataRegistry::all().end(),
            [&](const SyncTypeInfo &kind) { return kind.serverKey == QLatin1StringView(key.bytes); });
        if (info == SyncDataRegistry::all().end()) {
            if (!s.skipValue())
                return false;
            continue;
        }
        ScannedKind &kind = download->kinds.at(std::size_t(info->type));
        if (kind.named)
            return false;
        kind.named = true;
        const char next = s.peek();
        if (next == 'n') {
            if (!s.skipValue())
                return false;
            continue;
        }
        if (next != '{')
            return false;
        kind.present = true;
        const qsizetype start = s.position();
        // Large kinds are checked entry by entry; small ones are only syntax-checked here and keep
        // their text for a later QJsonDocument.
        if (isLargeKind(info->type) ? !scanEntries(s, info->type, &kind.entries) : !s.skipValue())
            return false;
        kind.text = body.sliced(start, s.position() - start);
    } while (s.take(','));
    return s.expect('}');
}

// The first pass of the direct read: none when the reply goes the
// document's way.
std::optional<ScannedDownload> scanDownload(QByteArrayView body)
{
    StrictJsonScanner s(body);
    ScannedDownload download;
    bool dataNamed = false;
    if (!s.expect('{'))
        return std::nullopt;
    if (!s.take('}')) {
        do {
            StrictJsonScanner::RawString key;
            if (!s.string(&key) || key.escaped || !s.expect(':'))
                return std::nullopt;
            // Top-level keys other than "data" are syntax-checked and ignored.
            if (key.bytes != QByteArrayView("data")) {
                if (!s.skipValue())
                    return std::nullopt;
                continue;
            }
            if (dataNamed)
                return std::nullopt;
            dataNamed = true;
            const char next = s.peek();
            if (next == 'n') {
                if (!s.skipValue())
                    return std::nullopt;
                continue;
            }
            // "data" that is not an object is for the document to report.
            if (next != '{' || !scanKinds(s, body, &download))
                return std::nullopt;
            download.hasData = true;
        } while (s.take(','));
        if (!s.expect('}'))
            return std::nullopt;
    }
    // Any text after the closing brace refuses the reply, as it would fail the document parse.
    if (!s.atEnd())
        return std::nullopt;
    return download;
}

// The second pass: each kind in registry order, as readDownloadThroughDocument.
SyncDownload readScanned(const ScannedDownload &scanned, QByteArrayView body, qint64 presentMs)
{
    SyncDownload download;
    download.hasData = scanned.hasData;
    for (const SyncTypeInfo &info : SyncDataRegistry::all()) {
        const ScannedKind &kind = scanned.kinds.at(std::size_t(info.type));
        if (!kind.present)
            continue;
        try {
            if (!isLargeKind(info.type)) {
                const QJsonDocument text = QJsonDocument::fromJson(kind.text.toByteArray());
                readKind(download, info.type, text.object(), presentMs);
                continue;
            }
            // An empty large kind stays unset, the same result readKind gives for an empty object.
            if (kind.entries.isEmpty())
                continue;
            // The day range is computed once per kind here, rather than once per entry.
            const DayRange days(presentMs);
            ScannedMembers members(entryShape(info.type));
            QList<WordProgressEntry> words;
            QList<ReviewEntry> reviews;
            (info.type == SyncDataType::wordProgress ? words.reserve(kind.entries.size())
                                                     : reviews.reserve(kind.entries.size()));
            for (const ScannedEntry &scannedEntry : kind.entries) {
                // The keys were checked as ASCII in the first pass, so reading them as Latin-1
                // gives the exact text.
                const QString key = QString::fromLatin1(scannedEntry.key);
                const std::optional<qint64> id = entryId(info.type, key);
                if (!id)
                    continue;
                StrictJsonScanner s(body, scannedEntry.at);
                members.scan(s);
                const EntryReader e(info.type, key, members, presentMs, &download.newestChangeMs);
                if (info.type == SyncDataType::wordProgress)
                    words.append(wordProgressEntry(*id, e, days));
                else
                    reviews.append(reviewEntry(*id, e));
            }
            if (info.type == SyncDataType::wordProgress)
                download.wordProgress = std::move(words);
            else
                download.reviewItems = std::move(reviews);
        } catch (const SyncShapeError &shape) {
            // Reading stops at the first kind that fails. Kinds read before it stay filled and
            // later ones stay unset, the same as the document read.
            download.failedKind = info.type;
            download.failure = shape.message();
            return download;
        }
    }
    return download;
}

} // namespace

namespace SyncPayload {

// The body is {"data":{...}}, with every kind present in registry order. Example for the counters:
// correct 30 over total 20 sends 20; a total of -5 sends a total of 0 and a correct count of 0.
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
    // The writer's text is encoded once, at the end, as UTF-8.
    return w.text().toUtf8();
}

SyncDownload readDownload(const QByteArray &body, qint64 presentMs)
{
    // Only a reply the first pass fully accepts is read directly; everything else is parsed as a
    // document.
    if (std::optional<ScannedDownload> scanned = scanDownload(body))
        return readScanned(*scanned, body, presentMs);
    return readDownloadThroughDocument(body, presentMs);
}

// Text that is not JSON throws FormatError, and JSON that is not an object throws SyncShapeError;
// both leave this function. A missing or null "data" returns an empty download with hasData false.
SyncDownload readDownloadThroughDocument(const QByteArray &body, qint64 presentMs)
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
        // A "data" that is not an object is reported against the first kind, word progress, since
        // no single kind can be read.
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
            // The shape error thrown here is caught just below, so a kind that is not an object
            // ends reading at that kind.
            if (!value.isObject())
                wrongShape(info.type, QString(), QStringLiteral("the kind is not an object"));
            readKind(download, info.type, value.toObject(), presentMs);
        } catch (const SyncShapeError &shape) {
            download.failedKind = info.type;
            download.failure = shape.message();
            return download;
        }
    }
    return download;
}

bool readsDirectly(const QByteArray &body)
{
    // Runs the whole first pass and discards its result, answering only whether the direct read
    // would take the body.
    return scanDownload(body).has_value();
}

std::optional<qint64> serverClockMs(const QByteArray &dateHeader)
{
    // "Tue, 15 Dec 2026 23:11:00 GMT"; an unreadable one counts as none.
    const QString text = QString::fromLatin1(dateHeader).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // The C locale lets English day and month names parse whatever the user's locale is. If that
    // fails, the RFC 2822 form is tried next.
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
    // With no readable Date header, the caller's local estimate stands in for the server's
    // present.
    return serverClockMs(dateHeader).value_or(localEstimateMs);
}

} // namespace SyncPayload
