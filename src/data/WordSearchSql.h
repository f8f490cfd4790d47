#pragma once

// Text helpers shared by the word search's queries (WordSearch) and the
// upkeep of their indexes (WordSearchIndex).

#include "data/KeptPrefixAnswers.h"
#include "models/Schema.h"

#include <QChar>
#include <QList>
#include <QString>

#include <utility>

namespace WordSearchSql {

// How many words of a prefix's answer are kept: as many as the search page
// asks for. An answer holds each word text once, so a shorter one lists
// every word the prefix finds.
constexpr int keptAnswerWords = 50;
// Names how the kept answers are made and for which prefixes; answers kept
// under another name (the first hundred hits before merging, or merged but
// only for prefixes of 400 matches, by earlier releases) are not read, and
// the start-up check works them out again.
inline const QString keptAnswersLayout = QStringLiteral("words-merged-50-from-200");

// The search's answers kept for the prefixes that match most words (see
// WordSearchIndex::keepPrefixAnswers): per prefix, the ids of the words it
// lists first, and the index state they belong to.
inline const QString keptAnswersTable = Schema::WordFts::table + QStringLiteral("_top");
inline const KeptPrefixAnswers &keptAnswers()
{
    static const KeptPrefixAnswers kept(Schema::WordFts::table, keptAnswersLayout);
    return kept;
}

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

// Whether one UTF-16 unit is a CJK ideograph (the unified block, extension A
// and the compatibility block).
inline bool isCjk(QChar ch)
{
    const char16_t unit = ch.unicode();
    return (unit >= 0x4E00 && unit <= 0x9FFF) || (unit >= 0x3400 && unit <= 0x4DBF)
        || (unit >= 0xF900 && unit <= 0xFAFF);
}

} // namespace WordSearchSql
