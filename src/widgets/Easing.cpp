/*
 * Builds the kit's shared timing curves as QEasingCurve values: four named cubic Béziers made
 * through cubicBezier, and an elastic curve set by amplitude and period.
 */
#include "widgets/Easing.h"

#include <QPointF>

namespace Easing {

QEasingCurve cubicBezier(qreal x1, qreal y1, qreal x2, qreal y2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The segment starts at (0, 0) on its own, so only the control points and the end are given.
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}

QEasingCurve easeIn()
{
    return cubicBezier(0.42, 0, 1, 1);
}

QEasingCurve easeInOut()
{
    return cubicBezier(0.42, 0, 0.58, 1);
}

QEasingCurve easeInCubic()
{
    return cubicBezier(0.55, 0.055, 0.675, 0.19);
}

QEasingCurve easeOutBack()
{
    return cubicBezier(0.175, 0.885, 0.32, 1.275);
}

QEasingCurve elasticOut()
{
    QEasingCurve curve(QEasingCurve::OutElastic);
    curve.setAmplitude(1.0);
    curve.setPeriod(0.4);
    return curve;
}

} // namespace Easing
