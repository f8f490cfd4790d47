#pragma once

#include "models/RootProgress.h"

#include <QIcon>

class QPainter;
class QRectF;
struct ColorScheme;

// The mastery mark of a root: an empty grey circle, a filled orange circle or
// a green check circle.
namespace RootMarks {
void paint(QPainter &painter, const QRectF &rect, MasteryLevel level, const ColorScheme &scheme);
QIcon icon(MasteryLevel level, const ColorScheme &scheme);
QString label(MasteryLevel level);
} // namespace RootMarks
