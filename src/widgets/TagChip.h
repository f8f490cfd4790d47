#pragma once

#include "theme/AppColors.h"

#include <QWidget>

// A small coloured label: a tinted background with darker (light theme) or
// lighter (dark theme) text of the same colour, from AppColors::tag.
class TagChip : public QWidget
{
    Q_OBJECT
public:
    explicit TagChip(const QString &text, const QColor &color, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    // An optional icon before the text, by Material icon name; empty for none.
    void setIconName(const QString &name);
    // A clickable chip shows a hand cursor and emits clicked().
    void setClickable(bool clickable);
    bool isClickable() const { return m_clickable; }
    // A chip with an outline in the colour's block border, for chips on coloured blocks.
    void setOutlined(bool outlined);

    TagColors colors() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString m_text;
    QColor m_color;
    QString m_iconName;
    bool m_clickable = false;
    bool m_outlined = false;
};
