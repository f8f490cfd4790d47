#pragma once

#include "widgets/LessonKit.h"

#include <QWidget>

class QHBoxLayout;

// A row of the profile's menu cards: an icon, a title over a muted subtitle
// and, at the end, a forward arrow or a control of its own (a switch, a
// button, a ring, a text). A clickable row emits clicked() on a tap or on
// Enter/Space.
class ProfileRow : public QWidget
{
    Q_OBJECT
public:
    ProfileRow(const QString &iconName, const QString &title, const QString &subtitle, QWidget *parent = nullptr);

    QString title() const;
    QString subtitle() const;
    void setSubtitle(const QString &subtitle);
    void setIcon(const QString &iconName, const SchemeColor &color);
    QString iconName() const;
    // Replaces what ends the row; nullptr brings the arrow back.
    void setTrailing(QWidget *widget);
    QWidget *trailing() const { return m_trailing; }
    void setClickable(bool clickable);
    bool isClickable() const { return m_clickable; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    IconGlyph *m_icon = nullptr;
    SchemeLabel *m_title = nullptr;
    SchemeLabel *m_subtitle = nullptr;
    QHBoxLayout *m_row = nullptr;
    IconGlyph *m_arrow = nullptr;
    QWidget *m_trailing = nullptr;
    bool m_clickable = true;
    bool m_pressed = false;
    bool m_hovered = false;
};
