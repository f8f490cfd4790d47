#pragma once

#include <QWidget>

class IconGlyph;
class QLabel;
class QVariantAnimation;
class ScaleEffect;

// One answer of the culture quiz: a letter badge and the option. A press
// shrinks it to 0.94 over 100 ms; the release grows it back and, while the
// tile is enabled, chooses it. After the answer it shows whether it was right.
class QuizOptionTile : public QWidget
{
    Q_OBJECT
public:
    enum class Mark { none, right, wrong };

    QuizOptionTile(const QString &letter, const QString &text, QWidget *parent = nullptr);

    void setMark(Mark mark);
    Mark mark() const { return m_mark; }
    QString text() const;
    bool isPressed() const { return m_pressed; }
    qreal pressScale() const;

signals:
    void chosen();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void runPress(bool down);
    void setPressScale(qreal scale);
    void applyColors();

    QLabel *m_letter = nullptr;
    QLabel *m_text = nullptr;
    IconGlyph *m_markIcon = nullptr;
    // Only set while the tile is scaled.
    ScaleEffect *m_scale = nullptr;
    qreal m_pressScale = 1.0;
    QVariantAnimation *m_ctrl = nullptr;
    Mark m_mark = Mark::none;
    bool m_pressed = false;
};
