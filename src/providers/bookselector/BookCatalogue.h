#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>

// The texts by which the app names a set of words to study, and the
// catalogue the book selector shows them in.
namespace BookKeys {
inline const QString all = QStringLiteral("all");
inline const QString wordBook = QStringLiteral("wordbook");
inline const QString review = QStringLiteral("__review__");
inline const QString mastered = QStringLiteral("__mastered__");
inline const QString longSentence = QStringLiteral("__long_sentence__");

// The name in the selection bar and the start button; the key itself when unknown.
QString displayName(const QString &key);
// The book's colour; grey when unknown.
QColor bookColor(const QString &key);
// One of the shipped books the importer can add on demand.
bool isImportable(const QString &key);
} // namespace BookKeys

// One card of the selector.
struct BookItem
{
    QString id;
    QString name;
    QString description;
    int wordCount = 0;
    QColor color;
};

// One group of cards under a heading.
struct BookCategory
{
    QString name;
    // Material icon name.
    QString icon;
    QList<BookItem> books;
};

// What the selector counts, read once when it opens.
struct BookCounts
{
    QHash<QString, int> byBook;
    int all = 0;
    int wordBook = 0;
    int remembered = 0;
    int mastered = 0;
    int longSentences = 0;
};

namespace BookCatalogue {
// The four groups in display order with their cards and counts.
QList<BookCategory> categories(const BookCounts &counts);
// The letters on a card: the name's first two characters when it has three
// or more, else its first one.
QString initials(const QString &name);
// "--" below 1, else the count followed by "词".
QString countText(int count);
// "n个词库" under a group heading.
QString groupCountText(int books);
} // namespace BookCatalogue
