/*
 * Paints a rounded answer button with an icon followed by its text, centred as one group, in the
 * tag colours that AppColors derives from the button's colour for the current scheme. Pressing,
 * disabling and keyboard focus change only the background, border and ink.
 */
#include "pages/vocabtest/AnswerButton.h"

#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "widgets/FocusMarks.h"
#include "widgets/Labels.h"
#include "widgets/MaterialIcons.h"

#include <QFontMetrics>
#include <QPainter>

AnswerButton::AnswerButton(const QString &text, const QString &iconName, const QColor &color, QWidget *parent)
    : QAbstractButton(parent)
    , m_iconName(iconName)
    , m_color(color)
{
    setText(text);
    setFixedHeight(buttonHeight);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizedFont(this, 18, QFont::Bold);
}

QSize AnswerButton::sizeHint() const
{
    // The 80 pixels cover the 24 px icon, the 8 px spacing and 24 px of room on each side.
    return {QFontMetrics(font()).horizontalAdvance(text()) + 80, buttonHeight};
}

void AnswerButton::paintEvent(QPaintEvent *)
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    const TagColors tag = AppColors::tag(scheme, m_color);
    const bool enabled = isEnabled();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by one pixel so the border pen, which is centred on the edge, is not clipped at the
    // widget's sides.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QColor background = tag.background;
    // Pressed blends 12% toward the button's colour; disabled halves the background's opacity.
    if (enabled && isDown())
        background = AppColors::lerp(background, m_color, 0.12);
    else if (!enabled)
        background = AppColors::withOpacity(background, 0.5);
    // With the border left transparent, a disabled button shows no outline.
    QPen border(Qt::transparent, 1.5);
    if (FocusMarks::shows(this) && enabled)
        border = QPen(AppTheme::focusRing(scheme), 2);
    else if (enabled)
        border.setColor(AppColors::withOpacity(m_color, 0.5));
    painter.setPen(border);
    painter.setBrush(background);
    painter.drawRoundedRect(box, 16, 16);

    const QColor ink = enabled ? tag.text : AppColors::withOpacity(tag.text, 0.45);
    const QFontMetrics metrics(font());
    constexpr int iconSize = 24;
    constexpr int spacing = 8;
    const int textWidth = metrics.horizontalAdvance(text());
    // Icon and text are centred together: a 200 px button with 60 px of text starts the icon at
    // 54.
    const double left = (width() - (iconSize + spacing + textWidth)) / 2.0;
    MaterialIcons::paint(painter, QRectF(left, (buttonHeight - iconSize) / 2.0, iconSize, iconSize), m_iconName, ink);
    painter.setPen(ink);
    painter.setFont(font());
    painter.drawText(QRectF(left + iconSize + spacing, 0, textWidth + 2, buttonHeight),
                     Qt::AlignVCenter | Qt::AlignLeft, text());
}
