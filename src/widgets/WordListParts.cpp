/*
 * Builds two pieces of a word-list page: an empty-state block centred between stretches, and a
 * header strip with an icon, a count text and a hint. Both keep their icon name and tint colour
 * and set every colour in restyle(), which the constructor runs once and changeEvent runs again on
 * palette or style changes, so a theme switch redraws the icon pixmaps and label colours. The tint
 * is mixed over the scheme's surface, more strongly in dark themes. The header paints its own
 * rounded background with the same mix that restyle uses to choose its icon colour.
 */
#include "widgets/WordListParts.h"

#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "widgets/MaterialIcons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// The icon sits (112 - 56) / 2 = 28 pixels in from each edge of the circle.
constexpr int kCircle = 112;
constexpr int kBigIcon = 56;
constexpr int kSmallIcon = 20;

// The buffer is kCircle × dpr physical pixels, and setDevicePixelRatio lets the painter work in
// logical units, so on a 2x screen a 224-pixel buffer shows as a sharp 112-pixel circle.
QPixmap iconInCircle(const QString &iconName, const QColor &color, const ColorScheme &scheme, qreal dpr)
{
    QPixmap pixmap(QSize(kCircle, kCircle) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    // A new QPixmap holds undefined pixels; the corners outside the ellipse must show the page.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The circle is the accent mixed over the surface, at 18% in dark themes and 12% in light
    // ones.
    painter.setBrush(AppColors::composite(color, scheme.isDark() ? 0.18 : 0.12, scheme.surface));
    painter.drawEllipse(QRectF(0, 0, kCircle, kCircle));
    const qreal offset = (kCircle - kBigIcon) / 2.0;
    MaterialIcons::paint(painter, QRectF(offset, offset, kBigIcon, kBigIcon), iconName, color);
    return pixmap;
}
} // namespace

EmptyListState::EmptyListState(const QString &iconName, const QColor &color, const QString &title, const QString &hint,
                               QWidget *parent)
    : QWidget(parent)
    , m_iconName(iconName)
    , m_color(color)
{
    setObjectName(QStringLiteral("emptyState"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
    // Equal stretches above and below keep the group vertically centred however tall the page is.
    column->addStretch(1);
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("emptyIcon"));
    m_icon->setFixedSize(kCircle, kCircle);
    column->addWidget(m_icon, 0, Qt::AlignHCenter);
    column->addSpacing(20);
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("emptyTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(18);
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    column->addWidget(m_title);
    column->addSpacing(8);
    m_hint = new QLabel(hint, this);
    m_hint->setObjectName(QStringLiteral("emptyHint"));
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setWordWrap(true);
    QFont hintFont = m_hint->font();
    hintFont.setPixelSize(14);
    m_hint->setFont(hintFont);
    column->addWidget(m_hint);
    column->addStretch(1);
    // changeEvent only covers later changes, so the first colours are set here.
    restyle();
}

QString EmptyListState::title() const
{
    return m_title->text();
}

QString EmptyListState::hint() const
{
    return m_hint->text();
}

// The colours live in the labels' style sheets, so new texts keep them without a restyle.
void EmptyListState::setTexts(const QString &title, const QString &hint)
{
    m_title->setText(title);
    m_hint->setText(hint);
}

void EmptyListState::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The icon pixmap has its colours painted in, so it must be rebuilt when the theme changes.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        restyle();
}

void EmptyListState::restyle()
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    m_icon->setPixmap(iconInCircle(m_iconName, m_color, scheme, devicePixelRatioF()));
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(scheme.onSurface.name()));
    m_hint->setStyleSheet(QStringLiteral("color: %1;").arg(scheme.onSurfaceVariant.name()));
}

WordListHeader::WordListHeader(const QString &iconName, const QColor &color, const QString &hint, QWidget *parent)
    : QWidget(parent)
    , m_iconName(iconName)
    , m_color(color)
{
    setObjectName(QStringLiteral("listHeader"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(8);
    m_icon = new QLabel(this);
    m_icon->setFixedSize(kSmallIcon, kSmallIcon);
    row->addWidget(m_icon);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("headerCount"));
    QFont textFont = m_text->font();
    textFont.setPixelSize(15);
    textFont.setWeight(QFont::DemiBold);
    m_text->setFont(textFont);
    row->addWidget(m_text);
    row->addStretch(1);
    m_hint = new QLabel(hint, this);
    m_hint->setObjectName(QStringLiteral("headerHint"));
    QFont hintFont = m_hint->font();
    hintFont.setPixelSize(12);
    m_hint->setFont(hintFont);
    row->addWidget(m_hint);
    restyle();
}

QString WordListHeader::text() const
{
    return m_text->text();
}

void WordListHeader::setText(const QString &text)
{
    m_text->setText(text);
}

QString WordListHeader::hint() const
{
    return m_hint->text();
}

void WordListHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    painter.setPen(QPen(AppColors::blockBorder(m_color), 1));
    painter.setBrush(AppColors::composite(m_color, scheme.isDark() ? 0.16 : 0.08, scheme.surface));
    // The half-pixel inset puts the 1-pixel pen on whole pixels and keeps the border inside the
    // widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}

void WordListHeader::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        restyle();
}

void WordListHeader::restyle()
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    // This must stay the same mix as paintEvent's brush, or the icon's contrast is judged against
    // a colour that is not drawn.
    const QColor fill = AppColors::composite(m_color, scheme.isDark() ? 0.16 : 0.08, scheme.surface);
    m_icon->setPixmap(MaterialIcons::pixmap(m_iconName, AppColors::iconOn(m_color, fill), kSmallIcon));
    m_text->setStyleSheet(QStringLiteral("color: %1;").arg(scheme.onSurface.name()));
    m_hint->setStyleSheet(QStringLiteral("color: %1;").arg(scheme.onSurfaceVariant.name()));
}
