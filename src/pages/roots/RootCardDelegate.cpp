/*
 * Draws each word root of a RootListModel as a card in a list view: a lettered badge, a line of
 * root, variant, level mark and first meaning, a line of all meanings and the word count, a menu
 * button and an arrow, then up to shownWords example words and a line for the rest. cardHeight
 * gives exactly the height paint fills, and sizeHint adds kOuter for the gap above the card.
 * menuButtonRect and badgeRect are static and take the row's rect, so other code can hit-test the
 * same spots paint draws on. An index from another model or past the last row paints nothing and
 * gets only the gap's height.
 */
#include "pages/roots/RootCardDelegate.h"

#include "pages/roots/RootListModel.h"
#include "pages/roots/RootMarks.h"
#include "providers/roots/RootsCatalog.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "theme/ColorScheme.h"
#include "widgets/FocusMarks.h"
#include "widgets/MaterialIcons.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kOuter = 6; // gap between cards and at the list edges
constexpr int kRootCardPad = 14; // inside a card
constexpr int kHead = 46; // badge row
constexpr int kWordRow = 40;
constexpr int kMoreRow = 26;

// Takes the font by value and returns a copy at the given point size and weight, leaving the
// option's font as it was.
QFont rootCardFont(QFont font, qreal points, QFont::Weight weight = QFont::Normal)
{
    font.setPointSizeF(points);
    font.setWeight(weight);
    return font;
}

const WordRootModel *rootOf(const QModelIndex &index)
{
    const auto *model = qobject_cast<const RootListModel *>(index.model());
    // Null when the index's model is not a RootListModel or its row is past the model's rows.
    return model && index.row() < model->rowCount() ? &model->rootAt(index.row()) : nullptr;
}

QString elided(const QFont &font, const QString &text, int width)
{
    // A negative width is raised to 0, so a squeezed piece elides to nothing.
    return QFontMetrics(font).elidedText(text, Qt::ElideRight, qMax(0, width));
}

} // namespace

RootCardDelegate::RootCardDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

int RootCardDelegate::cardHeight(const WordRootModel &root)
{
    // Height is padding, the 46 px head, 8 px before the words, 40 px a word and 26 px for a
    // "more" line when words are hidden, then padding; three words, none hidden, give 14 + 46 + 8
    // + 120 + 14 = 202, and no words give 74.
    const int words = int(qMin<qsizetype>(root.words().size(), shownWords));
    const int more = root.words().size() > shownWords ? kMoreRow : 0;
    return kRootCardPad + kHead + (words > 0 ? 8 : 0) + words * kWordRow + more + kRootCardPad;
}

QSize RootCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const WordRootModel *root = rootOf(index);
    return {option.rect.width(), (root ? cardHeight(*root) : 0) + kOuter};
}

QRect RootCardDelegate::menuButtonRect(const QRect &cardRect)
{
    // The card is inset 12 px at each side and 6 px at the top but not at the bottom, so its
    // height equals cardHeight and the 6 px from sizeHint becomes the gap above.
    const QRect card = cardRect.adjusted(kOuter * 2, kOuter, -kOuter * 2, 0);
    // The 32 px menu button sits left of the 20 px arrow with a 4 px gap, and is centred in the
    // head: (46 − 32) / 2 = 7 below the padding.
    return {card.right() - kRootCardPad - 20 - 4 - 32, card.top() + kRootCardPad + (kHead - 32) / 2, 32, 32};
}

QRect RootCardDelegate::badgeRect(const QRect &cardRect)
{
    const QRect card = cardRect.adjusted(kOuter * 2, kOuter, -kOuter * 2, 0);
    // A 40 px badge at the card's left padding, 3 px below the top padding, so it is centred in
    // the 46 px head.
    return {card.left() + kRootCardPad, card.top() + kRootCardPad + 3, 40, 40};
}

void RootCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const WordRootModel *root = rootOf(index);
    if (!root)
        return;
    // The list itself has a transparent style-sheet background; the page that
    // owns this delegate carries the theme palette.
    const ColorScheme &scheme = AppTheme::schemeFor(qobject_cast<const QWidget *>(parent()));
    const QFont base = option.font;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    const QRect card = option.rect.adjusted(kOuter * 2, kOuter, -kOuter * 2, 0);
    QPainterPath cardPath;
    cardPath.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    painter->fillPath(
        cardPath, (option.state & QStyle::State_MouseOver) ? scheme.surfaceContainerHigh : scheme.surfaceContainerLow);
    painter->setPen(QPen(AppColors::withOpacity(scheme.outlineVariant, 0.5), 1));
    painter->drawPath(cardPath);
    // The row the keyboard is on, while the list shows its mark.
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    // The ring is drawn only on the view's current row, and only while the view shows its focus
    // mark.
    if (view && FocusMarks::shows(view) && view->currentIndex() == index) {
        painter->save();
        painter->setPen(QPen(AppTheme::focusRing(scheme), 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(card).adjusted(1, 1, -1, -1), 13, 13);
        painter->restore();
    }

    // Badge with the main root's first letter.
    const QRect badge = badgeRect(option.rect);
    QPainterPath badgePath;
    badgePath.addRoundedRect(badge, 10, 10);
    // The green deepened as far as the white letter needs to read on it.
    painter->fillPath(badgePath, AppColors::readable(AccentColors::materialGreen, Qt::white));
    painter->setPen(Qt::white);
    painter->setFont(rootCardFont(base, 16, QFont::Bold));
    const QString main = root->mainRoot();
    // An empty main root shows "?"; otherwise its first character, uppercased.
    painter->drawText(badge, Qt::AlignCenter, main.isEmpty() ? QStringLiteral("?") : main.left(1).toUpper());

    const QRect menu = menuButtonRect(option.rect);
    const QRect arrow(card.right() - kRootCardPad - 20, card.top() + kRootCardPad + (kHead - 20) / 2, 20, 20);
    MaterialIcons::paint(*painter, QRectF(menu).adjusted(4, 4, -4, -4), QStringLiteral("more_vert"),
                         scheme.onSurfaceVariant);
    MaterialIcons::paint(*painter, arrow, QStringLiteral("arrow_forward"), scheme.onSurfaceVariant);

    // First line: main root, variant, mark, core meaning.
    const int textLeft = badge.right() + 12;
    // Text runs from 12 px right of the badge to 8 px left of the menu button.
    const int textRight = menu.left() - 8;
    int x = textLeft;
    const int line1 = card.top() + kRootCardPad + 2;
    const QFont rootFont = rootCardFont(base, 14, QFont::Bold);
    const QFont smallFont = rootCardFont(base, 9);
    painter->setFont(rootFont);
    painter->setPen(scheme.onSurface);
    const QString mainText = elided(rootFont, main, textRight - x);
    painter->drawText(QRect(x, line1, textRight - x, 22), Qt::AlignLeft | Qt::AlignVCenter, mainText);
    // x moves on by the width actually drawn, elided or not, plus 6, and each later piece is drawn
    // only while room is left.
    x += QFontMetrics(rootFont).horizontalAdvance(mainText) + 6;
    const QString variant = root->variantRoot();
    if (!variant.isEmpty() && x < textRight) {
        painter->setFont(smallFont);
        painter->setPen(scheme.onSurfaceVariant);
        const QString text = elided(smallFont, variant, textRight - x);
        painter->drawText(QRect(x, line1, textRight - x, 22), Qt::AlignLeft | Qt::AlignVCenter, text);
        x += QFontMetrics(smallFont).horizontalAdvance(text) + 6;
    }
    // The level mark needs 16 px and then takes 22 with its gap; with less room it is skipped.
    if (x + 16 < textRight) {
        RootMarks::paint(*painter, QRectF(x, line1 + 3, 16, 16), RootsCatalog::levelOf(root->root()), scheme);
        x += 22;
    }
    const QString meaning = root->firstMeaning();
    if (!meaning.isEmpty() && x < textRight) {
        painter->setFont(smallFont);
        painter->setPen(AppColors::tag(scheme, AccentColors::materialGreen).text);
        painter->drawText(QRect(x, line1, textRight - x, 22), Qt::AlignLeft | Qt::AlignVCenter,
                          elided(smallFont, QStringLiteral("💡 ") + meaning, textRight - x));
    }
    // Second line: all meanings and the word count.
    painter->setFont(smallFont);
    painter->setPen(scheme.onSurfaceVariant);
    // Meanings "a" and "b" with 12 words give "a、b · 12 个单词".
    const QString summary = root->meanings().join(QStringLiteral("、")) + QStringLiteral(" · ")
        + QString::number(root->words().size()) + QStringLiteral(" 个单词");
    painter->drawText(QRect(textLeft, line1 + 24, textRight - textLeft, 18), Qt::AlignLeft | Qt::AlignVCenter,
                      elided(smallFont, summary, textRight - textLeft));

    // The first five words.
    int y = card.top() + kRootCardPad + kHead + 8;
    const int wordLeft = card.left() + kRootCardPad;
    const int wordRight = card.right() - kRootCardPad;
    const QFont wordFont = rootCardFont(base, 11, QFont::Bold);
    const QFont transFont = rootCardFont(base, 10);
    const QColor transColor = AppColors::tag(scheme, AccentColors::green).text;
    const qsizetype shown = qMin<qsizetype>(root->words().size(), shownWords);
    for (qsizetype i = 0; i < shown; ++i) {
        const RootWord &word = root->words().at(i);
        painter->setPen(AppColors::withOpacity(scheme.outlineVariant, 0.4));
        painter->drawLine(wordLeft, y, wordRight, y);
        // The translation gets its own width plus 4, capped at half the row; the word and its
        // morphology get what is left less a 12 px gap.
        const int transWidth = qMin((wordRight - wordLeft) / 2,
                                    QFontMetrics(transFont).horizontalAdvance(word.trans()) + 4);
        painter->setFont(transFont);
        painter->setPen(transColor);
        painter->drawText(QRect(wordRight - transWidth, y, transWidth, kWordRow), Qt::AlignRight | Qt::AlignVCenter,
                          elided(transFont, word.trans(), transWidth));
        const int leftWidth = wordRight - wordLeft - transWidth - 12;
        painter->setFont(wordFont);
        painter->setPen(scheme.onSurface);
        painter->drawText(QRect(wordLeft, y + 3, leftWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
                          elided(wordFont, word.word(), leftWidth));
        painter->setFont(smallFont);
        painter->setPen(scheme.onSurfaceVariant);
        painter->drawText(QRect(wordLeft, y + 21, leftWidth, 16), Qt::AlignLeft | Qt::AlignVCenter,
                          elided(smallFont, word.morphologyHead(), leftWidth));
        y += kWordRow;
    }
    // The "more" line counts only the hidden words, the total less shownWords, and fills the
    // kMoreRow that cardHeight reserved.
    if (root->words().size() > shownWords) {
        painter->setFont(smallFont);
        painter->setPen(scheme.outline);
        const QString more = QStringLiteral("还有 ") + QString::number(root->words().size() - shownWords)
            + QStringLiteral(" 个单词");
        const int width = QFontMetrics(smallFont).horizontalAdvance(more);
        painter->drawText(QRect(wordLeft, y, width, kMoreRow), Qt::AlignLeft | Qt::AlignVCenter, more);
        MaterialIcons::paint(*painter, QRectF(wordLeft + width + 4, y + (kMoreRow - 14) / 2.0, 14, 14),
                             QStringLiteral("arrow_forward"), scheme.outline);
    }
    // Pairs with the save above; the early return for a null root comes before that save, so
    // nothing is left unbalanced.
    painter->restore();
}
