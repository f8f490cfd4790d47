#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// One word of the roots dictionary. Its prefix, root and suffix are parsed
// from the morphology text once, when the word is made.
class RootWord
{
public:
    RootWord() = default;
    RootWord(QString word, QString trans, QString morphology = {}, QString example = {});

    // "word" and "trans" must be strings; "morphology" and "example" are
    // strings, null or absent (empty text). Throws JsonRecordError otherwise.
    static RootWord fromJson(const QJsonObject &json);

    const QString &word() const { return m_word; }
    const QString &trans() const { return m_trans; }
    const QString &morphology() const { return m_morphology; }
    const QString &example() const { return m_example; }
    const std::optional<QString> &prefix() const { return m_prefix; }
    const std::optional<QString> &root() const { return m_root; }
    const std::optional<QString> &suffix() const { return m_suffix; }

    // Exactly the keys "prefix", "root" and "suffix"; absent parts as nullopt.
    QMap<QString, std::optional<QString>> getParts() const;

    // The analysis proper: the text before a first "=", trimmed.
    QString morphologyHead() const;

private:
    void parseMorphology();

    QString m_word;
    QString m_trans;
    QString m_morphology;
    QString m_example;
    std::optional<QString> m_prefix;
    std::optional<QString> m_root;
    std::optional<QString> m_suffix;
};

// One root of the dictionary with its meanings and words, in file order.
class WordRootModel
{
public:
    WordRootModel() = default;
    WordRootModel(QString root, QStringList meanings, QList<RootWord> words);

    // "root" a string, "root_meaning" an array of strings, "words" an array of
    // word objects. Throws JsonRecordError otherwise.
    static WordRootModel fromJson(const QJsonObject &json);
    // The whole dictionary: a JSON array of root objects. Throws
    // JsonRecordError on text that is not such an array.
    static QList<WordRootModel> listFromJson(const QByteArray &text);

    const QString &root() const { return m_root; }
    const QStringList &meanings() const { return m_meanings; }
    const QList<RootWord> &words() const { return m_words; }

    // The first meaning, or empty text for a root without meanings.
    QString firstMeaning() const { return m_meanings.isEmpty() ? QString() : m_meanings.first(); }
    // Text before the first "/", or the whole text.
    QString mainRoot() const;
    // "/" and the second "/"-separated spelling, or empty text.
    QString variantRoot() const;

private:
    QString m_root;
    QStringList m_meanings;
    QList<RootWord> m_words;
};
