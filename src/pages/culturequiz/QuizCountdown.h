#pragma once

#include <QWidget>

// The round countdown of a quiz question: the seconds left and "s" inside a
// ring that empties, in the quiz colour and in red from five seconds down.
class QuizCountdown : public QWidget
{
    Q_OBJECT
public:
    explicit QuizCountdown(QWidget *parent = nullptr);

    void setSeconds(int secondsLeft, int total);
    QString text() const;
    QColor color() const;

    QSize sizeHint() const override { return {54, 54}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_left = 0;
    int m_total = 1;
};
