#pragma once

// The readers the tests of the shipped data share (ShippedBooks,
// ShippedBookContent, ShippedBookDecency, ShippedBookSources,
// ShippedPhonetics, ShippedBookCorrections): the entries of the shipped word
// books and one entry of one book, a text file, the reviewed word lists and
// tables of the book generator (tools/wordbooks/unfit.py, corrections.py),
// the texts of one field of an entry, the checks of a list of words' texts
// and phonetics, and the check that a word's field no
// longer shows a text found there before.

#include "core/AppPaths.h"
#include "data/ShippedBooks.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <ostream>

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

#ifdef KORVANE_TOOLS_DIR
// A file of the book generator (tools/wordbooks).
inline QString toolsFile(const QString &name)
{
    return QStringLiteral(KORVANE_TOOLS_DIR "/wordbooks/") + name;
}
#endif

// The text of one of the tables of a generator file `source`, from its
// `opening` ("PHONETICS = {") up to `closing` ("\n}"); empty when the file
// has no such table.
inline QString reviewedTable(const QString &source, const QString &opening, const QString &closing)
{
    const qsizetype start = source.indexOf(opening);
    if (start < 0)
        return {};
    const qsizetype end = source.indexOf(closing, start);
    return source.mid(start, end < 0 ? -1 : end - start);
}

