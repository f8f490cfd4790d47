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
constexpr double kInertOpacity = 0.45;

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
    if (!isEnabled())
        painter.setOpacity(kInertOpacity);
    const QColor ink = color();
    QColor tint = ink;
    tint.setAlpha(kTintAlpha + (isDown() ? 24 : underMouse() && isEnabled() ? 12 : 0));
    const QRectF box = QRectF(rect()).adjusted(4, 2, -4, -2);
    QPainterPath path;
    path.addRoundedRect(box, 14, 14);
    painter.fillPath(path, tint);

    MaterialIcons::paint(
        painter,
        QRectF(box.center().x() - kLoopRatingIconSize / 2.0, box.top() + 11, kLoopRatingIconSize, kLoopRatingIconSize),
        iconName(m_rating), ink);
    QFont labelFont = font();
    labelFont.setPixelSize(15);
    labelFont.setWeight(QFont::DemiBold);
    painter.setFont(labelFont);
    painter.setPen(ink);
    painter.drawText(QRectF(box.left(), box.top() + 39, box.width(), 20), Qt::AlignCenter, text());
    QFont hintFont = font();
    hintFont.setPixelSize(11);
    painter.setFont(hintFont);
    QColor hintInk = ink;
    hintInk.setAlphaF(0.8f);
    painter.setPen(hintInk);
    painter.drawText(QRectF(box.left(), box.top() + 61, box.width(), 16), Qt::AlignCenter, keyHint());
}
