#pragma once

#include "models/StudyPlan.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class OrderedJsonWriter;

// The records of the vocabulary-size test: the shipped word bank, the items
// a test asks, and what a finished test stores. Decoders throw
// JsonRecordError on a missing required key or a value of the wrong kind;
// numbers are truncated to integers. Writers keep the stored key order.

// One sample word of a level with its short Chinese definition.
struct VocabBankWord
{
    QString w;
    QString d;

    // Both keys default to the empty text.
    static VocabBankWord fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    void writeTo(OrderedJsonWriter &writer) const;

    bool operator==(const VocabBankWord &other) const = default;
};

// One difficulty level of the bank; its position in the bank is its index.
struct VocabLevel
{
    // Kept, not used by the test.
    QString id;
    // Short Chinese name on level bars, goals and recommendation texts.
    QString name;
    // Catalogue id of the word book that teaches this level.
    QString book;
    // How many words the level stands for in the estimate.
    qint64 size = 0;
    QList<VocabBankWord> words;

    // "id", "name", "book" and "size" are required; "words" defaults to none.
    static VocabLevel fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    void writeTo(OrderedJsonWriter &writer) const;
    QString toJsonText() const;

    bool operator==(const VocabLevel &other) const = default;
};

// The word bank the test asks from, easiest level first.
struct VocabBank
{
    // Distinct words the levels together stand for: the ceiling of every estimate.
    qint64 totalUnique = 0;
    QList<VocabLevel> levels;
    // Made-up words that catch over-claiming.
    QStringList nonwords;

    // "version" (read, not kept) and "totalUnique" are required; "levels"
    // and "nonwords" default to none.
    static VocabBank fromJson(const QJsonObject &json);

    bool operator==(const VocabBank &other) const = default;
};

// One queued test item.
struct VocabQuestion
{
    QString word;
    // The bank's definition of a real word (possibly empty); none for a made-up word.
    std::optional<QString> definition;
    bool isNonword = false;

    bool operator==(const VocabQuestion &other) const = default;
};

// The counts of one tested level.
struct LevelResult
{
    qint64 levelIndex = 0;
    // Real words of the level answered, and of them answered "认识".
    qint64 tested = 0;
    qint64 known = 0;

    // known / tested; 0 when nothing was tested.
    double knownRate() const;

    // All three keys are required.
    static LevelResult fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    void writeTo(OrderedJsonWriter &writer) const;

    bool operator==(const LevelResult &other) const = default;
};

// One finished test, as the result screen shows it and the store keeps it.
struct VocabTestResult
{
    // The estimate rounded to a whole number.
    qint64 vocabulary = 0;
    QString tierName;
    QString tierDesc;
    // Made-up words answered "认识", and made-up words answered at all.
    qint64 falseAlarms = 0;
    qint64 nonwordTotal = 0;
    // The tested levels in the order they were tested.
    QList<LevelResult> levels;
    // Real words answered "不认识" or left to time out, in the order asked.
    QStringList unknownWords;
    // Local time; stored as whole milliseconds since the epoch.
    QDateTime createdAt;

    // At least 35 % of the made-up words answered were claimed as known.
    bool isOverclaimed() const;

    // "levels" and "unknownWords" default to none; every other key is required.
    static VocabTestResult fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    // The stored text, keys in their stored order.
    QString toJsonString() const;

    bool operator==(const VocabTestResult &other) const = default;
};

// One selectable study goal: a level of the bank.
struct StudyGoal
{
    // The level's "book" id.
    QString id;
    QString name;
    qint64 levelIndex = 0;

    bool operator==(const StudyGoal &other) const = default;
};

// The word book to study next and why.
struct VocabRecommendation
{
    QString bookId;
    QString reason;

    bool operator==(const VocabRecommendation &other) const = default;
};