// Calls `check` with every entry `headWord` of book `bookId`; false when the
// book has none.
inline bool forEntry(const QString &bookId, const QString &headWord,
                     const std::function<void(const ShippedLine &)> &check)
{
    bool found = false;
    for (const ShippedLine &line : shippedLines()) {
        if (line.bookId == bookId && line.headWord == headWord) {
            found = true;
            check(line);
        }
    }
    return found;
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

// One pattern matching any of the words as a whole word, ignoring case.
inline QRegularExpression wholeWords(const QSet<QString> &words)
{
    QStringList sorted(words.begin(), words.end());
    std::sort(sorted.begin(), sorted.end(),
              [](const QString &a, const QString &b) { return a.size() != b.size() ? a.size() > b.size() : a < b; });
    QStringList escaped;
    for (const QString &w : sorted)
        escaped << QRegularExpression::escape(w);
    return QRegularExpression(QStringLiteral("(?<![A-Za-z0-9'\\-])(?:") + escaped.join(u'|')
                                  + QStringLiteral(")(?![A-Za-z0-9'\\-])"),
                              QRegularExpression::CaseInsensitiveOption);
}

enum class Field { Synonym, Phrase, PhraseChinese, Definition, Sentence, Related };

inline const char *fieldName(Field field)
{
    switch (field) {
    case Field::Synonym:
        return "synonym";
    case Field::Phrase:
        return "phrase";
    case Field::PhraseChinese:
        return "phrase Chinese";
    case Field::Definition:
        return "English definition";
    case Field::Sentence:
        return "example sentence";
    case Field::Related:
        return "related word";
    }
    return "";
}

// The texts of one field of an entry body, as the word card shows them.
inline QStringList fieldTexts(const QJsonObject &body, Field field)
{
    QStringList out;
    const auto each = [&body](const char *object, const char *list) {
        return body.value(QLatin1String(object)).toObject().value(QLatin1String(list)).toArray();
    };
    switch (field) {
    case Field::Synonym:
        for (const QJsonValue &group : each("syno", "synos")) {
            for (const QJsonValue &word : group.toObject().value(QStringLiteral("hwds")).toArray())
                out << word.toObject().value(QStringLiteral("w")).toString();
        }
        break;
    case Field::Phrase:
    case Field::PhraseChinese:
        for (const QJsonValue &phrase : each("phrase", "phrases"))
            out << phrase.toObject()
                       .value(field == Field::Phrase ? QStringLiteral("pContent") : QStringLiteral("pCn"))
                       .toString();
        break;
    case Field::Definition:
        for (const QJsonValue &trans : body.value(QStringLiteral("trans")).toArray())
            out << trans.toObject().value(QStringLiteral("tranOther")).toString();
        break;
    case Field::Sentence:
        for (const QJsonValue &sentence : each("sentence", "sentences"))
            out << sentence.toObject().value(QStringLiteral("sContent")).toString();
        break;
    case Field::Related:
        for (const QJsonValue &group : each("relWord", "rels")) {
            for (const QJsonValue &word : group.toObject().value(QStringLiteral("words")).toArray())
                out << word.toObject().value(QStringLiteral("hwd")).toString() + u' '
                        + word.toObject().value(QStringLiteral("tran")).toString();
        }
        break;
    }
    out.removeAll(QString());
    return out;
}

// A place where a word showed what it must not (a slur, a synonym of
// another sense): the text must be in none of the books that hold the word
// (as a whole word for English, anywhere for Chinese).
struct Place
{
    const char *headWord;
    Field field;
    const char *text;
};

inline void PrintTo(const Place &place, std::ostream *os)
{
    *os << place.headWord << " / " << fieldName(place.field) << " / " << place.text;
}

// Fails the running test where a book holding the place's word shows its
// text in its field, or when no book holds the word.
inline void expectShownNowhere(const Place &place)
{
    const QString text = QString::fromUtf8(place.text);
    const bool english = text.front().isLetterOrNumber() && text.front().unicode() < 0x80;
    const QRegularExpression pattern = english ? wholeWords({text})
                                               : QRegularExpression(QRegularExpression::escape(text));
    int held = 0;
    for (const ShippedLine &entry : shippedLines()) {
        if (entry.headWord != QString::fromUtf8(place.headWord))
            continue;
        ++held;
        for (const QString &shown : fieldTexts(entry.content, place.field))
            EXPECT_FALSE(pattern.match(shown).hasMatch())
                << entry.bookId.toStdString() << " " << place.headWord << ": " << shown.toStdString();
    }
    EXPECT_GT(held, 0) << place.headWord << " is in no book";
}

// The English definitions of an entry, one after another.
inline QString englishLines(const ShippedLine &line)
{
    return fieldTexts(line.content, Field::Definition).join(u'\n');
}

// A word of a book whose text (`text` of its entry) no longer holds `gone`
// and holds `shown`; either may be "" when it is not checked.
struct Mended
{
    const char *book;
    const char *headWord;
    const char *gone; // "" when the wrong text may stay as a later meaning
    const char *shown;
};

inline void expectMended(std::initializer_list<Mended> cases, const std::function<QString(const ShippedLine &)> &text)
{
    for (const Mended &c : cases) {
        const bool found = forEntry(
            QString::fromUtf8(c.book), QString::fromUtf8(c.headWord), [&](const ShippedLine &line) {
                const QString shown = text(line);
                if (*c.gone) {
                    EXPECT_FALSE(shown.contains(QString::fromUtf8(c.gone)))
                        << c.book << " / " << c.headWord << " still shows " << c.gone;
                }
                if (*c.shown) {
                    EXPECT_TRUE(shown.contains(QString::fromUtf8(c.shown)))
                        << c.book << " / " << c.headWord << " does not show " << c.shown << ": " << shown.toStdString();
                }
            });
        EXPECT_TRUE(found) << c.book << " / " << c.headWord;
    }
}

// A word of a book whose phonetic `key` ("usphone", "ukphone") is `phone`
// ("" for none).
struct PhoneticCase
{
    const char *book;
    const char *headWord;
    const char *phone;
    const char *key = "usphone";
};

inline void expectPhonetics(std::initializer_list<PhoneticCase> cases)
{
    for (const PhoneticCase &c : cases) {
        const bool found = forEntry(
            QString::fromUtf8(c.book), QString::fromUtf8(c.headWord), [&](const ShippedLine &line) {
                EXPECT_EQ(line.content.value(QString::fromUtf8(c.key)).toString(), QString::fromUtf8(c.phone))
                    << c.book << " / " << c.headWord << " " << c.key;
            });
        EXPECT_TRUE(found) << c.book << " / " << c.headWord;
    }
}
