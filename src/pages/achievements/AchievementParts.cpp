/*
 * Builds the widgets of the achievements page: a gradient banner with a trophy, an unlocked count
 * and a ThinBar of the unlocked ratio, and one card per achievement. Each card has a round badge,
 * a title and a description. A locked card adds a progress bar and a percentage, and an unlocked
 * one adds a check. Counts, ratios and percentages are computed by AchievementGroups; colours are
 * taken from the scheme at paint time or in applyColors(), which each card runs again on a palette
 * change.
 */
#include "pages/achievements/AchievementParts.h"

#include "providers/achievements/AchievementGroups.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "theme/FillColors.h"
#include "widgets/Labels.h"
#include "widgets/MaterialIcons.h"
#include "widgets/ReadableAccent.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The badge glyph is inset by 12 px on every side, so at 48 px the icon is drawn 24 px wide.
constexpr int kBadgeSize = 48;
constexpr qreal kCardRadius = 16;
// The count under the header's title: white, a little see-through.
constexpr double kCountOpacity = 0.86;

// The round badge: the achievement's icon on its tint once unlocked, a lock
// on a neutral circle before.
class AchievementBadge : public QWidget
{
public:
    AchievementBadge(const AchievementStatus &status, QWidget *parent)
        : QWidget(parent)
        , m_status(status)
    {
        setObjectName(QStringLiteral("achievementBadge"));
        setFixedSize(kBadgeSize, kBadgeSize);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ColorScheme &scheme = AppTheme::schemeFor(this);
        const QColor accent = QColor::fromRgba(m_status.definition.color);
        // The half-pixel inset keeps the antialiased edge of the circle inside the widget.
        const QRectF circle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(Qt::NoPen);
        // An unlocked badge uses the tinted background that AppColors::tag() derives from the
        // achievement's colour. A locked badge uses a neutral surface colour, so every locked
        // badge looks the same.
        painter.setBrush(m_status.unlocked ? AppColors::tag(scheme, accent).background
                                           : scheme.surfaceContainerHighest);
        painter.drawEllipse(circle);
        const QRectF glyph = circle.adjusted(12, 12, -12, -12);
        if (m_status.unlocked)
            MaterialIcons::paint(painter, glyph, m_status.definition.icon, accent);
        else
            MaterialIcons::paint(painter, glyph, QStringLiteral("lock_outline"), scheme.onSurfaceVariant);
    }

private:
    AchievementStatus m_status;
};

} // namespace

ThinBar::ThinBar(const QColor &fill, QWidget *parent)
    : QWidget(parent)
    , m_fill(fill)
{
    // Six pixels by default; a card's bar sets its own height of 4 after construction.
    setFixedHeight(6);
}

void ThinBar::setValue(double value)
{
    // Values outside 0 to 1 are pinned: 1.3 draws a full bar and -0.2 an empty one.
    m_value = std::clamp(value, 0.0, 1.0);
    update();
}

void ThinBar::setTrackColor(const QColor &track)
{
    m_track = track;
    update();
}

void ThinBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF track = rect();
    const qreal radius = track.height() / 2;
    // With no track colour set, the scheme's outlineVariant is read at each paint, so the track
    // follows theme changes.
    painter.setBrush(m_track.isValid() ? m_track : AppTheme::schemeFor(this).outlineVariant);
    painter.drawRoundedRect(track, radius, radius);
    // At zero only the track is drawn, with no sliver of fill.
    if (m_value <= 0)
        return;
    QRectF filled = track;
    // The fill is never narrower than its height, so small values still draw as a rounded pill: on
    // a 200 px bar of height 6, a value of 0.01 would give 2 px but draws 6 px.
    filled.setWidth(std::max(track.height(), track.width() * m_value));
    painter.setBrush(m_fill);
    painter.drawRoundedRect(filled, radius, radius);
}

AchievementHeader::AchievementHeader(int unlocked, int total, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("achievementHeader"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 20, 20, 20);
    row->setSpacing(16);

    auto *trophy = new QLabel(this);
    trophy->setPixmap(MaterialIcons::pixmap(QStringLiteral("emoji_events"), Qt::white, 48));
    row->addWidget(trophy, 0, Qt::AlignVCenter);

    auto *column = new QVBoxLayout;
    column->setSpacing(6);
    auto *title = new QLabel(QStringLiteral("成就进度"), this);
    title->setObjectName(QStringLiteral("achievementHeaderTitle"));
    setSizedFont(title, 18, QFont::DemiBold);
    setLabelColor(title, Qt::white);
    column->addWidget(title);
    m_count = new QLabel(AchievementGroups::headerText(unlocked, total), this);
    m_count->setObjectName(QStringLiteral("achievementHeaderCount"));
    setSizedFont(m_count, 14);
    setLabelColor(m_count, AppColors::withOpacity(Qt::white, kCountOpacity));
    column->addWidget(m_count);
    column->addSpacing(4);
    m_bar = new ThinBar(Qt::white, this);
    m_bar->setObjectName(QStringLiteral("achievementHeaderBar"));
    // A white track at alpha 64 stays faint on the banner's gradient under the opaque white fill.
    m_bar->setTrackColor(QColor(255, 255, 255, 64));
    m_bar->setValue(AchievementGroups::headerRatio(unlocked, total));
    column->addWidget(m_bar);
    row->addLayout(column, 1);
}

