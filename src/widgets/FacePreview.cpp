/*
 * Draws a top bun with a face into a square and shows it as a fixed-size widget.
 * FacePreviewPainter places the bun in a set share of the area and draws bun then face;
 * FacePreview keeps a copy and repaints only when a style changes.
 */
#include "widgets/FacePreview.h"

#include "widgets/BurgerArt.h"

#include <QPainter>
#include <QtMath>

QRectF FacePreviewPainter::bunRect(const QSizeF &size)
{
    // Leaves 6% at each side and 10% above and below: a 44 × 44 area gives a bun rect of (2.64,
    // 4.4, 38.72, 35.2).
    return QRectF(0.06 * size.width(), 0.1 * size.height(), 0.88 * size.width(), 0.8 * size.height());
}

void FacePreviewPainter::paint(QPainter &painter, const QSizeF &size) const
{
    const QRectF rect = bunRect(size);
    // The bun goes first so the face is painted over it.
    BurgerArt::topBun(painter, rect, bun);
    BurgerArt::face(painter, rect, eye, nose, mouth);
}

bool FacePreviewPainter::shouldRepaint(const FacePreviewPainter &previous) const
{
    return eye != previous.eye || nose != previous.nose || mouth != previous.mouth || bun != previous.bun;
}

FacePreview::FacePreview(const FacePreviewPainter &styles, qreal size, QWidget *parent)
    : QWidget(parent)
    , m_painter(styles)
    , m_size(size)
{
    setObjectName(QStringLiteral("facePreview"));
    setFixedSize(sizeHint());
}

void FacePreview::setStyles(const FacePreviewPainter &styles)
{
    // Compared before the assignment, after which both would be equal.
    const bool repaint = styles.shouldRepaint(m_painter);
    m_painter = styles;
    if (repaint)
        update();
}

QSize FacePreview::sizeHint() const
{
    return QSize(qCeil(m_size), qCeil(m_size));
}

void FacePreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_painter.paint(painter, QSizeF(m_size, m_size));
}
