/*
 * Sizes and paints each row of the career word list as a card. A card has an optional label line,
 * a head row (number badge, word, speaker icon), a meaning row with the phonetic beside it, and an
 * optional wrapped example box. sizeHint and paint use the same row constants, example font and
 * example width, so a change to a row has to be made in both. An index that does not map to a
 * CareerWordModel item gets an empty size and is not painted. speakerRect works out the speaker's
 * square from the item rect alone, using the same geometry paint uses to draw the icon.
 */
#include "pages/careervocab/CareerWordDelegate.h"

#include "pages/careervocab/CareerWordModel.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "theme/ColorScheme.h"
#include "widgets/MaterialIcons.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kOuterX = 16; // page margin beside the cards
constexpr int kOuterY = 5; // half the gap between cards
// Inset from the card's edge to its content.
constexpr int kWordPad = 14;
// Height added for the optional label line.
constexpr int kLabelRow = 22;
// Height of the row holding the badge, the word and the speaker.
constexpr int kHeadRow = 34;
// Height of the meaning and phonetic row.
constexpr int kMeaningRow = 24;
// Space between the meaning row and the example box.
constexpr int kExampleGap = 8;
// Padding inside the example box around its text.
constexpr int kExamplePad = 10;

// Takes the font by value, so the caller's font is left unchanged.
QFont careerFont(QFont font, int pixels, QFont::Weight weight = QFont::Normal, bool italic = false)
{
    font.setPixelSize(pixels);
    font.setWeight(weight);
    font.setItalic(italic);
    return font;
}

const CareerWordModel::Item *itemOf(const QModelIndex &index)
{
    const auto *model = qobject_cast<const CareerWordModel *>(index.model());
    // Returns null when the model is not a CareerWordModel or the row is past its end.
    return model && index.row() < model->rowCount() ? &model->itemAt(index.row()) : nullptr;
}

bool hasExample(const CareerWord &word)
{
    // An example counts only if it is present and not just whitespace.
    return word.example && !word.example->trimmed().isEmpty();
}

QRect cardRect(const QRect &itemRect)
{
    return itemRect.adjusted(kOuterX, kOuterY, -kOuterX, -kOuterY);
}

int exampleTextWidth(int cardWidth)
{
    // Subtracts both card pads and both box pads (48 in all) and keeps at least 40; a 300-wide
    // card gives 252.
    return qMax(40, cardWidth - 2 * kWordPad - 2 * kExamplePad);
}

int exampleTextHeight(const QFont &font, const QString &text, int width)
{
    // Measures wrapped height inside a very tall rect, so the height is never cut off.
    return QFontMetrics(font).boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, text).height();
}

} // namespace

CareerWordDelegate::CareerWordDelegate(QAbstractItemView *view, QWidget *page)
    : QStyledItemDelegate(page)
    , m_view(view)
{
}

QRect CareerWordDelegate::speakerRect(const QRect &itemRect, bool labelled)
{
    const QRect card = cardRect(itemRect);
    const int top = card.top() + kWordPad + (labelled ? kLabelRow : 0);
    // A 32 square whose right edge is 14 inside the card, centred in the head row (offset 1) and
    // pushed down 22 when labelled. A card top of 5 gives y 20, or 42 with a label.
    return {card.right() - kWordPad - 32, top + (kHeadRow - 32) / 2, 32, 32};
}

QSize CareerWordDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const CareerWordModel::Item *item = itemOf(index);
    if (!item)
        return {};
    // The view's own width: the example wraps to it.
    const int width = m_view ? m_view->viewport()->width() : option.rect.width();
    // The base height is 2·5 + 2·14 + 34 + 24 = 96. A label adds 22, and an example adds 8 + 20
    // plus its wrapped text height.
    int height = 2 * kOuterY + 2 * kWordPad + kHeadRow + kMeaningRow;
    if (!item->label.isEmpty())
        height += kLabelRow;
    if (hasExample(item->word)) {
        const QFont font = careerFont(option.font, 13, QFont::Normal, true);
        height += kExampleGap + 2 * kExamplePad
            + exampleTextHeight(font, *item->word.example, exampleTextWidth(width - 2 * kOuterX));
    }
    return {width, height};
}

void CareerWordDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const CareerWordModel::Item *item = itemOf(index);
    if (!item)
        return;
    // The scheme is read from the page passed as parent, not from the view.
    const ColorScheme &scheme = AppTheme::schemeFor(qobject_cast<const QWidget *>(parent()));
    const QColor accent = AppTheme::brand();
    const QFont base = option.font;
    // save and restore keep the painter's state from leaking into other items.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    const QRect card = cardRect(option.rect);
    QPainterPath cardPath;
    // The half-pixel inset keeps the 1-pixel border inside the card.
    cardPath.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    painter->fillPath(cardPath, scheme.surfaceContainerLow);
    painter->setPen(QPen(AppColors::withOpacity(scheme.outlineVariant, 0.6), 1));
    painter->drawPath(cardPath);

    const int left = card.left() + kWordPad;
    const int right = card.right() - kWordPad;
    int y = card.top() + kWordPad;
    if (!item->label.isEmpty()) {
        const QFont labelFont = careerFont(base, 12, QFont::Medium);
        painter->setFont(labelFont);
        painter->setPen(AppColors::tag(scheme, accent).text);
        // The text is drawn 4 short of the label row, so it sits a little above the row's bottom.
        painter->drawText(QRect(left, y, right - left, kLabelRow - 4), Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(labelFont).elidedText(item->label, Qt::ElideRight, right - left));
        y += kLabelRow;
    }

    // Number badge, word and speaker.
    const TagColors badgeColors = AppColors::tag(scheme, accent);
    // A 30 square centred in the 34-high head row.
    const QRect badge(left, y + (kHeadRow - 30) / 2, 30, 30);
    QPainterPath badgePath;
    badgePath.addRoundedRect(badge, 8, 8);
    painter->fillPath(badgePath, badgeColors.background);
    painter->setPen(badgeColors.text);
    painter->setFont(careerFont(base, 13, QFont::Bold));
    // The badge shows the one-based row number.
    painter->drawText(badge, Qt::AlignCenter, QString::number(index.row() + 1));

    const QRect speaker = speakerRect(option.rect, !item->label.isEmpty());
    MaterialIcons::paint(*painter, QRectF(speaker).adjusted(5, 5, -5, -5), QStringLiteral("volume_up"), accent);

    // The word runs from 12 past the badge to 8 before the speaker.
    const int textLeft = badge.right() + 12;
    const int textRight = speaker.left() - 8;
    const QFont wordFont = careerFont(base, 17, QFont::Bold);
    painter->setFont(wordFont);
    painter->setPen(scheme.onSurface);
    painter->drawText(QRect(textLeft, y, textRight - textLeft, kHeadRow), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(wordFont).elidedText(item->word.en, Qt::ElideRight, textRight - textLeft));
    y += kHeadRow;

    // Meaning, then the transcription beside it.
    const QFont meaningFont = careerFont(base, 14);
    const QFont phoneticFont = careerFont(base, 13);
    // The phonetic gets its full advance, but no more than half the text width. The meaning loses
    // that width plus 12 only when a phonetic is present.
    const int phoneticWidth = qMin((right - textLeft) / 2,
                                   QFontMetrics(phoneticFont).horizontalAdvance(item->word.phonetic));
    const int meaningRoom = right - textLeft - (phoneticWidth > 0 ? phoneticWidth + 12 : 0);
    const QString meaning = QFontMetrics(meaningFont).elidedText(item->word.cn, Qt::ElideRight, meaningRoom);
    painter->setFont(meaningFont);
    painter->setPen(scheme.onSurface);
    painter->drawText(QRect(textLeft, y, meaningRoom, kMeaningRow), Qt::AlignLeft | Qt::AlignVCenter, meaning);
    if (phoneticWidth > 0) {
        // The phonetic starts 12 after the elided meaning's own width, not after meaningRoom, so
        // it follows a short meaning closely.
        const int x = textLeft + QFontMetrics(meaningFont).horizontalAdvance(meaning) + 12;
        painter->setFont(phoneticFont);
        painter->setPen(scheme.onSurfaceVariant);
        painter->drawText(QRect(x, y, right - x, kMeaningRow), Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(phoneticFont).elidedText(item->word.phonetic, Qt::ElideRight, right - x));
    }
    y += kMeaningRow;

    if (hasExample(item->word)) {
        y += kExampleGap;
        const QFont exampleFont = careerFont(base, 13, QFont::Normal, true);
        // The same width sizeHint measured with, so the box height matches the row height.
        const int textWidth = exampleTextWidth(card.width());
        const int textHeight = exampleTextHeight(exampleFont, *item->word.example, textWidth);
        const QRect box(left, y, right - left, textHeight + 2 * kExamplePad);
        QPainterPath boxPath;
        boxPath.addRoundedRect(QRectF(box), 8, 8);
        painter->fillPath(boxPath, AppColors::blockSurface(scheme));
        // A 3-pixel accent bar on the left edge, stopping 6 short of the top and bottom.
        painter->setPen(QPen(AppColors::withOpacity(accent, 0.5), 3));
        painter->drawLine(QPointF(box.left() + 1.5, box.top() + 6), QPointF(box.left() + 1.5, box.bottom() - 6));
        painter->setFont(exampleFont);
        painter->setPen(scheme.onSurfaceVariant);
        painter->drawText(QRect(box.left() + kExamplePad, box.top() + kExamplePad, textWidth, textHeight),
                          Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, *item->word.example);
    }
    painter->restore();
}
