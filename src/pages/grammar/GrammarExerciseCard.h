#pragma once

#include "models/GrammarLesson.h"
#include "widgets/PressableChip.h"

#include <QList>

class QHBoxLayout;
class IconGlyph;
class SchemeLabel;
class TintBox;

// One option of an exercise: a chip that, once chosen, is tinted green (right)
// or red (wrong) with a bold label.
class GrammarOptionChip : public PressableChip
{
    Q_OBJECT
public:
    enum class Mark { None, Right, Wrong };

    GrammarOptionChip(const QString &text, QWidget *parent = nullptr);

    Mark mark() const { return m_mark; }
    void setMark(Mark mark);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont chipFont() const;

    Mark m_mark = Mark::None;
};

// A multiple-choice question with one attempt: the first chip tapped is the
// answer; the card's border, that chip and a feedback strip with the
// explanation then show the verdict. The right option is never revealed after
// a wrong answer. The answer lives as long as the card.
class GrammarExerciseCard : public QWidget
{
    Q_OBJECT
public:
    explicit GrammarExerciseCard(const GrammarExercise &exercise, QWidget *parent = nullptr);

    bool isAnswered() const { return m_chosen >= 0; }
    int chosenIndex() const { return m_chosen; }
    bool isRight() const { return m_chosen == m_exercise.answerIndex; }
    QList<GrammarOptionChip *> chips() const { return m_chips; }

signals:
    void answered(bool right);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void choose(int index);

    GrammarExercise m_exercise;
    int m_chosen = -1;
    QList<GrammarOptionChip *> m_chips;
    TintBox *m_feedback = nullptr;
    IconGlyph *m_feedbackIcon = nullptr;
    SchemeLabel *m_feedbackText = nullptr;
};
