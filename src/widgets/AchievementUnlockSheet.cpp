/*
 * Shows a card near the bottom of its host that announces an unlocked achievement and then closes
 * itself. The constructor builds an entrance of scale and opacity animations running together,
 * plus a single-shot close timer, and starts both, so the close delay counts from construction.
 * setCardScale and setCardOpacity store the card's scale and opacity and repaint. paintEvent draws
 * the scrim and then the card, scaled about its own centre. dismiss, reached from the timer or a
 * dismiss request, hides the sheet and emits closed at most once.
 */
#include "widgets/AchievementUnlockSheet.h"

#include "theme/AppColors.h"
#include "widgets/Easing.h"
#include "widgets/FocusMarks.h"
#include "widgets/Labels.h"
#include "widgets/MaterialIcons.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QRadialGradient>
#include <QTimer>

#include <algorithm>

namespace {

// The ends of the card's diagonal gradient, from top left to bottom right.
const QColor kCardTop(0xFF1E1B4B);
const QColor kCardBottom(0xFF312E81);
constexpr qreal kUnlockRadius = 24;
constexpr qreal kUnlockPadding = 28;
constexpr qreal kBottomMargin = 32;
// Sizes of the trophy icon, the round badge and the icon inside it. cardHeight and paintEvent both
// use them with the same fixed gaps, so the two must stay in step.
constexpr qreal kTrophy = 56;
constexpr qreal kBadge = 88;
constexpr qreal kBadgeIcon = 44;
constexpr int kHeadingSize = 18;
constexpr int kTitleSize = 24;
constexpr int kDescriptionSize = 15;

QString unlockHeading()
{
    return QStringLiteral("成就解锁!");
}

} // namespace

AchievementUnlockSheet::AchievementUnlockSheet(QWidget *host, const AchievementDefinition &definition,
                                               UnlockSheetTimings timings)
    : HostOverlay(host)
    , m_definition(definition)
{
    setObjectName(QStringLiteral("achievementUnlockSheet"));
    setAccessibleName(unlockHeading() + QLatin1Char(' ') + definition.title);

    m_entrance = new QParallelAnimationGroup(this);
    // QPropertyAnimation finds its target by property name, so these strings must match the
    // class's declared properties.
    auto *scale = new QPropertyAnimation(this, "cardScale", m_entrance);
    scale->setDuration(int(timings.animation.count()));
    scale->setStartValue(0.0);
    scale->setEndValue(1.0);
    scale->setEasingCurve(Easing::elasticOut());
    auto *fade = new QPropertyAnimation(this, "cardOpacity", m_entrance);
    fade->setDuration(int(timings.animation.count()));
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setEasingCurve(Easing::easeIn());
    m_entrance->addAnimation(scale);
    m_entrance->addAnimation(fade);

    m_closeTimer = new QTimer(this);
    m_closeTimer->setSingleShot(true);
    // On timeout the sheet dismisses itself, unless dismiss has already run and stopped the timer.
    m_closeTimer->setInterval(timings.closeAfter);
    connect(m_closeTimer, &QTimer::timeout, this, &AchievementUnlockSheet::dismiss);

    place();
    m_entrance->start();
    m_closeTimer->start();
}

AchievementUnlockSheet *showAchievementUnlockDialog(QWidget *host, const AchievementDefinition &definition,
                                                    UnlockSheetTimings timings)
{
    auto *sheet = new AchievementUnlockSheet(host, definition, timings);
    // The sheet deletes itself after it closes, so the returned pointer must not be used after
    // closed.
    QObject::connect(sheet, &AchievementUnlockSheet::closed, sheet, &QObject::deleteLater);
    sheet->present();
    return sheet;
}

void AchievementUnlockSheet::setCardScale(qreal scale)
{
    m_scale = scale;
    update();
}

void AchievementUnlockSheet::setCardOpacity(qreal opacity)
{
    // Opacity is kept within 0 to 1; scale is stored as given.
    m_opacity = std::clamp(opacity, 0.0, 1.0);
    update();
}

bool AchievementUnlockSheet::isAnimating() const
{
    // Only the entrance counts; a sheet that is just waiting on its close timer is not animating.
    return m_entrance->state() == QAbstractAnimation::Running;
}

void AchievementUnlockSheet::dismiss()
{
    // Later calls return here, so closed, and the deletion tied to it, happen once.
    if (m_closed)
        return;
    m_closed = true;
    m_closeTimer->stop();
    m_entrance->stop();
    hide();
    emit closed();
}

qreal AchievementUnlockSheet::cardHeight() const
{
    // The description is wrapped at cardWidth less both paddings, inside a box 1000 high that only
    // bounds the measurement.
    const qreal textWidth = cardWidth - 2 * kUnlockPadding;
    const QFontMetricsF heading(sizedFont(font(), kHeadingSize, QFont::Bold));
    const QFontMetricsF title(sizedFont(font(), kTitleSize, QFont::Bold));
    const QFontMetricsF description(sizedFont(font(), kDescriptionSize));
    const QRectF descriptionBox = description.boundingRect(
        QRectF(0, 0, textWidth, 1000), Qt::AlignHCenter | Qt::TextWordWrap, m_definition.description);
    // The fixed parts add up to 28 + 56 + 8 + 20 + 88 + 20 + 8 + 28 = 256, plus the heading, title
    // and description heights; the gaps match those paintEvent advances y by.
    return kUnlockPadding + kTrophy + 8 + heading.height() + 20 + kBadge + 20 + title.height() + 8
        + descriptionBox.height() + kUnlockPadding;
}

