/*
 * Maps book keys to display names, colours and card texts, and builds the book selector's four
 * groups of cards from a set of counts. Every lookup by key goes through one static table of key,
 * UTF-8 name and ARGB colour, scanned in order; an unknown key falls back to the key itself and to
 * grey. categories() combines that table with the grade descriptions and short names below, and
 * item() takes each card's colour from the same table, so a key placed in a group but missing from
 * the table shows grey. initials, countText and groupCountText turn names and numbers into card
 * labels.
 */
#include "providers/bookselector/BookCatalogue.h"

#include "data/ShippedBooks.h"

#include <utility>

namespace {

// One row of the lookup table; the colour is ARGB with alpha first, so a leading 0xFF means fully
// opaque.
struct KeyInfo
{
    const char *key;
    const char *displayName;
    QRgb color;
};

const QList<KeyInfo> &keyTable()
{
    // Built once on first call and kept for the program's life, which is what lets findKey hand
    // out pointers into it.
    static const QList<KeyInfo> table = {
        {"primary_school", "小学英语", 0xFFF59E0B}, {"middle_school", "初中英语", 0xFF10B981},
        {"high_school", "高中英语", 0xFF3B82F6},    {"CET4_3", "四级词汇", 0xFF22C55E},
        {"CET6_3", "六级词汇", 0xFFF97316},         {"KaoYan_2", "考研词汇", 0xFFEF4444},
        {"TOEFL_2", "托福词汇", 0xFF8B5CF6},        {"IELTS_2", "雅思词汇", 0xFF06B6D4},
        {"SAT_2", "SAT词汇", 0xFF4F46E5},           {"GRE_2", "GRE词汇", 0xFFB45309},
        {"GMAT_2", "GMAT词汇", 0xFF0EA5E9},         {"all", "全部词库", 0xFF6366F1},
        {"wordbook", "生词本", 0xFFEC4899},         {"__review__", "复习本", 0xFF3B82F6},
        {"__mastered__", "熟记本", 0xFF10B981},     {"__long_sentence__", "长句记忆", 0xFF6366F1},
    };
    return table;
}

const KeyInfo *findKey(const QString &key)
{
    for (const KeyInfo &info : keyTable()) {
        // Exact, case-sensitive match; the keys are plain ASCII, so a Latin-1 view compares
        // without building a QString.
        if (key == QLatin1String(info.key))
            return &info;
    }
    // nullptr for an unknown key; displayName and bookColor turn that into their fallbacks.
    return nullptr;
}

// Fallback colour for any key the table lacks.
const QColor grey(0xFF9E9E9E);

// The school books describe their grades; the others are named by short names.
const QHash<QString, QString> &schoolDescriptions()
{
    static const QHash<QString, QString> table = {
        {QStringLiteral("primary_school"), QStringLiteral("3-6年级基础词汇")},
        {QStringLiteral("middle_school"), QStringLiteral("7-9年级核心词汇")},
        {QStringLiteral("high_school"), QStringLiteral("高考大纲词汇")},
    };
    return table;
}

// Card titles for the university and abroad books; a key missing here gives an empty title through
// value().
const QHash<QString, QString> &shortNames()
{
    static const QHash<QString, QString> table = {
        {QStringLiteral("CET4_3"), QStringLiteral("CET4")},   {QStringLiteral("CET6_3"), QStringLiteral("CET6")},
        {QStringLiteral("KaoYan_2"), QStringLiteral("考研")}, {QStringLiteral("TOEFL_2"), QStringLiteral("TOEFL")},
        {QStringLiteral("IELTS_2"), QStringLiteral("IELTS")}, {QStringLiteral("SAT_2"), QStringLiteral("SAT")},
        {QStringLiteral("GRE_2"), QStringLiteral("GRE")},     {QStringLiteral("GMAT_2"), QStringLiteral("GMAT")},
    };
    return table;
}

BookItem item(const QString &key, QString name, QString description, int count)
{
    // The colour is never passed in but always derived from the key, so a card's colour matches
    // bookColor for that key.
    return BookItem{key, std::move(name), std::move(description), count, BookKeys::bookColor(key)};
}

} // namespace

