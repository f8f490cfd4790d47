#pragma once

#include "widgets/BurgerArt.h"

#include <QPainter>
#include <QPainterPath>

// Small drawing helpers shared by the files of BurgerArt; not for other callers.
namespace BurgerPaint {

// Saves the painter on creation and restores it on exit, with antialiasing
// switched on in between.
class Scope
{
public:
    explicit Scope(QPainter &painter)
        : m_painter(painter)
    {
        m_painter.save();
        m_painter.setRenderHint(QPainter::Antialiasing, true);
    }
    ~Scope() { m_painter.restore(); }
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;

private:
    QPainter &m_painter;
};

inline QRectF centredRect(QPointF centre, qreal width, qreal height)
{
    return QRectF(centre.x() - width / 2, centre.y() - height / 2, width, height);
}

inline QRectF shrunk(const QRectF &rect, qreal by)
{
    return rect.adjusted(by, by, -by, -by);
}

inline QPainterPath ovalPath(const QRectF &oval)
{
    QPainterPath path;
    path.addEllipse(oval);
    return path;
}

// An oval with an oval hole inside it. The hole always lies within the outer
// oval here, so an even-odd fill gives the path difference at a fraction of
// its cost.
inline QPainterPath ringPath(const QRectF &outer, const QRectF &hole)
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addEllipse(outer);
    path.addEllipse(hole);
    return path;
}

inline QPainterPath roundedRect(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

inline void fill(QPainter &painter, const QPainterPath &path, QRgb color)
{
    painter.fillPath(path, BurgerArt::flatBrush(color));
}

inline void fillOval(QPainter &painter, const QRectF &oval, QRgb color)
{
    fill(painter, ovalPath(oval), color);
}

inline void fillCircle(QPainter &painter, QPointF centre, qreal radius, QRgb color)
{
    fillOval(painter, centredRect(centre, 2 * radius, 2 * radius), color);
}

inline void fillRect(QPainter &painter, const QRectF &rect, QRgb color)
{
    painter.fillRect(rect, BurgerArt::flatBrush(color));
}

inline void stroke(QPainter &painter, const QPainterPath &path, QRgb color, qreal width)
{
    painter.strokePath(path, BurgerArt::linePen(color, width));
}

// Fills `path`, draws `details` clipped to it, restores the clip.
template <typename Details> void fillThenClip(QPainter &painter, const QPainterPath &path, QRgb color, Details details)
{
    fill(painter, path, color);
    painter.save();
    painter.setClipPath(path, Qt::IntersectClip);
    details();
    painter.restore();
}

} // namespace BurgerPaint
