#pragma once

#include <QList>
#include <QString>

struct Word;

// The text rules of the word search results: which parts of a title to
// highlight, where a word matched and the short snippet under it. Plain
// functions, so the page only paints what they return.
namespace WordSearchText {

// One run of a highlighted text.
struct Piece
{
    QString text;
    bool highlighted = false;

    bool operator==(const Piece &other) const = default;
};

// Match labels of a result tile.
inline const QString wordLabel = QStringLiteral("单词");
inline const QString definitionLabel = QStringLiteral("释义");
inline const QString chineseLabel = QStringLiteral("中文");
// The word is a base form of the query ("run" found for "running").
inline const QString baseFormLabel = QStringLiteral("原形");

constexpr int snippetMargin = 15;
constexpr int snippetMaxLength = 60;

// `text` cut into plain pieces and one highlighted piece per occurrence of
// `query` (any letter case), each piece spelled as in `text`. One plain
// piece when either is empty.
QList<Piece> highlightMatches(const QString &text, const QString &query);

// Where `word` matched `query`: "单词", "原形", "释义", "中文" or empty (no label).
QString matchField(const Word &word, const QString &query);

// About 15 characters around the first occurrence of `query` in `text`, with
// "..." where it was cut; without an occurrence the first 60 characters.
QString extractSnippet(const QString &text, const QString &query);

// The text a result's snippet is made from: the definition, else the
// Chinese translation of the first detail entry, else nothing.
QString snippetSource(const Word &word);

} // namespace WordSearchText
