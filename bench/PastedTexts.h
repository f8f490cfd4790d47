#pragma once

#include <QString>
#include <QStringList>

// Texts nobody types but anyone can paste: the search reads only their
// first words. The last ones are the most costly texts that fit the cap.
inline QStringList pastedTexts()
{
    const QString sentence = QStringLiteral("The quick brown fox jumps over the lazy dog and runs into the forest. ");
    QString paragraph;
    while (paragraph.count(u' ') < 1000)
        paragraph += sentence;
    return {
        paragraph,
        QStringLiteral("apple ").repeated(5000),
        QStringLiteral("a").repeated(20000),
        QStringLiteral("\"*%_[?\\ ").repeated(3000),
        QStringLiteral("苹果").repeated(10000),
        QStringLiteral("a b c d e f g h"),
        QStringLiteral("e t a o i n s r"),
        QStringLiteral("%").repeated(100),
    };
}