namespace BookKeys {

QString displayName(const QString &key)
{
    const KeyInfo *info = findKey(key);
    // The names are UTF-8 literals, hence fromUtf8.
    return info ? QString::fromUtf8(info->displayName) : key;
}

QColor bookColor(const QString &key)
{
    const KeyInfo *info = findKey(key);
    return info ? QColor::fromRgba(info->color) : grey;
}

bool isImportable(const QString &key)
{
    return ShippedBooks::allBookIds().contains(key);
}

} // namespace BookKeys

namespace BookCatalogue {

QList<BookCategory> categories(const BookCounts &counts)
{
    // A book missing from byBook counts 0, which countText shows as "--".
    const auto bookCount = [&counts](const QString &key) { return counts.byBook.value(key, 0); };

    BookCategory school{QStringLiteral("中小学"), QStringLiteral("school"), {}};
    for (const QString &key :
         {QStringLiteral("primary_school"), QStringLiteral("middle_school"), QStringLiteral("high_school")})
        school.books << item(key, BookKeys::displayName(key), schoolDescriptions().value(key), bookCount(key));

    BookCategory university{QStringLiteral("大学英语"), QStringLiteral("account_balance"), {}};
    // Here the short name is the card title and the full display name the description, e.g. CET4_3
    // gives "CET4" over "四级词汇".
    for (const QString &key : {QStringLiteral("CET4_3"), QStringLiteral("CET6_3"), QStringLiteral("KaoYan_2")})
        university.books << item(key, shortNames().value(key), BookKeys::displayName(key), bookCount(key));

    BookCategory abroad{QStringLiteral("出国留学"), QStringLiteral("flight_takeoff"), {}};
    for (const QString &key : {QStringLiteral("TOEFL_2"), QStringLiteral("IELTS_2"), QStringLiteral("SAT_2"),
                               QStringLiteral("GRE_2"), QStringLiteral("GMAT_2")}) {
        QString description = BookKeys::displayName(key);
        // e.g. "托福词汇" becomes "托福考试词汇"; a name without "词汇" stays as it is.
        description.replace(QStringLiteral("词汇"), QStringLiteral("考试词汇"));
        abroad.books << item(key, shortNames().value(key), description, bookCount(key));
    }

    BookCategory other{QStringLiteral("其他"), QStringLiteral("more_horiz"), {}};
    // These five cards take their counts from the dedicated fields, not from byBook; the review
    // card shows remembered.
    other.books << item(BookKeys::all, BookKeys::displayName(BookKeys::all), QStringLiteral("包含所有词库的单词"),
                        counts.all)
                << item(BookKeys::wordBook, BookKeys::displayName(BookKeys::wordBook), QStringLiteral("自己添加的生词"),
                        counts.wordBook)
                << item(BookKeys::review, BookKeys::displayName(BookKeys::review), QStringLiteral("待复习的单词"),
                        counts.remembered)
                << item(BookKeys::mastered, BookKeys::displayName(BookKeys::mastered), QStringLiteral("已掌握的单词"),
                        counts.mastered)
                << item(BookKeys::longSentence, BookKeys::displayName(BookKeys::longSentence),
                        QStringLiteral("长文长句收藏"), counts.longSentences);

    // This order is the display order of the groups.
    return {school, university, abroad, other};
}

QString initials(const QString &name)
{
    // e.g. "生词本" (3 characters) gives "生词", "CET4" gives "CE", "考研" gives "考", and an empty name
    // gives an empty string.
    return name.size() >= 3 ? name.left(2) : name.left(1);
}

QString countText(int count)
{
    // 0 and negatives show "--"; 120 gives "120词".
    return count < 1 ? QStringLiteral("--") : QString::number(count) + QStringLiteral("词");
}

QString groupCountText(int books)
{
    return QString::number(books) + QStringLiteral("个词库");
}

} // namespace BookCatalogue
