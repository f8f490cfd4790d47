#pragma once

#include <QColor>
#include <QWidget>

// The seconds left of a question in a ring: red from 3 down, orange at 4
// and 5, else the given calm colour.
class BattleCountdown : public QWidget
{
    Q_OBJECT
public:
    static const QColor red;
    static const QColor orange;

    explicit BattleCountdown(QWidget *parent = nullptr);

    // The colour for `secondsLeft`: red ≤ 3, orange 4–5, `calm` above.
    static QColor toneFor(int secondsLeft, const QColor &calm);

    int seconds() const { return m_seconds; }
    void setSeconds(int seconds);
    QColor color() const;

    QSize sizeHint() const override { return {56, 56}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_seconds = 0;
};