QString AchievementHeader::countText() const
{
    return m_count->text();
}

double AchievementHeader::barValue() const
{
    return m_bar->value();
}

void AchievementHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    // The gradient runs from the top-left to the bottom-right corner, with colours that
    // FillColors::banner() derives from kCountOpacity.
    const FillColors::Gradient banner = FillColors::banner(kCountOpacity);
    gradient.setColorAt(0, banner.from);
    gradient.setColorAt(1, banner.to);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(QRectF(rect()), 20, 20);
}

AchievementCard::AchievementCard(const AchievementStatus &status, QWidget *parent)
    : QWidget(parent)
    , m_status(status)
{
    setObjectName(QStringLiteral("achievementCard"));
    // The property tags the card with its achievement's id, so the card can be matched to its
    // achievement.
    setProperty("achievementId", status.definition.id);
    const QColor accent = QColor::fromRgba(status.definition.color);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 16, 12);
    row->setSpacing(14);

    m_badge = new AchievementBadge(status, this);
    row->addWidget(m_badge, 0, Qt::AlignVCenter);

    auto *column = new QVBoxLayout;
    column->setSpacing(3);
    m_title = new QLabel(status.definition.title, this);
    m_title->setObjectName(QStringLiteral("achievementTitle"));
    setSizedFont(m_title, 15, QFont::DemiBold);
    column->addWidget(m_title);
    m_description = new QLabel(status.definition.description, this);
    m_description->setObjectName(QStringLiteral("achievementDescription"));
    m_description->setWordWrap(true);
    setSizedFont(m_description, 13);
    column->addWidget(m_description);
    // Only locked achievements get a progress bar; its value is clamped by AchievementGroups
    // before ThinBar clamps it again.
    if (!status.unlocked) {
        column->addSpacing(4);
        m_bar = new ThinBar(accent, this);
        m_bar->setObjectName(QStringLiteral("achievementBar"));
        m_bar->setFixedHeight(4);
        m_bar->setValue(AchievementGroups::clampedProgress(status.progress));
        column->addWidget(m_bar);
    }
    row->addLayout(column, 1);

    // A card gets either the check or the percentage, never both; percentText() and showsCheck()
    // report which one it has.
    if (status.unlocked) {
        m_check = new QLabel(this);
        m_check->setObjectName(QStringLiteral("achievementCheck"));
        row->addWidget(m_check, 0, Qt::AlignVCenter);
    } else {
        m_percent = new QLabel(AchievementGroups::progressText(status.progress), this);
        m_percent->setObjectName(QStringLiteral("achievementPercent"));
        // The minimum width keeps short and long percentages lined up on the right across the
        // cards.
        m_percent->setMinimumWidth(44);
        m_percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        setSizedFont(m_percent, 13, QFont::DemiBold);
        row->addWidget(m_percent, 0, Qt::AlignVCenter);
    }
    // Colours are applied only once every label exists, since applyColors() touches the check or
    // the percentage when it is there.
    applyColors();
}

QString AchievementCard::percentText() const
{
    return m_percent ? m_percent->text() : QString();
}

bool AchievementCard::showsCheck() const
{
    return m_check != nullptr;
}

void AchievementCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Checking m_title lets a palette change that arrives before the labels are made pass without
    // restyling.
    if (event->type() == QEvent::PaletteChange && m_title)
        applyColors();
}

void AchievementCard::applyColors()
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    setLabelColor(m_title, m_status.unlocked ? scheme.onSurface : scheme.onSurfaceVariant);
    setLabelColor(m_description, scheme.onSurfaceVariant);
    if (m_percent)
        setLabelColor(m_percent, scheme.onSurfaceVariant);
    // The check in the achievement's colour, darkened or lightened just enough to stand out.
    if (m_check) {
        const QColor accent = QColor::fromRgba(m_status.definition.color);
        // readableAccent gives a function of the scheme, which is called here to get an ink that
        // meets the icon contrast ratio against it.
        const QColor ink = SchemeColors::readableAccent(accent, 0.0, AppColors::iconRatio)(scheme);
        m_check->setPixmap(MaterialIcons::pixmap(QStringLiteral("check_circle"), ink, 26));
    }
}

void AchievementCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    // The 1 px inset keeps the 1.5 px outline of an unlocked card from being clipped at the
    // widget's edge.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (m_status.unlocked)
        painter.setPen(QPen(QColor::fromRgba(m_status.definition.color), 1.5));
    else
        painter.setPen(Qt::NoPen);
    painter.setBrush(scheme.surfaceContainerLow);
    painter.drawRoundedRect(box, kCardRadius, kCardRadius);
}
