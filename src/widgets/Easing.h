#pragma once

#include <QEasingCurve>
#include <QPointF>

// The timing curves the kit's animations share, by their usual web names, so
// a card that pops in here moves like one elsewhere.
namespace Easing {

// A cubic Bézier timing curve from (0, 0) to (1, 1) through the two control points.
inline QEasingCurve cubicBezier(qreal x1, qreal y1, qreal x2, qreal y2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}

// cubic-bezier(0.42, 0, 1, 1)
inline QEasingCurve easeIn()
{
    return cubicBezier(0.42, 0, 1, 1);
}

// cubic-bezier(0.42, 0, 0.58, 1)
inline QEasingCurve easeInOut()
{
    return cubicBezier(0.42, 0, 0.58, 1);
}

// cubic-bezier(0.55, 0.055, 0.675, 0.19)
inline QEasingCurve easeInCubic()
{
    return cubicBezier(0.55, 0.055, 0.675, 0.19);
}

// cubic-bezier(0.175, 0.885, 0.32, 1.275): overshoots a little before it settles.
inline QEasingCurve easeOutBack()
{
    return cubicBezier(0.175, 0.885, 0.32, 1.275);
}

// Springs past the end and settles (amplitude 1, period 0.4).
inline QEasingCurve elasticOut()
{
    QEasingCurve curve(QEasingCurve::OutElastic);
    curve.setAmplitude(1.0);
    curve.setPeriod(0.4);
    return curve;
}

} // namespace Easing
