#pragma once

// The readers the tests of the shipped data share (ShippedBooks,
// ShippedBookContent, ShippedBookDecency, ShippedBookSources,
// ShippedPhonetics): the entries of the shipped word books, a text file, and
// the reviewed word lists of the book generator (tools/wordbooks/unfit.py).

#include "core/AppPaths.h"
#include "data/ShippedBooks.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

// One entry of a shipped book: one line of its file.
struct ShippedLine
{
    QString bookId;
    QString headWord;
    QJsonObject content; // the entry's content.word.content: what the word card shows
    QString text; // the whole line as the file holds it
};

// Whether every book of the catalogue has its file (they are generated).
inline bool allShippedBooksPresent()
{
    for (const BookInfo &book : ShippedBooks::catalogue()) {
        if (!QFileInfo(AppPaths::asset(book.shippedPath)).isFile())
            return false;
    }
    return true;
}

// The entries of one shipped book in file order; none when its file is missing.
inline QList<ShippedLine> readShippedBook(const BookInfo &book)
{
    QList<ShippedLine> lines;
    QFile file(AppPaths::asset(book.shippedPath));
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        if (raw.trimmed().isEmpty())
            continue;
        const QJsonObject entry = QJsonDocument::fromJson(raw).object();
        lines << ShippedLine{book.id, entry.value(QStringLiteral("headWord")).toString(),
                             entry.value(QStringLiteral("content"))
                                 .toObject()
                                 .value(QStringLiteral("word"))
                                 .toObject()
                                 .value(QStringLiteral("content"))
                                 .toObject(),
                             QString::fromUtf8(raw)};
    }
    return lines;
}

// The entries of every shipped book, book by book in catalogue order, read
// once for the whole test program.
inline const QList<ShippedLine> &shippedLines()
{
    static const QList<ShippedLine> lines = [] {
        QList<ShippedLine> out;
        for (const BookInfo &book : ShippedBooks::catalogue())
            out << readShippedBook(book);
        return out;
    }();
    return lines;
}

// A UTF-8 text file; empty when it cannot be read.
inline QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The words of one of the lists of unfit.py, whose text is `source`:
// `NAME = frozenset("""` then one word a line up to the closing quotes.
inline QSet<QString> reviewedList(const QString &source, const QString &name)
{
    QSet<QString> words;
    const QString opening = name + QStringLiteral(" = frozenset(\"\"\"");
    const qsizetype start = source.indexOf(opening);
    if (start < 0)
        return words;
    const qsizetype from = start + opening.size();
    const qsizetype end = source.indexOf(QStringLiteral("\"\"\""), from);
    for (const QString &line : source.mid(from, end - from).split(u'\n')) {
        if (!line.trimmed().isEmpty())
            words.insert(line.trimmed());
    }
    return words;
}
