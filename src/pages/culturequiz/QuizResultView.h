#pragma once

#include "providers/culturequiz/CultureQuizGame.h"

#include <QPair>
#include <QWidget>

class QEvent;
class QLabel;
class QPushButton;
class QVBoxLayout;
class TintBox;
class IconGlyph;

// The end of a culture quiz: the banner coloured by the right answers with
// the score, the review of every question in the order asked, and the
// buttons to leave or to play again.
class QuizResultView : public QWidget
{
    Q_OBJECT
public:
    explicit QuizResultView(QWidget *parent = nullptr);

    void showResult(const CultureQuizGame &game);

    // The banner's gradient and icon, for tests.
    QPair<QColor, QColor> bannerColors() const { return m_gradient; }
    QString bannerIcon() const;

    static QPair<QColor, QColor> gradientFor(CultureQuizGame::Tier tier);

signals:
    void backRequested();
    void retryRequested();

protected:
    void changeEvent(QEvent *event) override;

private:
    void restyleBack();

    QPushButton *m_back = nullptr;
    TintBox *m_banner = nullptr;
    IconGlyph *m_bannerIcon = nullptr;
    QLabel *m_score = nullptr;
    QLabel *m_correct = nullptr;
    QWidget *m_review = nullptr;
    QVBoxLayout *m_reviewRows = nullptr;
    QPair<QColor, QColor> m_gradient;
};
