/*
 * Paints one filling in two views, a side-on burger layer and a top-down plate, and wraps each
 * painter in a fixed-size square widget. Each painter works out a rectangle from the size it is
 * given and leaves the drawing to BurgerArt.
 */
#include "widgets/FillingViews.h"

#include "widgets/BurgerArt.h"

#include <QPainter>

#include <algorithm>

// A 100 × 20 area gives a 90 × 10 layer at (5, 5), since 0.4 × 20 = 8 is raised to the 10 px
// floor.
QRectF FillingPreviewPainter::layerRect(const QSizeF &size)
{
    const qreal w = 0.9 * size.width();
    const qreal h = std::max(0.4 * size.height(), 10.0);
    return QRectF((size.width() - w) / 2, (size.height() - h) / 2, w, h);
}

void FillingPreviewPainter::paint(QPainter &painter, const QSizeF &size) const
{
    BurgerArt::filling(painter, layerRect(size), type);
}

// An 80 × 52 area gives a 52 px square at (14, 0).
QRectF FillingTopViewPainter::plateRect(const QSizeF &size)
{
    const qreal side = std::min(size.width(), size.height());
    return QRectF((size.width() - side) / 2, (size.height() - side) / 2, side, side);
}

void FillingTopViewPainter::paint(QPainter &painter, const QSizeF &size) const
{
    BurgerArt::fillingTopView(painter, plateRect(size), type);
}

FillingPreview::FillingPreview(FillingType type, int side, QWidget *parent)
    : QWidget(parent)
    , m_painter{type}
{
    setObjectName(QStringLiteral("fillingPreview"));
    setFixedSize(side, side);
}

void FillingPreview::setType(FillingType type)
{
    // Compares with the old painter before replacing it, so setting the same type causes no
    // repaint.
    const FillingPreviewPainter next{type};
    const bool repaint = next.shouldRepaint(m_painter);
    m_painter = next;
    if (repaint)
        update();
}

void FillingPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_painter.paint(painter, size());
}

FillingTopView::FillingTopView(FillingType type, int side, QWidget *parent)
    : QWidget(parent)
    , m_painter{type}
{
    setObjectName(QStringLiteral("fillingTopView"));
    setFixedSize(side, side);
}

void FillingTopView::setType(FillingType type)
{
    const FillingTopViewPainter next{type};
    const bool repaint = next.shouldRepaint(m_painter);
    m_painter = next;
    if (repaint)
        update();
}

void FillingTopView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_painter.paint(painter, size());
}
