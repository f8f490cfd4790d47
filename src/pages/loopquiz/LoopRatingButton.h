#pragma once

#include "providers/loopquiz/LoopRating.h"

#include <QAbstractButton>

// One rating button of the loop quiz: icon, text and "键 n" in the rating's
// colour (moved as far as it needs to read) on a light tint of it. Disabled,
// the tint fades and the text fades as far as it stays legible.
class LoopRatingButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit LoopRatingButton(LoopRating rating, QWidget *parent = nullptr);

    LoopRating rating() const { return m_rating; }
    // The rating's colour in the widget's current theme.
    QColor color() const;
    QString keyHint() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRectF faceRect() const;
    QRectF iconRect() const;

    LoopRating m_rating;
};
