#pragma once

#include <QWidget>

// The quiz word's countdown: a 64 × 64 ring that empties with the time left,
// indigo until a quarter is left, then red, with the whole seconds inside.
class CountdownRing : public QWidget
{
    Q_OBJECT
public:
    static constexpr int side = 64;
    static constexpr double redBelow = 0.25;

    explicit CountdownRing(QWidget *parent = nullptr);

    void setCountdown(double value, int seconds);
    double value() const { return m_value; }
    QString secondsText() const { return QString::number(m_seconds); }
    QColor arcColor() const;

    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_value = 1.0;
    int m_seconds = 0;
};
