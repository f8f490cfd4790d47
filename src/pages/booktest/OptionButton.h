#pragma once

#include <QWidget>

class QLabel;

// One option of a choice question: a full-width button at least 60 high with
// its text centred and wrapped; the chosen one is filled blue and raised.
class OptionButton : public QWidget
{
    Q_OBJECT
public:
    static constexpr int leastHeight = 60;

    explicit OptionButton(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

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
    bool m_selected = false;
    bool m_hovered = false;
};
