#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One word or phrase of a career list.
struct CareerWord
{
    QString en;
    QString cn;
    QString phonetic;
    std::optional<QString> example;

    // "en", "cn", "phonetic" and "example" are text, null or absent; the first
    // three become empty text, "example" stays absent. Throws JsonRecordError
    // on a value of another type.
    static CareerWord fromJson(const QJsonObject &json);

    bool operator==(const CareerWord &other) const = default;
};

// A named group of words within a career.
struct CareerCategory
{
    QString name;
    QList<CareerWord> words;

    // "name" text, "name_en" text, "words" an array of objects; each may be
    // null or absent. Throws JsonRecordError on a value of another type.
    static CareerCategory fromJson(const QJsonObject &json);
};

// One career's word list, as read from its file.
struct CareerVocab
{
    QString career;
    // One of the career icon keys; any other text shows the generic icon.
    QString icon;
    QList<CareerCategory> categories;

    // The number of words over all categories.
    int totalWords() const;

    // "career", "career_en", "icon" and "desc" text and "categories" an array
    // of objects; each may be null or absent. Throws JsonRecordError on a
    // value of another type anywhere in the tree.
    static CareerVocab fromJson(const QJsonObject &json);
};
