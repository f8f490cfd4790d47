#pragma once

#include "models/CareerVocab.h"

#include <QList>
#include <QString>

// One hit of the search over all careers.
struct CareerSearchResult
{
    QString career;
    QString category;
    CareerWord word;
};

namespace CareerSearch {

// The query a field text stands for: trimmed and lower-cased.
QString normalizedQuery(const QString &text);

// Every word of every career, careers, categories and words in order, whose
// `en` lower-cased contains the normalised query or whose `cn` contains it as
// stored. An empty query finds nothing.
QList<CareerSearchResult> search(const QList<CareerVocab> &careers, const QString &text);

// The Material icon of a career icon key: the ten known keys show themselves,
// anything else "work".
QString iconName(const QString &key);

} // namespace CareerSearch
