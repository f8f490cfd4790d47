#pragma once

#include <QEasingCurve>

// The timing curves the kit's animations share, by their usual web names, so
// a card that pops in here moves like one elsewhere.
namespace Easing {

// A cubic Bézier timing curve from (0, 0) to (1, 1) through the two control points.
QEasingCurve cubicBezier(qreal x1, qreal y1, qreal x2, qreal y2);

// cubic-bezier(0.42, 0, 1, 1)
QEasingCurve easeIn();
// cubic-bezier(0.42, 0, 0.58, 1)
QEasingCurve easeInOut();
// cubic-bezier(0.55, 0.055, 0.675, 0.19)
QEasingCurve easeInCubic();
// cubic-bezier(0.175, 0.885, 0.32, 1.275): overshoots a little before it settles.
QEasingCurve easeOutBack();
// Springs past the end and settles (amplitude 1, period 0.4).
QEasingCurve elasticOut();

} // namespace Easing
