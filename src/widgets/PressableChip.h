#pragma once

#include <QWidget>

// A painted chip with a text that acts like a button: it shows a hand cursor,
// takes the keyboard focus and emits clicked() for a left click released over
// it or for Space or Return; it repaints when its palette or font changes.
// A subclass paints it and gives its size.
class PressableChip : public QWidget
{
    Q_OBJECT
public:
    explicit PressableChip(const QString &text, QWidget *parent = nullptr);

signals:
    void clicked();

public:
    QString text() const { return m_text; }
    // As large as the subclass's size hint: a chip never squeezes its text.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // Presses become clicked() here, before the widget's own handlers see them.
    bool event(QEvent *event) override;

private:
    QString m_text;
};
