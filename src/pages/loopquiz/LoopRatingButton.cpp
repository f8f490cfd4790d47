#include "pages/loopquiz/LoopRatingButton.h"

#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "widgets/MaterialIcons.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kLoopRatingHeight = 86;
constexpr int kLoopRatingIconSize = 24;
// The tint behind the text: alpha 28 of 255.
constexpr int kTintAlpha = 28;
// Disabled, the tint fades to this share; the text and icon fade only as far
// as they stay legible.
constexpr double kInertOpacity = 0.45;
constexpr int kLabelTop = 39;
constexpr int kLabelHeight = 20;

QString iconName(LoopRating rating)
{
    switch (rating) {
    case LoopRating::known:
        return QStringLiteral("check_circle_outline");
    case LoopRating::fuzzy:
        return QStringLiteral("help_outline");
    case LoopRating::forgot:
        return QStringLiteral("close");
    }
    return {};
}
} // namespace

LoopRatingButton::LoopRatingButton(LoopRating rating, QWidget *parent)
    : QAbstractButton(parent)
    , m_rating(rating)
{
    setText(LoopRatings::label(rating));
    setCursor(Qt::PointingHandCursor);
    // The quiz area keeps the keyboard while the learner clicks here.
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void LoopRatingButton::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    // Where the label and the icon are painted, for checks that measure each apart.
    const QRectF box = faceRect();
    setProperty("paintedTextRect",
                QRectF(box.left(), box.top() + kLabelTop, box.width(), kLabelHeight).toAlignedRect());
    setProperty("paintedIconRect", iconRect().toAlignedRect());
}

QRectF LoopRatingButton::faceRect() const
{
    return QRectF(rect()).adjusted(4, 2, -4, -2);
}

QRectF LoopRatingButton::iconRect() const
{
    const QRectF box = faceRect();
    return QRectF(box.center().x() - kLoopRatingIconSize / 2.0, box.top() + 11, kLoopRatingIconSize,
                  kLoopRatingIconSize);
}

QColor LoopRatingButton::color() const
{
    switch (m_rating) {
    case LoopRating::known:
        return AccentColors::deepGreen;
    case LoopRating::fuzzy:
        return AccentColors::amber;
    case LoopRating::forgot:
        return AppTheme::schemeFor(this).error;
    }
    return {};
}

QString LoopRatingButton::keyHint() const
{
    return QStringLiteral("键 ") + LoopRatings::keyHint(m_rating);
}

QSize LoopRatingButton::sizeHint() const
{
    return {110, kLoopRatingHeight};
}

QSize LoopRatingButton::minimumSizeHint() const
{
    return {64, kLoopRatingHeight};
}

void LoopRatingButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    const QColor accent = color();
    const int alpha = kTintAlpha + (isDown() ? 24 : underMouse() && isEnabled() ? 12 : 0);
    const double tintShare = alpha / 255.0 * (isEnabled() ? 1.0 : kInertOpacity);
    const QColor fill = AppColors::composite(accent, tintShare, scheme.surface);
    const QRectF box = faceRect();
    QPainterPath path;
    path.addRoundedRect(box, 14, 14);
    painter.fillPath(path, fill);

    // The rating's colour, moved as far as it needs to read on its tint (amber
    // would not on a light page); a disabled button fades it only to 3 : 1.
    QColor ink;
    QColor iconInk;
    QColor hintInk;
    if (isEnabled()) {
        ink = AppColors::readable(accent, fill);
        iconInk = AppColors::iconOn(accent, fill);
        hintInk = ink;
    } else {
        const QColor faded = AppColors::lerp(accent, scheme.surface, 1.0 - kInertOpacity);
        ink = AppColors::readable(faded, fill, AppColors::disabledRatio);
        iconInk = ink;
        hintInk = ink;
    }
    MaterialIcons::paint(painter, iconRect(), iconName(m_rating), iconInk);
    QFont labelFont = font();
    labelFont.setPixelSize(15);
    labelFont.setWeight(QFont::DemiBold);
    painter.setFont(labelFont);
    painter.setPen(ink);
    painter.drawText(QRectF(box.left(), box.top() + kLabelTop, box.width(), kLabelHeight), Qt::AlignCenter, text());
    QFont hintFont = font();
    hintFont.setPixelSize(11);
    painter.setFont(hintFont);
    painter.setPen(hintInk);
    painter.drawText(QRectF(box.left(), box.top() + 61, box.width(), 16), Qt::AlignCenter, keyHint());
}
