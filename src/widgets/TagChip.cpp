/*
 * Draws a small rounded tag: a box filled in the colours AppColors::tag derives from the chip's
 * colour, an optional outline, an optional icon as tall as the text line on the left, and the text
 * centred in the space left over. Setters that change the size call updateGeometry so layouts ask
 * sizeHint again, while colour and outline changes only repaint. A release emits clicked only when
 * the chip is clickable and PressableWidget::takeClick accepts the event.
 */
#include "widgets/TagChip.h"

#include "widgets/MaterialIcons.h"
#include "widgets/PressableWidget.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kTagPadX = 8;
constexpr int kTagPadY = 3;
constexpr qreal kTagRadius = 6;
constexpr int kIconGap = 4;
} // namespace

TagChip::TagChip(const QString &text, const QColor &color, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_color(color)
{
    setObjectName(QStringLiteral("tagChip"));
    // With a fixed policy the chip is always exactly its sizeHint, so any change to text, icon or
    // font has to call updateGeometry.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TagChip::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

void TagChip::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void TagChip::setIconName(const QString &name)
{
    m_iconName = name;
    updateGeometry();
    update();
}

void TagChip::setClickable(bool clickable)
{
    m_clickable = clickable;
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TagChip::setOutlined(bool outlined)
{
    m_outlined = outlined;
    update();
}

TagColors TagChip::colors() const
{
    return AppColors::tag(this, m_color);
}

QSize TagChip::sizeHint() const
{
    const QFontMetrics fm = fontMetrics();
    // Example: 40 px of text with a 16 px line gives 56 by 22, and an icon adds 16 plus the 4 px
    // gap, making it 76 wide.
    int width = fm.horizontalAdvance(m_text) + 2 * kTagPadX;
    if (!m_iconName.isEmpty())
        width += fm.height() + kIconGap;
    return QSize(width, fm.height() + 2 * kTagPadY);
}

void TagChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const TagColors c = colors();
    // The half-pixel inset puts the 1 px outline on pixel centres, so it stays sharp and is not
    // clipped at the edges.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(m_outlined ? QPen(AppColors::blockBorder(m_color), 1) : QPen(Qt::NoPen));
    painter.setBrush(c.background);
    painter.drawRoundedRect(box, kTagRadius, kTagRadius);

    QRect content = rect().adjusted(kTagPadX, kTagPadY, -kTagPadX, -kTagPadY);
    if (!m_iconName.isEmpty()) {
        const int side = content.height();
        MaterialIcons::paint(painter, QRectF(content.left(), content.top(), side, side), m_iconName, c.text);
        content.setLeft(content.left() + side + kIconGap);
    }
    painter.setPen(c.text);
    painter.drawText(content, Qt::AlignCenter, m_text);
}

void TagChip::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_clickable && PressableWidget::takeClick(this, event)) {
        emit clicked();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void TagChip::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A new font changes the metrics sizeHint uses, so the layout must ask for the size again.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
}
