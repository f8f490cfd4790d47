#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

// A spinning arc that says "working": on a busy button, at the end of a row
// or in the middle of a loading page. It turns only while shown.
class BusyRing : public QWidget
{
    Q_OBJECT
public:
    explicit BusyRing(int size = 16, QWidget *parent = nullptr);

    // Invalid (the default) means the palette's text colour.
    void setColor(const QColor &color);
    // The line width; 0 (the default) means an eighth of the size, at least 1.5.
    void setStroke(qreal stroke);
    // The arc's length in degrees, 270 by default.
    void setSweep(int degrees);
    // A full circle drawn under the arc; invalid (the default) draws none.
    void setTrackColor(const QColor &color);

    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    qreal stroke() const;

    int m_size;
    QColor m_color;
    QColor m_track;
    qreal m_stroke = 0;
    int m_sweep = 270;
    qreal m_angle = 0;
    QVariantAnimation *m_spin = nullptr;
};