QRectF AchievementUnlockSheet::cardRect() const
{
    // The card keeps 16 on each side of a narrow sheet and never goes negative: a 300-wide sheet
    // allows at most 268.
    const qreal width = std::min<qreal>(cardWidth, std::max<qreal>(0, this->width() - 32));
    const qreal height = cardHeight();
    return QRectF((this->width() - width) / 2, this->height() - kBottomMargin - height, width, height);
}

void AchievementUnlockSheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintScrim(painter, scrimOpacity * m_opacity);
    // At scale 0, the entrance's start value, only the scrim is drawn.
    if (m_scale <= 0)
        return;

    const QRectF card = cardRect();
    const QColor accent = QColor::fromRgba(m_definition.color);
    painter.setOpacity(m_opacity);
    // Scaling about the card's centre makes the card grow in place rather than from its corner.
    painter.translate(card.center());
    painter.scale(m_scale, m_scale);
    painter.translate(-card.center());

    // A soft shadow in the achievement's colour, a little below the card.
    painter.setPen(Qt::NoPen);
    // Eighteen rings, each 0.014 opaque and shifted 8 down, overlap more towards the card, so the
    // shadow darkens inward.
    for (int spread = 18; spread >= 1; spread -= 1) {
        painter.setBrush(AppColors::withOpacity(accent, 0.014));
        painter.drawRoundedRect(card.adjusted(-spread, -spread + 8, spread, spread + 8), kUnlockRadius + spread,
                                kUnlockRadius + spread);
    }
    QLinearGradient surface(card.topLeft(), card.bottomRight());
    surface.setColorAt(0, kCardTop);
    surface.setColorAt(1, kCardBottom);
    painter.setBrush(surface);
    painter.drawRoundedRect(card, kUnlockRadius, kUnlockRadius);

    const qreal textWidth = card.width() - 2 * kUnlockPadding;
    qreal y = card.top() + kUnlockPadding;
    MaterialIcons::paint(painter, QRectF(card.center().x() - kTrophy / 2, y, kTrophy, kTrophy),
                         QStringLiteral("emoji_events"), AccentColors::yellow);
    y += kTrophy + 8;

    painter.setPen(AccentColors::yellow);
    painter.setFont(sizedFont(font(), kHeadingSize, QFont::Bold));
    const qreal headingHeight = QFontMetricsF(painter.font()).height();
    painter.drawText(QRectF(card.left() + kUnlockPadding, y, textWidth, headingHeight), Qt::AlignCenter,
                     unlockHeading());
    y += headingHeight + 20;

    const QRectF badge(card.center().x() - kBadge / 2, y, kBadge, kBadge);
    // The glow reaches 88, twice the badge's radius, holding 55% accent up to 0.4 of the way out
    // and fading to nothing at its edge.
    QRadialGradient glow(badge.center(), kBadge);
    glow.setColorAt(0.4, AppColors::withOpacity(accent, 0.55));
    glow.setColorAt(1.0, AppColors::withOpacity(accent, 0.0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(badge.center(), kBadge, kBadge);
    QLinearGradient fill(badge.topLeft(), badge.bottomRight());
    fill.setColorAt(0, accent);
    fill.setColorAt(1, AppColors::withOpacity(accent, 0.6));
    painter.setBrush(fill);
    painter.drawEllipse(badge);
    MaterialIcons::paint(
        painter,
        QRectF(badge.center().x() - kBadgeIcon / 2, badge.center().y() - kBadgeIcon / 2, kBadgeIcon, kBadgeIcon),
        m_definition.icon, Qt::white);
    y += kBadge + 20;

    painter.setPen(Qt::white);
    painter.setFont(sizedFont(font(), kTitleSize, QFont::Bold));
    const qreal titleHeight = QFontMetricsF(painter.font()).height();
    painter.drawText(QRectF(card.left() + kUnlockPadding, y, textWidth, titleHeight), Qt::AlignCenter,
                     m_definition.title);
    y += titleHeight + 8;

    painter.setPen(AppColors::withOpacity(Qt::white, 0.72));
    painter.setFont(sizedFont(font(), kDescriptionSize));
    painter.drawText(QRectF(card.left() + kUnlockPadding, y, textWidth, card.bottom() - kUnlockPadding - y),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_definition.description);
    // The card is the sheet's one stop: the keyboard's mark runs round it.
    painter.setOpacity(1.0);
    FocusMarks::paintRing(painter, this, card.adjusted(-4, -4, 4, 4), kUnlockRadius + 4);
}

void AchievementUnlockSheet::dismissRequested()
{
    // Goes through dismiss so its once-only guard applies.
    dismiss();
}

bool AchievementUnlockSheet::keepsPress(const QPointF &position) const
{
    // A press on the card keeps it; one on the scrim dismisses the sheet.
    return cardRect().contains(position);
}
