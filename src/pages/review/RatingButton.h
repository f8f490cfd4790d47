#pragma once

#include <QAbstractButton>
#include <QColor>

// One grade of the review page: a 50 by 50 rounded square tinted with its
// colour, holding its icon in that colour, with the label beneath.
class RatingButton : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int squareSize = 50;

    RatingButton(const QString &label, const QString &iconName, const QColor &color, int quality,
                 QWidget *parent = nullptr);

    int quality() const { return m_quality; }
    QColor color() const { return m_color; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The label's line under the square.
    QRect labelRect() const;
    QRect iconRect() const;

    QString m_iconName;
    QColor m_color;
    int m_quality = 0;
};
