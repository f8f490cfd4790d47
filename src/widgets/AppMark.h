#pragma once

#include <QColor>
#include <QWidget>

// The application's mark: a white book icon on a rounded square in the brand
// colour (or another colour, for the splash fallback).
class AppMark : public QWidget
{
    Q_OBJECT
public:
    explicit AppMark(int size = 40, qreal radius = 12, QWidget *parent = nullptr);

    void setBackground(const QColor &color);
    QColor background() const { return m_background; }

    QSize sizeHint() const override { return {m_size, m_size}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_size = 40;
    qreal m_radius = 12;
    QColor m_background;
};
