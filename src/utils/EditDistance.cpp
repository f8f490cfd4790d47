/*
 * Computes case-insensitive Levenshtein distance over two rolling rows, and uses it to rank
 * dictionary words near a misspelled input.
 */
#include "utils/EditDistance.h"

#include <QList>

#include <algorithm>
#include <cstdlib>
#include <utility>

int levenshteinDistance(const QString &a, const QString &b)
{
    // The exact-match shortcut comes before lowercasing, so "Cat" and "cat" still reach the table
    // and return 0 there.
    if (a == b)
        return 0;
    // With one side empty, the distance is the other side's length, so lowercasing is not needed.
    if (a.isEmpty())
        return int(b.size());
    if (b.isEmpty())
        return int(a.size());

    const QString first = a.toLower();
    const QString second = b.toLower();
    // The shorter text indexes the columns, so the two rows stay small.
    const bool firstIsShorter = first.size() <= second.size();
    const QString &columns = firstIsShorter ? first : second;
    const QString &rows = firstIsShorter ? second : first;
    const qsizetype n = columns.size();

    QList<int> previous(n + 1);
    QList<int> current(n + 1);
    for (qsizetype j = 0; j <= n; ++j)
        previous[j] = int(j);

    // Each row i holds the distances from the first i row characters to every column prefix; after
    // the swap, `previous` holds the finished row.
    for (qsizetype i = 1; i <= rows.size(); ++i) {
        current[0] = int(i);
        const QChar rowChar = rows.at(i - 1);
        for (qsizetype j = 1; j <= n; ++j) {
            const int substitution = previous[j - 1] + (columns.at(j - 1) == rowChar ? 0 : 1);
            // The three terms are deletion, insertion and substitution. For example, "cat" against
            // "cart" ends at 1.
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
        }
        std::swap(previous, current);
    }
    return previous[n];
}

QStringList findSpellingCandidates(const QString &input, const QStringList &words)
{
    constexpr int maxCandidates = 3;
    constexpr qsizetype lengthWindow = 2;

    const QString query = input.toLower();
    QList<std::pair<int, QString>> kept;
    for (const QString &word : words) {
        // For example, a 3-letter query is compared only with words of 1 to 5 letters, because a
        // length gap greater than two needs more than two edits.
        if (std::abs(word.size() - query.size()) > lengthWindow)
            continue;
        const int distance = levenshteinDistance(query, word);
        // Distance 0 is skipped, so the input itself is never suggested, whatever its case.
        if (distance >= 1 && distance <= 2)
            kept.append({distance, word});
    }
    std::stable_sort(kept.begin(), kept.end(), [](const auto &x, const auto &y) { return x.first < y.first; });

    QStringList result;
    for (qsizetype i = 0; i < kept.size() && i < maxCandidates; ++i)
        result << kept.at(i).second;
    return result;
}
