#pragma once

#include "models/Burger.h"

#include <QRectF>
#include <QSizeF>
#include <QWidget>

class QPainter;

// Paints a top bun with a face into a square, as the face customizer shows it.
struct FacePreviewPainter
{
    EyeStyle eye = EyeStyle::round;
    NoseStyle nose = NoseStyle::dot;
    MouthStyle mouth = MouthStyle::smile;
    BunStyle bun = BunStyle::classic;

    // The bun's rectangle in a paint area of `size`.
    static QRectF bunRect(const QSizeF &size);
    void paint(QPainter &painter, const QSizeF &size) const;
    // True when any style differs from `previous`'s.
    bool shouldRepaint(const FacePreviewPainter &previous) const;
};

// A square of `size` × `size` holding a top bun with a face.
class FacePreview : public QWidget
{
    Q_OBJECT
public:
    explicit FacePreview(const FacePreviewPainter &styles, qreal size, QWidget *parent = nullptr);

    const FacePreviewPainter &styles() const { return m_painter; }
    qreal previewSize() const { return m_size; }
    // Repaints only when a style actually changes.
    void setStyles(const FacePreviewPainter &styles);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    FacePreviewPainter m_painter;
    qreal m_size = 0;
};
