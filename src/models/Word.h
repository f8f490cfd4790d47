#pragma once

#include "models/WordDetail.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

// One example pair of the optional "examples" list.
struct Example
{
    QString english;
    QString chinese;

    // Both keys must hold texts; nullopt otherwise.
    static std::optional<Example> fromMap(const QVariantMap &map);
};

// Thrown by Word::fromMap for a value of the wrong kind or a date-time text
// that does not parse. Rows of the word table never cause it.
class WordMapError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The values a progress action may change; unset members keep the field.
struct WordChanges
{
    std::optional<bool> isInWordBook = std::nullopt;
    std::optional<bool> isMastered = std::nullopt;
    std::optional<bool> isRemembered = std::nullopt;
    std::optional<QDateTime> lastReviewedAt = std::nullopt;
    std::optional<int> memoryLevel = std::nullopt;
    std::optional<QString> originalBookId = std::nullopt;
    std::optional<int> reviewCount = std::nullopt;
};

// How much of a row a word list reads. `Card` leaves out the detail text,
// the bulk of every row, and keeps only its parts of speech: enough for the
// study card, the quiz and any list; a detail view reads the word by id.
// `Text` reads only id, word and definition (no progress, `hasDetail` false):
// for long lists that are only shown or read aloud, never written back.
enum class WordColumns { All, Card, Text };

// One row of the word table in memory: the entry, the learner's progress on
// it and its parsed detail. Never changed in place: copyWith makes a changed
// copy. No equality of its own; callers compare ids.
struct Word
{
    // Column/value pairs in the order toMap writes them.
    using Columns = QList<std::pair<QString, QVariant>>;

    std::optional<qint64> id;
    QString word;
    QString phonetic;
    QString definition;
    std::optional<QString> partOfSpeech;
    std::optional<QString> example;
    QDateTime createdAt;
    std::optional<QDateTime> lastReviewedAt;
    int reviewCount = 0;
    int memoryLevel = 0;
    bool isInWordBook = false;
    bool isRemembered = false;
    bool isMastered = false;
    QString source = QStringLiteral("builtin");
    std::optional<QString> bookId;
    std::optional<QString> originalBookId;
    std::optional<QDateTime> updatedAt;
    int dataVersion = 1;
    std::optional<QString> mnemonic;
    std::optional<QString> etymology;
    std::optional<QStringList> synonyms;
    std::optional<QStringList> antonyms;
    std::optional<QStringList> collocations;
    std::optional<QMap<QString, QString>> wordForms;
    std::optional<QList<Example>> examples;
    std::optional<QStringList> nearWords;
    std::optional<QString> usPhonetic;
    std::optional<QString> ukPhonetic;
    // Never null; shared by every copy of the word.
    std::shared_ptr<const WordDetail> detail = WordDetail::emptyShared();
    // False for a row read with WordColumns::Card or Text: `detail` was not read, so
    // it is empty here and toMap leaves the stored detail alone.
    bool hasDetail = true;

    // Builds a word from a column-to-value map as the database returns a row.
    // A missing key and a null value are the same. Throws WordMapError for a
    // value of the wrong kind; a broken detail text only gives the empty detail.
    static Word fromMap(const QVariantMap &map);

    // The columns written back by an update, in their fixed order (without
    // the detail text when the word was read without it).
    Columns toMap() const;
    // The same values keyed by column, for callers that bind by name.
    QVariantMap toVariantMap() const;

    Word copyWith(const WordChanges &changes) const;

    // The parts of speech in Chinese, joined with "、".
    QString partOfSpeechChinese() const;
    // The part-of-speech text a row read without its detail carries: the
    // detail's parts of speech that partOfSpeechChinese would show, each
    // once, comma-joined, so both rows of one word show the same.
    static QString partOfSpeechOfDetail(const QStringList &detailPos);

    // The detail text stored in the row.
    static QString detailToJson(const WordDetail &detail);
};

// The three texts of a word that a long list shows or reads aloud, as
// WordColumns::Text reads them: a few dozen bytes where a Word holds every
// field. A page that needs more of the word reads it by id.
struct WordText
{
    qint64 id = 0;
    QString word;
    QString definition;
};

// Some words of a list and how many the whole list holds.
struct WordSample
{
    QList<Word> words;
    int total = 0;
};
