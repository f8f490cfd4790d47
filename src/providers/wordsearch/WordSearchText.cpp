/*
 * Turns a word search result into display text: highlightMatches splits a title into plain and
 * highlighted pieces, matchField picks the label for where a word matched, and extractSnippet cuts
 * a short excerpt around the query out of the text snippetSource picks. The functions keep no
 * state; only matchField consults LemmaService, for base forms.
 */
#include "providers/wordsearch/WordSearchText.h"

#include "data/LemmaService.h"
#include "models/Word.h"

namespace WordSearchText {

namespace {
const QString kEllipsis = QStringLiteral("...");
}

QList<Piece> highlightMatches(const QString &text, const QString &query)
{
    // An empty text still yields one piece, holding the empty string, so a caller always gets at
    // least one piece.
    if (text.isEmpty() || query.isEmpty())
        return {Piece{text, false}};
    QList<Piece> pieces;
    qsizetype from = 0;
    while (from < text.size()) {
        // A case-blind search keeps positions in the original text even where
        // lower-casing would change a character's length.
        const qsizetype hit = text.indexOf(query, from, Qt::CaseInsensitive);
        if (hit < 0)
            break;
        if (hit > from)
            pieces.append(Piece{text.mid(from, hit - from), false});
        // For text "Run, run" and query "run" the pieces are "Run" highlighted, ", " plain and
        // "run" highlighted.
        pieces.append(Piece{text.mid(hit, query.size()), true});
        // The search resumes after the match, so occurrences never overlap.
        from = hit + query.size();
    }
    if (from < text.size())
        pieces.append(Piece{text.mid(from), false});
    return pieces;
}

QString matchField(const Word &word, const QString &query)
{
    if (query.isEmpty())
        return {};
    // The checks run in priority order: a hit in the word itself beats a base form, which beats
    // the definition, which beats the Chinese entries.
    if (word.word.contains(query, Qt::CaseInsensitive))
        return wordLabel;
    // Found through the query's base forms: say so rather than "释义". Until
    // the lemma map has been read no word is a base form.
    if (LemmaService::instance().candidates(query).contains(word.word.trimmed().toLower()))
        return baseFormLabel;
    if (word.definition.contains(query, Qt::CaseInsensitive))
        return definitionLabel;
    for (const DefinitionEntry &entry : word.detail->definitions) {
        if (entry.tranCn.contains(query, Qt::CaseSensitive))
            return chineseLabel;
    }
    // A word with a definition but no hit anywhere still gets the definition label; only a word
    // without a definition gets no label.
    if (!word.definition.isEmpty())
        return definitionLabel;
    return {};
}

QString extractSnippet(const QString &text, const QString &query)
{
    const qsizetype hit = text.isEmpty() || query.isEmpty() ? -1 : text.indexOf(query, 0, Qt::CaseInsensitive);
    if (hit < 0) {
        if (text.size() <= snippetMaxLength)
            return text;
        return text.left(snippetMaxLength) + kEllipsis;
    }
    const qsizetype start = qMax<qsizetype>(0, hit - snippetMargin);
    // With a hit at 40 for a 3-character query in a 100-character text, start is 25 and end is 58,
    // giving "..." plus 33 characters plus "...".
    const qsizetype end = qMin(text.size(), hit + query.size() + snippetMargin);
    QString snippet = text.mid(start, end - start);
    if (start > 0)
        snippet.prepend(kEllipsis);
    if (end < text.size())
        snippet.append(kEllipsis);
    return snippet;
}

QString snippetSource(const Word &word)
{
    if (!word.definition.isEmpty())
        return word.definition;
    if (!word.detail->definitions.isEmpty())
        return word.detail->definitions.first().tranCn;
    return {};
}

} // namespace WordSearchText
