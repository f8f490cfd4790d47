#pragma once

#include "widgets/PressableWidget.h"

#include <QColor>

class QVariantAnimation;

// One mode of the battle as a card: icon, title, subtitle and the "5题 · 20s/题"
// line. The chosen card is tinted in its colour with a thicker border, and
// the change blends over 200 ms.
class BattleModeCard : public PressableWidget
{
    Q_OBJECT
public:
    static constexpr int animationMs = 200;

    BattleModeCard(const QString &icon, const QString &title, const QString &subtitle, const QString &detail,
                   const QColor &color, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    QString detail() const { return m_detail; }
    bool isSelected() const { return m_selected; }
    // Blends to the new look unless `animated` is false.
    void setSelected(bool selected, bool animated = true);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
    QString m_title;
    QString m_subtitle;
    QString m_detail;
    QColor m_color;
    bool m_selected = false;
    // 0 plain … 1 chosen.
    qreal m_blend = 0;
    QVariantAnimation *m_animation = nullptr;
};
