#pragma once

#include <QAbstractButton>
#include <QColor>

// One of the quiz's two big answer buttons: icon and label in the tag colours
// of its colour, with a border of that colour while it can be pressed.
class AnswerButton : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int buttonHeight = 60;

    AnswerButton(const QString &text, const QString &iconName, const QColor &color, QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_iconName;
    QColor m_color;
};
