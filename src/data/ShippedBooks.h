#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// One shipped word book.
struct BookInfo
{
    QString id;
    QString name;
    int expectedEntries = 0;
    // Relative name among the shipped files, such as "word/dict-master/book/CET4_3/CET4_3.json".
    QString shippedPath;
};

// The catalogue of the fourteen word books that ship with the app: keys,
// display names, expected entries and file names, and the two sets the
// importer brings in at start (the quick start and the remaining books).
// Fixed data only: what was imported lives in the database and the
// preferences (BookImporter).
class ShippedBooks
{
public:
    // In catalogue order.
    static const QList<BookInfo> &catalogue();
    // The catalogue book of `id`; null for a key outside the catalogue.
    static const BookInfo *find(const QString &id);
    static QStringList allBookIds();
    // (key, display name) in catalogue order.
    static QList<std::pair<QString, QString>> allBooks();
    // The catalogue's display name of `id` ("all_slang" → "美剧俚语大全"); none
    // for a key outside the catalogue.
    static std::optional<QString> catalogueName(const QString &id);
    // Imported on a first start while the splash screen waits.
    static QStringList quickStartIds();
    // The catalogue without the quick-start books, in catalogue order.
    static QStringList remainingIds();
    // Sum of the catalogue's expected entries: the total of every import report after a batch.
    static int totalWordCount();
};
