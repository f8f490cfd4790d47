#pragma once

#include "widgets/PressableWidget.h"

class QLabel;

// One answer of a choice question: a full-width button with its text wrapped.
// The lettered look (the battle) puts a round letter before the text and, once
// marked, a green check on the right answer or a red cross on a wrong choice.
// The centred look (the book test) centres the text; the selected option is
// filled blue and raised.
class AnswerOption : public PressableWidget
{
    Q_OBJECT
public:
    enum class Look { lettered, centred };
    enum class Mark { none, correct, wrong };

    static constexpr int letteredLeastHeight = 56;
    static constexpr int centredLeastHeight = 60;

    explicit AnswerOption(Look look, QWidget *parent = nullptr);

    QString letter() const { return m_letter; }
    void setLetter(const QString &letter);
    QString text() const;
    void setText(const QString &text);
    Mark mark() const { return m_mark; }
    void setMark(Mark mark);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void paintLetter(QPainter &painter, const QColor &fill);
    void restyle();

    Look m_look;
    QLabel *m_label = nullptr;
    QString m_letter;
    Mark m_mark = Mark::none;
    bool m_selected = false;
};
