#pragma once

#include "models/WordDetail.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Records of one word-book line. Missing texts are empty, missing lists are
// empty; optional members stay unset when the line does not have them.

struct ParsedTrans
{
    QString tranCn;
    std::optional<QString> tranOther;
    std::optional<QString> pos;
};

struct ParsedSentence
{
    QString sContent;
    QString sCn;
};

struct ParsedSynoGroup
{
    QString pos;
    QString tran;
    // Only the non-empty synonyms.
    QStringList words;
};

struct ParsedPhrase
{
    QString pContent;
    QString pCn;
};

struct ParsedRelWord
{
    QString pos;
    QString hwd;
    QString tran;
};

struct ParsedExam
{
    QString question;
    QStringList choices;
    int rightIndex = 0;
    std::optional<QString> explain;
};

struct ExamSourceInfo
{
    std::optional<QString> level;
    std::optional<int> year;
    std::optional<QString> type;
};

struct ParsedRealExamSentence
{
    QString sContent;
    QString sCn;
    std::optional<ExamSourceInfo> sourceInfo;
};

struct ParsedWordEntry
{
    QString headWord;
    std::optional<QString> usphone;
    std::optional<QString> ukphone;
    std::optional<QString> usspeech;
    std::optional<QString> ukspeech;
    QList<ParsedTrans> trans;
    QList<ParsedSentence> sentences;
    QList<ParsedSynoGroup> synoGroups;
    QList<ParsedPhrase> phrases;
    QList<ParsedRelWord> relWords;
    QList<ParsedExam> exams;
    std::optional<QString> remMethod;
    QList<ParsedRealExamSentence> realExamSentences;

    // One decoded line. nullopt when a value has the wrong kind, which drops
    // the line; a wrong container at an optional part only empties that part.
    static std::optional<ParsedWordEntry> fromJson(const QJsonObject &line);
};

// Reads a word-book file: newline-delimited JSON, one entry per line. Lines
// that are blank, not JSON, not an object or hold a value of the wrong kind
// are dropped silently; the others come back in file order, repeated head
// words included (the database keeps the first).
class NdjsonWordParser
{
public:
    static QList<ParsedWordEntry> parse(const QString &text);
    static QList<ParsedWordEntry> parse(const QByteArray &utf8);
    // The same entries handed to `onEntry` one by one as they are read, so a
    // caller that turns each into something else never holds them all.
    static void forEachEntry(const QByteArray &utf8, const std::function<void(ParsedWordEntry &&)> &onEntry);

    // A real-exam year: an integer stays; a text is cut before a "." that is
    // not its first character and read as a decimal integer; anything else
    // (a real number included) gives none.
    static std::optional<int> parseYear(const QJsonValue &value);

    // The plain text form of a non-text choice: integers in decimal, true,
    // false and null as words, arrays as "[a, b]", objects as "{k: v}".
    static QString plainText(const QJsonValue &value);
};

// The word row of one parsed entry, ready for the INSERT OR IGNORE.
struct ParsedWordRow
{
    QString word;
    std::optional<QString> usPhonetic;
    std::optional<QString> ukPhonetic;
    std::optional<QString> usSpeech;
    std::optional<QString> ukSpeech;
    QString definition;
    QString bookId;
    qint64 createdAt = 0;
    QString detailJson;
};

// Turns parsed entries into word rows: the short definition line and the
// detail text kept in "detail_json".
namespace WordRowBuilder {
// The data version of rows written from the books as shipped now: bumped
// whenever the books' words or texts change, so that rows stored from older
// books are brought in line once (BookImporter::refreshStoredBooks): 2 left
// slurs out of the slang book and corrected senses, 3 corrected phonetics, 4
// left offensive senses out of every field (synonyms, phrases, definitions,
// examples, related words), 5 gave each Chinese line the English senses it
// teaches (a vt. line the senses with an object) and the American line from
// the CMU dictionary, 6 put each line's everyday sense first, kept synonyms
// whose own Chinese teaches the line and phrases a learner studies, glossed
// related words as the word's own forms and left subject-field lines out
// beside general ones, 7 left out English senses and examples no Chinese line
// teaches and mended glosses, phrases and related forms, 8 kept each line's
// English to the senses its Chinese teaches, took the labels and word classes
// out of the Chinese of lines and phrases and left out related words that are
// only spelled alike. The insert below spells the same number.
inline constexpr int dataVersion = 8;
// The test of a row stored from older books, as the refresh and its partial
// index (idx_word_older_v<version>, created when the main database opens) both spell it.
inline QString olderRowTest()
{
    return QStringLiteral("COALESCE(data_version, 1) < %1").arg(dataVersion);
}
// Columns of the insert, in the order of the row's values.
inline constexpr const char *insertSql =
    "INSERT OR IGNORE INTO word (word, us_phonetic, uk_phonetic, us_speech, uk_speech, definition, book_id, "
    "created_at, review_count, memory_level, is_in_wordbook, is_remembered, is_mastered, source, data_version, "
    "detail_json) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0, 0, 'builtin', 8, ?)";
inline constexpr int insertParameterCount = 9;

// "pos. meaning" per definition (just the meaning without a pos), joined with "；".
QString definitionLine(const ParsedWordEntry &entry);
// The detail record of an entry, as the word row keeps it.
WordDetail detail(const ParsedWordEntry &entry);
// The stored text of that record, written by WordDetail::toJson with a
// missing year of a sourced real exam sentence as null; "{}" for an entry
// without body.
QString detailJson(const ParsedWordEntry &entry);
ParsedWordRow build(const ParsedWordEntry &entry, const QString &bookId, qint64 createdAtMs);
} // namespace WordRowBuilder
