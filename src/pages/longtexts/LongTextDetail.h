#pragma once

#include "models/LongText.h"

#include <QAbstractButton>
#include <QWidget>

#include <optional>

class QLabel;
class QVBoxLayout;

// One comprehension question: one attempt. The chosen option turns green
// when right or red when wrong (the right one is never shown after a wrong
// answer), and the explanation appears below. The card keeps its answer for
// as long as it lives, i.e. while the text is open.
class ExerciseCard : public QWidget
{
    Q_OBJECT
public:
    explicit ExerciseCard(const TextExercise &exercise, QWidget *parent = nullptr);

    std::optional<int> chosen() const { return m_chosen; }
    bool isRight() const { return m_chosen && *m_chosen == m_exercise.answerIndex; }
    QList<QAbstractButton *> optionButtons() const { return m_options; }
    QString feedbackText() const;
    bool isFeedbackShown() const;

signals:
    void answered(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void choose(int index);
    void restyle();

    TextExercise m_exercise;
    std::optional<int> m_chosen;
    QList<QAbstractButton *> m_options;
    QWidget *m_feedback = nullptr;
    QLabel *m_feedbackIcon = nullptr;
    QLabel *m_feedbackText = nullptr;
    QLabel *m_question = nullptr;
};

// The reading view of one text, shown in a bottom sheet: title, category and
// source, the note, the translation, the English text (selectable), the
// exercises and the two buttons.
class LongTextDetail : public QWidget
{
    Q_OBJECT
public:
    explicit LongTextDetail(const LongText &text, QWidget *parent = nullptr);

    const LongText &longText() const { return m_text; }
    QList<ExerciseCard *> exerciseCards() const { return m_exercises; }

signals:
    void addRequested();
    void closeRequested();

protected:
    void changeEvent(QEvent *event) override;

private:
    void restyle();

    LongText m_text;
    QList<ExerciseCard *> m_exercises;
};
