#pragma once

#include <QWidget>

class QLabel;

// One answer of a battle question: its letter, its text and, once answered,
// a green check on the right answer or a red cross on a wrong choice. A
// locked option ignores taps.
class BattleOption : public QWidget
{
    Q_OBJECT
public:
    enum class Mark { none, correct, wrong };

    static const QColor green;
    static const QColor red;

    explicit BattleOption(QWidget *parent = nullptr);

    QString letter() const { return m_letter; }
    void setLetter(const QString &letter);
    QString text() const;
    void setText(const QString &text);
    Mark mark() const { return m_mark; }
    void setMark(Mark mark);
    bool isLocked() const { return m_locked; }
    void setLocked(bool locked);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void restyle();

    QLabel *m_label = nullptr;
    QString m_letter;
    Mark m_mark = Mark::none;
    bool m_locked = false;
    bool m_hovered = false;
};
