#pragma once

// Text helpers shared by the two halves of the word search: the queries
// (WordSearch.cpp) and the upkeep of their indexes
// (WordSearchIndex.cpp).

#include "data/KeptPrefixAnswers.h"
#include "models/Schema.h"

#include <QChar>
#include <QList>
#include <QString>

#include <utility>

namespace WordSearchSql {

// The full-text step's answers kept for the prefixes that match most words
// (see WordSearchIndex::keepPrefixAnswers): per prefix, the ids it ranks
// first, and the index state they belong to.
inline const QString keptAnswersTable = Schema::WordFts::table + QStringLiteral("_top");
inline const KeptPrefixAnswers &keptAnswers()
{
    static const KeptPrefixAnswers kept(Schema::WordFts::table);
    return kept;
}
// How many ids are kept per prefix: the search page asks for 50 words and
// reads twice as many before merging duplicates.
constexpr int keptAnswerIds = 100;

// Fills the {name} placeholders of a statement with the schema's names, so
// the statements read as SQL and still take their names from Schema.
inline QString withNames(const char *sql)
{
    static const QList<std::pair<QString, QString>> names = {
        {QStringLiteral("{word}"), Schema::Word::table},
        {QStringLiteral("{id}"), Schema::Word::id},
        {QStringLiteral("{text}"), Schema::Word::word},
        {QStringLiteral("{definition}"), Schema::Word::definition},
        {QStringLiteral("{usPhonetic}"), Schema::Word::usPhonetic},
        {QStringLiteral("{ukPhonetic}"), Schema::Word::ukPhonetic},
        {QStringLiteral("{fts}"), Schema::WordFts::table},
        {QStringLiteral("{ftsWord}"), Schema::WordFts::word},
        {QStringLiteral("{ftsDefinition}"), Schema::WordFts::definition},
        {QStringLiteral("{ftsTranslations}"), Schema::WordFts::translations},
        {QStringLiteral("{grams}"), Schema::WordFtsGrams::table},
        {QStringLiteral("{top}"), keptAnswersTable},
        {QStringLiteral("{ftsData}"), Schema::WordFts::table + QStringLiteral("_data")},
        {QStringLiteral("{wordDefinition}"), Schema::WordDefinition::table},
        {QStringLiteral("{wordId}"), Schema::WordDetail::wordId},
        {QStringLiteral("{tranCn}"), Schema::WordDefinition::tranCn},
    };
    QString out = QString::fromUtf8(sql);
    for (const auto &[placeholder, name] : names)
        out.replace(placeholder, name);
    return out;
}

// ASCII letters folded, as the word index and LIKE compare.
inline QString asciiLower(const QString &text)
{
    QString out = text;
    for (QChar &ch : out) {
        if (ch >= u'A' && ch <= u'Z')
            ch = QChar(ch.unicode() + (u'a' - u'A'));
    }
    return out;
}

inline bool isAsciiAlnum(QChar ch)
{
    const char16_t unit = ch.unicode();
    return (unit >= u'0' && unit <= u'9') || (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z');
}

} // namespace WordSearchSql
