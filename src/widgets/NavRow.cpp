/*
 * Paints a full-width clickable row. It shows a rounded highlight when the row is pressed, hovered
 * or showing focus, then a leading icon, a trailing chevron, and a title and subtitle block. That
 * block is drawn by paintRowTitles, a free function other rows can call too. Hover is read from
 * underMouse() at paint time, so the enter and leave handlers only ask for a repaint. All colours
 * come from the widget's theme scheme at each paint.
 */
#include "widgets/NavRow.h"

#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "widgets/FocusMarks.h"
#include "widgets/MaterialIcons.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kHeight = 64;
constexpr int kNavIconSize = 24;
constexpr int kNavSidePadding = 16;
} // namespace

NavRow::NavRow(const QString &iconName, const QString &title, const QString &subtitle, QWidget *parent)
    : QAbstractButton(parent)
    , m_iconName(iconName)
    , m_title(title)
    , m_subtitle(subtitle)
{
    // The button's text and description carry the title and subtitle for accessibility; painting
    // reads m_title and m_subtitle, not text().
    setText(title);
    setAccessibleDescription(subtitle);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // The row fills the width it is given, while the height stays at kHeight from sizeHint.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void NavRow::setIconColor(const QColor &color)
{
    m_iconColor = color;
    update();
}

QSize NavRow::sizeHint() const
{
    return {320, kHeight};
}

QSize NavRow::minimumSizeHint() const
{
    return {160, kHeight};
}

void NavRow::enterEvent(QEnterEvent *event)
{
    // The base class does not repaint on hover, and paintEvent reads underMouse(), so a repaint is
    // requested here and on leave.
    QAbstractButton::enterEvent(event);
    update();
}

void NavRow::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    update();
}

void NavRow::paintEvent(QPaintEvent *)
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 1-pixel inset keeps the 2-pixel focus pen, centred on the path, inside the widget: half
    // the pen, 1 pixel, falls on each side.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (isDown() || underMouse() || FocusMarks::shows(this)) {
        QPainterPath path;
        path.addRoundedRect(box, 12, 12);
        // A pressed row gets a 10% onSurface layer; hover or focus alone gets 5%.
        painter.fillPath(path, AppColors::withOpacity(scheme.onSurface, isDown() ? 0.10 : 0.05));
        if (FocusMarks::shows(this)) {
            painter.setPen(QPen(AppTheme::focusRing(scheme), 2));
            painter.drawPath(path);
        }
    }

    // With the 64-pixel height the box spans 1..63, so middle is 32 and the 24-pixel icon runs
    // from 20 to 44.
    const qreal middle = box.center().y();
    const QColor iconColor = m_iconColor.isValid() ? m_iconColor : scheme.primary;
    MaterialIcons::paint(painter, QRectF(kNavSidePadding, middle - kNavIconSize / 2.0, kNavIconSize, kNavIconSize),
                         m_iconName, iconColor);
    MaterialIcons::paint(painter, QRectF(width() - kNavSidePadding - 20, middle - 10, 20, 20),
                         QStringLiteral("chevron_right"), scheme.onSurfaceVariant);

    // The text starts at 16 + 24 + 16 = 56. The width subtracts the right padding plus 28 for the
    // 20-pixel chevron and a gap, so a 320-wide row gives 320 - 56 - 16 - 28 = 220.
    const qreal textLeft = kNavSidePadding + kNavIconSize + 16;
    const qreal textWidth = width() - textLeft - kNavSidePadding - 28;
    QFont titleFont = font();
    titleFont.setPixelSize(15);
    titleFont.setWeight(QFont::Medium);
    QFont subtitleFont = font();
    subtitleFont.setPixelSize(12);
    // The RowTitles gap keeps its default of 3 pixels.
    paintRowTitles(painter, textLeft, textWidth, middle,
                   {m_title, m_subtitle, titleFont, subtitleFont, scheme.onSurface, scheme.onSurfaceVariant});
}

void paintRowTitles(QPainter &painter, qreal left, qreal width, qreal middle, const RowTitles &titles)
{
    const QFontMetricsF titleMetrics(titles.titleFont);
    const QFontMetricsF subtitleMetrics(titles.subtitleFont);
    const bool hasSubtitle = !titles.subtitle.isEmpty();
    // The block height is the title height, plus gap and subtitle height when there is a subtitle.
    // With a title 18 high and a subtitle 15 high that is 18 + 3 + 15 = 36, so top is middle - 18.
    const qreal textHeight = titleMetrics.height() + (hasSubtitle ? titles.gap + subtitleMetrics.height() : 0);
    qreal top = middle - textHeight / 2;
    painter.setFont(titles.titleFont);
    painter.setPen(titles.titleColor);
    painter.drawText(QRectF(left, top, width, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(titles.title, Qt::ElideRight, width));
    // An empty subtitle draws nothing more, and the title alone is centred on middle.
    if (!hasSubtitle)
        return;
    top += titleMetrics.height() + titles.gap;
    painter.setFont(titles.subtitleFont);
    painter.setPen(titles.subtitleColor);
    painter.drawText(QRectF(left, top, width, subtitleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     subtitleMetrics.elidedText(titles.subtitle, Qt::ElideRight, width));
}
