/*
 * Paints a compact action button by hand: a tinted rounded box, a centred icon, a label and, when
 * set, a small key badge, stacked at fixed offsets. The badge text comes only from setKeyBadge,
 * and the button repaints only when the badge actually changes.
 */
#include "pages/study/StudyActionButton.h"

#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "widgets/FocusMarks.h"
#include "widgets/MaterialIcons.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kStudyActionIconSize = 22;
constexpr int kActionButtonHeight = 74;
} // namespace

StudyActionButton::StudyActionButton(const QString &iconName, const QString &label, const QColor &color,
                                     bool emphasised, QWidget *parent)
    : QAbstractButton(parent)
    , m_iconName(iconName)
    , m_label(label)
    , m_color(color)
    , m_emphasised(emphasised)
{
    setText(label);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches it; the card area keeps the keyboard focus while the learner clicks here.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void StudyActionButton::setKeyBadge(const QString &badge)
{
    // An unchanged badge returns early, so repeated binding updates cost no repaint.
    if (badge == m_keyBadge)
        return;
    m_keyBadge = badge;
    update();
}

QSize StudyActionButton::sizeHint() const
{
    return {72, kActionButtonHeight};
}

QSize StudyActionButton::minimumSizeHint() const
{
    return {40, kActionButtonHeight};
}

void StudyActionButton::paintEvent(QPaintEvent *)
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(3, 2, -3, -2);
    // The tint adds a pressed or hover step to a base of 0.22 for emphasised buttons and 0.12 for
    // others. An emphasised button held down uses 0.32, a plain hovered one 0.17.
    const double tint = (m_emphasised ? 0.22 : 0.12) + (isDown() ? 0.1 : underMouse() ? 0.05 : 0.0);
    QPainterPath path;
    path.addRoundedRect(box, 12, 12);
    painter.fillPath(path, AppColors::composite(m_color, tint, scheme.surface));
    // The ring is drawn one pixel outside the box with radius 13, the box's 12 plus one, so it
    // follows the box's corners.
    FocusMarks::paintRing(painter, this, box.adjusted(-1, -1, 1, 1), 13);

    const QColor ink = AppColors::tag(scheme, m_color).text;
    // The stack is at fixed offsets from the box top: icon 8–30, label 32–50, badge 52–67. All of
    // it fits within the 70 px box that the 74 px height leaves after the 2 px insets.
    MaterialIcons::paint(painter,
                         QRectF(box.center().x() - kStudyActionIconSize / 2.0, box.top() + 8, kStudyActionIconSize,
                                kStudyActionIconSize),
                         m_iconName, ink);

    QFont labelFont = font();
    labelFont.setPixelSize(13);
    labelFont.setWeight(QFont::DemiBold);
    painter.setFont(labelFont);
    painter.setPen(ink);
    painter.drawText(QRectF(box.left(), box.top() + 32, box.width(), 18), Qt::AlignCenter, m_label);

    if (m_keyBadge.isEmpty())
        return;
    QFont badgeFont = font();
    badgeFont.setPixelSize(10);
    painter.setFont(badgeFont);
    const int textWidth = QFontMetrics(badgeFont).horizontalAdvance(m_keyBadge);
    // The badge is the text's advance plus 10 px of padding, centred under the label. Its width
    // therefore follows the key text.
    const QRectF badge(box.center().x() - (textWidth + 10) / 2.0, box.top() + 52, textWidth + 10, 15);
    QPainterPath badgePath;
    badgePath.addRoundedRect(badge, 4, 4);
    painter.fillPath(badgePath, AppColors::withOpacity(m_color, 0.18));
    painter.setPen(scheme.onSurfaceVariant);
    painter.drawText(badge, Qt::AlignCenter, m_keyBadge);
}
