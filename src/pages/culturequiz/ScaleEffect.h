#pragma once

#include <QGraphicsEffect>

// Draws its widget scaled about the centre and at an opacity, for the pop-in
// of a question and the press of an answer tile. At scale 1 and full opacity
// it draws the widget as it is.
class ScaleEffect : public QGraphicsEffect
{
    Q_OBJECT
public:
    explicit ScaleEffect(QObject *parent = nullptr);

    qreal scale() const { return m_scale; }
    void setScale(qreal scale);
    qreal opacity() const { return m_opacity; }
    void setOpacity(qreal opacity);

    QRectF boundingRectFor(const QRectF &sourceRect) const override;

protected:
    void draw(QPainter *painter) override;

private:
    qreal m_scale = 1.0;
    qreal m_opacity = 1.0;
};
