/*
 * Paints one book as a card and turns a left click or an activation key into clicked(id). The
 * constructor copies the BookItem into m_book and sets the card's object name, tooltip and
 * accessible text from it. setSelected only flips m_selected and repaints. Height follows width
 * through heightForWidth, so a layout that honours it keeps the card at width to height 0.75.
 * paintEvent draws the shadow (selected only), the filled and bordered box and the focus ring,
 * then stacks a badge, the name, the description and the count chip centred inside the box.
 */
#include "pages/bookselector/BookCard.h"

#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "widgets/FocusMarks.h"
#include "widgets/Labels.h"
#include "widgets/PressableWidget.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {
// Corner radius of the card. The focus ring uses this radius less 2, and each shadow ring adds its
// own step to it.
constexpr qreal kRadius = 14;
// Room left around the box for the shadow: 4 at each side, 2 on top and 6 at the bottom, so the
// shadow falls mostly downwards.
constexpr int kShadow = 4;
// Inset from the box to the content block on every side.
constexpr int kPad = 10;
} // namespace

BookCard::BookCard(const BookItem &book, QWidget *parent)
    : QWidget(parent)
    , m_book(book)
{
    // The name is built from the book id, so each card can be looked up by it; an id "x" gives
    // "bookCard_x".
    setObjectName(QStringLiteral("bookCard_") + book.id);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setAccessibleName(book.name);
    // Screen readers get the description and the count text joined by one space.
    setAccessibleDescription(book.description + u' ' + countText());
    setToolTip(book.name + u'\n' + book.description);
}

QString BookCard::initials() const
{
    return BookCatalogue::initials(m_book.name);
}

QString BookCard::countText() const
{
    return BookCatalogue::countText(m_book.wordCount);
}

