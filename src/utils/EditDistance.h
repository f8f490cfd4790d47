#pragma once

#include <QString>
#include <QStringList>

// Edit distance of two texts, letter case ignored: insertions, deletions and
// substitutions each cost 1, compared one UTF-16 unit at a time.
int levenshteinDistance(const QString &a, const QString &b);

// Up to three of `words` that are one or two edits away from `input` (case
// ignored), nearest first; words of equal distance keep their order in
// `words` and their spelling. Only words within two letters of the input's
// length are compared.
QStringList findSpellingCandidates(const QString &input, const QStringList &words);
