#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// The entry records of a word's detail. Each fromMap reads one decoded JSON
// object: a missing key or null takes the field's default, a value of the
// wrong kind gives nullopt (the caller then drops the whole detail).

struct DefinitionEntry
{
    QString pos;
    QString tranCn;
    std::optional<QString> tranOther;

    static std::optional<DefinitionEntry> fromMap(const QJsonObject &map);
};

struct BilingualSentence
{
    QString en;
    QString cn;

    static std::optional<BilingualSentence> fromMap(const QJsonObject &map);
};

struct SynonymGroup
{
    QString pos;
    QString tran;
    QStringList words;

    static std::optional<SynonymGroup> fromMap(const QJsonObject &map);
};

struct PhraseEntry
{
    QString en;
    QString cn;

    static std::optional<PhraseEntry> fromMap(const QJsonObject &map);
};

struct RelWordEntry
{
    QString pos;
    QString word;
    QString tran;

    static std::optional<RelWordEntry> fromMap(const QJsonObject &map);
};

struct ExamEntry
{
    QString question;
    QStringList choices;
    // Number of the right choice counted from 1; 0 marks none as right.
    int correct = 0;
    QString explain;

    static std::optional<ExamEntry> fromMap(const QJsonObject &map);
};

struct RealExamEntry
{
    QString en;
    QString cn;
    std::optional<QString> level;
    std::optional<int> year;
    std::optional<QString> type;

    static std::optional<RealExamEntry> fromMap(const QJsonObject &map);
};

// The full dictionary detail of one word, kept as JSON text in the word row.
// Never changed after it is made; words share one instance between copies.
struct WordDetail
{
    QList<DefinitionEntry> definitions;
    QList<BilingualSentence> sentences;
    QList<SynonymGroup> synonyms;
    QList<PhraseEntry> phrases;
    QList<RelWordEntry> relWords;
    QList<ExamEntry> exams;
    std::optional<QString> mnemonic;
    QList<RealExamEntry> realExamSentences;

    // Reads the stored text. All or nothing: a null or empty text, or any
    // malformed part (not JSON, not an object, a value of the wrong kind)
    // gives the empty detail, so half-read details never reach the screens.
    static WordDetail fromJson(const QString &text);
    static WordDetail fromJson(const QByteArray &utf8);

    // How a real exam sentence with a source (a level or a type) but no year
    // is written. A book import marks the missing year with null, a rewrite
    // leaves the key out; reading takes both as no year.
    enum class MissingYear { Omit, Null };

    // The stored text, the one writer of "detail_json": keys in the fixed
    // order, empty lists left out, absent optional fields left out; the empty
    // detail is "{}".
    QString toJson(MissingYear missingYear = MissingYear::Omit) const;

    bool isEmpty() const;

    // One shared empty detail for words that have none.
    static const std::shared_ptr<const WordDetail> &emptyShared();
};
