#pragma once

#include <QWidget>

struct QuestionResult;

// One answered question in the result's review: a check or cross, the asked
// word, the right answer, a wrong choice in red, and the seconds used.
class BattleReviewRow : public QWidget
{
    Q_OBJECT
public:
    BattleReviewRow(const QString &word, const QuestionResult &result, QWidget *parent = nullptr);

    // "5.3s": the seconds with one decimal.
    static QString secondsText(double seconds);

protected:
    void paintEvent(QPaintEvent *event) override;
};