void BookCard::setSelected(bool selected)
{
    // Returns early so that setting the same state does not cause a repaint.
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

int BookCard::heightForWidth(int width) const
{
    // Height is width divided by 0.75, rounded: 120 wide gives 160 high, and 72 wide gives 96.
    return qRound(width / aspectRatio);
}

QSize BookCard::sizeHint() const
{
    // The preferred size is 120 by 160.
    return QSize(120, heightForWidth(120));
}

QSize BookCard::minimumSizeHint() const
{
    // The card may shrink to 72 by 96.
    return QSize(72, heightForWidth(72));
}

void BookCard::paintEvent(QPaintEvent *)
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    const QRectF box = QRectF(rect()).adjusted(kShadow, kShadow / 2.0, -kShadow, -kShadow * 1.5);
    if (m_selected) {
        painter.setPen(Qt::NoPen);
        // Four rings, each one pixel wider than the last and shifted down, are painted at 5% of
        // the book colour. Where they overlap, the tint adds up, so the shadow is darkest next to
        // the card.
        for (int i = 1; i <= kShadow; ++i) {
            painter.setBrush(AppColors::withOpacity(m_book.color, 0.05));
            painter.drawRoundedRect(box.adjusted(-i, -i + 2, i, i + 1), kRadius + i, kRadius + i);
        }
    }
    // The selected card gets a 2-pixel border; the border is inset by half its width below, so the
    // centred stroke stays inside box.
    const qreal border = m_selected ? 2.0 : 1.0;
    // Selected fill is the book colour at 10% composited over the surface.
    const QColor fill = m_selected ? AppColors::composite(m_book.color, 0.10, scheme.surface)
                                   : scheme.surfaceContainerLow;
    painter.setBrush(fill);
    painter.setPen(QPen(m_selected ? m_book.color : scheme.outlineVariant, border));
    painter.drawRoundedRect(box.adjusted(border / 2, border / 2, -border / 2, -border / 2), kRadius, kRadius);

    // The ring is drawn 2 inside the box with its radius reduced by 2, so it follows the card's
    // corners.
    FocusMarks::paintRing(painter, this, box.adjusted(2, 2, -2, -2), kRadius - 2);

    const QFont nameFont = scaledFont(font(), 1.0, QFont::Bold);
    const QFont descriptionFont = scaledFont(font(), 0.8, QFont::Normal);
    const QFont chipFont = scaledFont(font(), 0.78, QFont::DemiBold);
    const QFontMetricsF nameMetrics(nameFont);
    const QFontMetricsF descriptionMetrics(descriptionFont);
    const QFontMetricsF chipMetrics(chipFont);

    // Badge, name, description and chip as one block, centred in the card.
    const QRectF inner = box.adjusted(kPad, kPad, -kPad, -kPad);
    // Chip height is the chip font's height plus 4.
    const qreal chipHeight = chipMetrics.height() + 4;
    const qreal textHeight = nameMetrics.height() + 2 + descriptionMetrics.height();
    const qreal gap = 10;
    // The badge takes the height left after the text, the chip and three gaps, capped at half the
    // inner width and never below 24. For example, inner 100×200 with text 30 and chip 18 gives
    // 200−30−18−30=122, which the cap cuts to 50.
    const qreal badge = std::max(24.0,
                                 std::min(inner.width() * 0.5, inner.height() - textHeight - chipHeight - 3 * gap));
    const qreal blockHeight = badge + gap + textHeight + gap + chipHeight;
    // Centres the block vertically. If the block is taller than inner, the offset is 0 and the
    // block starts at the top.
    qreal y = inner.top() + std::max(0.0, (inner.height() - blockHeight) / 2);

    const QRectF badgeRect(inner.center().x() - badge / 2, y, badge, badge);
    painter.setPen(Qt::NoPen);
    // The badge tint is stronger in a dark scheme (28% against 15%). It is composited over the
    // card's own fill, so it matches both selected and unselected cards.
    painter.setBrush(AppColors::composite(m_book.color, scheme.isDark() ? 0.28 : 0.15, fill));
    painter.drawRoundedRect(badgeRect, badge * 0.24, badge * 0.24);
    QFont initialsFont = font();
    // Initials are 34% of the badge for two or more characters and 44% for one, never below 10 px.
    // A 50-pixel badge with two letters gives 17.
    initialsFont.setPixelSize(std::max(10, qRound(badge * (initials().size() > 1 ? 0.34 : 0.44))));
    initialsFont.setWeight(QFont::Bold);
    painter.setFont(initialsFont);
    painter.setPen(m_book.color);
    painter.drawText(badgeRect, Qt::AlignCenter, initials());
    y = badgeRect.bottom() + gap;

    painter.setFont(nameFont);
    painter.setPen(scheme.onSurface);
    const QRectF nameRect(inner.left(), y, inner.width(), nameMetrics.height());
    // The name is cut with an ellipsis to the inner width rather than wrapped.
    painter.drawText(nameRect, Qt::AlignHCenter | Qt::AlignVCenter,
                     nameMetrics.elidedText(m_book.name, Qt::ElideRight, inner.width()));
    y = nameRect.bottom() + 2;

    painter.setFont(descriptionFont);
    painter.setPen(scheme.onSurfaceVariant);
    const QRectF descriptionRect(inner.left(), y, inner.width(), descriptionMetrics.height());
    painter.drawText(descriptionRect, Qt::AlignHCenter | Qt::AlignVCenter,
                     descriptionMetrics.elidedText(m_book.description, Qt::ElideRight, inner.width()));
    y = descriptionRect.bottom() + gap;

    const QString chip = countText();
    const TagColors chipColors = AppColors::tag(scheme, m_book.color);
    // The chip is its text's advance plus 16, but never wider than inner.
    const qreal chipWidth = std::min(inner.width(), chipMetrics.horizontalAdvance(chip) + 16);
    const QRectF chipRect(inner.center().x() - chipWidth / 2, y, chipWidth, chipHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(chipColors.background);
    painter.drawRoundedRect(chipRect, chipHeight / 2, chipHeight / 2);
    painter.setFont(chipFont);
    painter.setPen(chipColors.text);
    // The text is cut to the chip width less 8, which leaves 4 on each side.
    painter.drawText(chipRect, Qt::AlignCenter, chipMetrics.elidedText(chip, Qt::ElideRight, chipWidth - 8));
}

void BookCard::mouseReleaseEvent(QMouseEvent *event)
{
    // A click counts only if the button is released inside the card, so pressing and then dragging
    // off emits nothing. The base handler runs either way.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked(m_book.id);
    QWidget::mouseReleaseEvent(event);
}

void BookCard::keyPressEvent(QKeyEvent *event)
{
    // Auto-repeat is ignored so that holding the key emits only once. The handled key is not
    // passed on to QWidget.
    if (!event->isAutoRepeat() && PressableWidget::isActivationKey(event)) {
        emit clicked(m_book.id);
        return;
    }
    QWidget::keyPressEvent(event);
}

void BookCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Repaints on palette or font changes, because the colours and font sizes are read afresh on
    // every paint.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        update();
}
