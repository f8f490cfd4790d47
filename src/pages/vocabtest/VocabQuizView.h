#pragma once

#include <QWidget>

class AnswerButton;
class CountdownRing;
class LevelStrip;
class QGraphicsOpacityEffect;
class QLabel;
class QStackedWidget;
class QVariantAnimation;
class TagChip;
class VocabQuiz;

// The quiz screen: the level strip, the live estimate with the streak, the
// card area (the word with its countdown, or the verdict after an answer,
// faded in) and the two answer buttons. It shows what the quiz holds and
// reports the learner's answers; the page owns the quiz and its timers.
class VocabQuizView : public QWidget
{
    Q_OBJECT
public:
    VocabQuizView(int stripAnimationMs, int crossFadeMs, QWidget *parent = nullptr);

    // A new word waiting for its answer.
    void showQuestion(const VocabQuiz &quiz);
    void showCountdown(const VocabQuiz &quiz);
    // The verdict of the word just answered; the buttons stay disabled.
    void showFeedback(const VocabQuiz &quiz);

signals:
    void answered(bool know);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildWordCard();
    QWidget *buildAnswerCard();
    void showStatus(const VocabQuiz &quiz);
    void showCard(QWidget *card);
    void fitWord();

    int m_crossFadeMs = 0;
    LevelStrip *m_strip = nullptr;
    QLabel *m_estimate = nullptr;
    QLabel *m_streakIcon = nullptr;
    QLabel *m_streak = nullptr;
    QStackedWidget *m_cards = nullptr;
    QWidget *m_wordCard = nullptr;
    CountdownRing *m_ring = nullptr;
    QLabel *m_word = nullptr;
    int m_wordPixelSize = 52;
    QWidget *m_answerCard = nullptr;
    TagChip *m_verdict = nullptr;
    QLabel *m_answerWord = nullptr;
    QLabel *m_answerLine = nullptr;
    QGraphicsOpacityEffect *m_fade = nullptr;
    QVariantAnimation *m_fadeAnimation = nullptr;
    // The answer button that had the keyboard when its word was answered:
    // the view holds the focus meanwhile (a disabled button would pass it
    // on, to the back arrow say) and gives it back with the next word.
    AnswerButton *m_heldFrom = nullptr;
    AnswerButton *m_know = nullptr;
    AnswerButton *m_dontKnow = nullptr;
};
