#pragma once

#include "providers/objectdetection/DetectionEntry.h"

#include <QList>
#include <QSizeF>

#include <optional>

class AnnotationPieces;
class QColor;
class QPainter;
class QPointF;

// Draws the numbered boxes of a recognition over the picture area: boxes
// largest first with a handle on each corner, then the badges, the largest
// box's badge on top. Keeps no state of its own (`pieces`, when given, keeps
// drawn outlines and badge circles for the next paint); restores the painter.
namespace AnnotationPainter {

void paint(QPainter &painter, const QSizeF &area, const QList<DetectionEntry> &entries, const QSizeF &picture,
           std::optional<int> selected, AnnotationPieces *pieces = nullptr);
void drawHandle(QPainter &painter, const QPointF &center, const QColor &color);

} // namespace AnnotationPainter
