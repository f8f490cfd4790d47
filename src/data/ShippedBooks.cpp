/*
 * Serves the fixed catalogue of shipped word books from two function-local constant lists: the
 * BookInfo records in catalogue order and the quick-start keys. Every query walks the catalogue
 * list, so its results follow the order in which entries are declared. find hands out pointers
 * into that static list, which is never changed after it is built. remainingIds is derived as the
 * catalogue minus the quick-start keys, and totalWordCount sums the expected entries.
 */
#include "data/ShippedBooks.h"

namespace {

// Function-local statics: the catalogue may be read during static
// initialisation of other files (test tables, for one).
const QList<BookInfo> &catalogueList()
{
    // Each entry is {key, display name, expected entries, shipped path}. Adding a book here also
    // changes totalWordCount and, unless its key is in the quick-start list, remainingIds.
    static const QList<BookInfo> books = {
        {QStringLiteral("CET4_3"), QStringLiteral("CET4"), 2607,
         QStringLiteral("word/dict-master/book/CET4_3/CET4_3.json")},
        {QStringLiteral("CET6_3"), QStringLiteral("CET6"), 2345,
         QStringLiteral("word/dict-master/book/CET6_3/CET6_3.json")},
        {QStringLiteral("KaoYan_2"), QStringLiteral("考研"), 4533,
         QStringLiteral("word/dict-master/book/KaoYan_2/KaoYan_2.json")},
        {QStringLiteral("TOEFL_2"), QStringLiteral("TOEFL"), 9213,
         QStringLiteral("word/dict-master/book/TOEFL_2/TOEFL_2.json")},
        {QStringLiteral("GRE_2"), QStringLiteral("GRE"), 7199,
         QStringLiteral("word/dict-master/book/GRE_2/GRE_2.json")},
        {QStringLiteral("IELTS_2"), QStringLiteral("IELTS"), 3427,
         QStringLiteral("word/dict-master/book/IELTS_2/IELTS_2.json")},
        {QStringLiteral("SAT_2"), QStringLiteral("SAT"), 4423,
         QStringLiteral("word/dict-master/book/SAT_2/SAT_2.json")},
        {QStringLiteral("GMAT_2"), QStringLiteral("GMAT"), 3254,
         QStringLiteral("word/dict-master/book/GMAT_2/GMAT_2.json")},
        {QStringLiteral("primary_school"), QStringLiteral("小学英语"), 819,
         QStringLiteral("word/dict-master/book/primary_school.json")},
        {QStringLiteral("middle_school"), QStringLiteral("初中英语"), 2841,
         QStringLiteral("word/dict-master/book/middle_school.json")},
        {QStringLiteral("high_school"), QStringLiteral("高中英语"), 5540,
         QStringLiteral("word/dict-master/book/high_school.json")},
        {QStringLiteral("common_supplement"), QStringLiteral("常用词汇补充"), 796,
         QStringLiteral("word/dict-master/book/common_supplement/common_supplement.json")},
        {QStringLiteral("proper_nouns"), QStringLiteral("专有名词"), 2685,
         QStringLiteral("word/dict-master/book/proper_nouns/proper_nouns.json")},
        {QStringLiteral("all_slang"), QStringLiteral("美剧俚语大全"), 4676,
         QStringLiteral("word/dict-master/book/all_slang/all_slang.json")},
    };
    return books;
}

const QStringList &quickStartList()
{
    // remainingIds subtracts these keys from the catalogue. quickStartIds returns them as written,
    // whether or not the catalogue holds them.
    static const QStringList ids = {QStringLiteral("CET4_3"),         QStringLiteral("CET6_3"),
                                    QStringLiteral("primary_school"), QStringLiteral("middle_school"),
                                    QStringLiteral("high_school"),    QStringLiteral("all_slang")};
    return ids;
}

} // namespace

const QList<BookInfo> &ShippedBooks::catalogue()
{
    return catalogueList();
}

// Linear scan in catalogue order; the first matching key wins. The pointer refers to the static
// list, so it stays valid after the call.
const BookInfo *ShippedBooks::find(const QString &id)
{
    for (const BookInfo &book : catalogueList()) {
        if (book.id == id)
            return &book;
    }
    return nullptr;
}

QStringList ShippedBooks::allBookIds()
{
    QStringList ids;
    for (const BookInfo &book : catalogueList())
        ids.append(book.id);
    return ids;
}

QList<std::pair<QString, QString>> ShippedBooks::allBooks()
{
    QList<std::pair<QString, QString>> books;
    for (const BookInfo &book : catalogueList())
        books.append({book.id, book.name});
    return books;
}

// Built on find, so an unknown key gives nullopt rather than an empty name. Callers can therefore
// tell an unknown key from an empty display name.
std::optional<QString> ShippedBooks::catalogueName(const QString &id)
{
    if (const BookInfo *book = find(id))
        return book->name;
    return std::nullopt;
}

QStringList ShippedBooks::quickStartIds()
{
    return quickStartList();
}

// With the lists as shown, 14 books minus 6 quick-start keys leaves 8: KaoYan_2, TOEFL_2, GRE_2,
// IELTS_2, SAT_2, GMAT_2, common_supplement and proper_nouns.
QStringList ShippedBooks::remainingIds()
{
    QStringList ids;
    for (const BookInfo &book : catalogueList()) {
        if (!quickStartList().contains(book.id))
            ids.append(book.id);
    }
    return ids;
}

// With the entries as shown the sum is 54358, well inside int.
int ShippedBooks::totalWordCount()
{
    int total = 0;
    for (const BookInfo &book : catalogueList())
        total += book.expectedEntries;
    return total;
}
