#pragma once

#include "models/LongText.h"

#include <QList>
#include <QStringList>

// The built-in reading texts, built once on first use, in display order.
namespace LongTexts {

const QList<LongText> &all();
// "全部" and then each category in order of first appearance.
QStringList categories();
// The texts of `category` in table order; all of them for "全部".
QList<LongText> filtered(const QString &category);
// The card preview: the first 150 UTF-16 units and "..." when longer.
QString preview(const QString &english);
// The excerpt saved with a sentence: the first 200 units and "..." when longer.
QString excerpt(const QString &english);

inline QString allCategory()
{
    return QStringLiteral("全部");
}

} // namespace LongTexts
