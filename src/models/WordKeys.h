#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>
#include <QtGlobal>

// The keys of a long word list: each word's id and where its word and
// definition lie in one text block shared by the whole list. A key takes 16
// bytes instead of a string or view per text (or a whole `Word` per row),
// so a list of every word of the store costs a few MB. Texts of 65,535 code
// units or more keep their lengths in the block, in front of the texts,
// marked by a word length of 0xFFFF.
struct WordKeys
{
    struct Key
    {
        qint64 id = 0;
        quint32 at = 0;
        quint16 wordLength = 0;
        quint16 definitionLength = 0;
    };

    QList<Key> keys;
    // The texts the keys point into.
    QString text;

    // Appends a key whose texts go to the end of `text`.
    static Key append(QString &text, qint64 id, QStringView word, QStringView definition);
    // The same from UTF-8, decoded straight into the block (no string per text).
    static Key appendUtf8(QString &text, qint64 id, QByteArrayView word, QByteArrayView definition);
    void append(qint64 id, QStringView word, QStringView definition)
    {
        keys.append(append(text, id, word, definition));
    }

    static QStringView wordOf(const QString &text, const Key &key);
    static QStringView definitionOf(const QString &text, const Key &key);
    QStringView wordOf(const Key &key) const { return wordOf(text, key); }
    QStringView definitionOf(const Key &key) const { return definitionOf(text, key); }
};
