/*
 * Free functions that each build one block widget of the preposition guide from a data record,
 * parented to the given widget, which then owns it. The helpers in the anonymous namespace keep
 * the blocks consistent: prepositionLabel draws a word in its PrepositionGuide accent, accentCard
 * and accentChip frame content in an accent, useLine lays out a phrase beside its gloss, and
 * captionShade picks a caption colour for each scheme. A list argument that is empty yields the
 * block's frame with no rows or tiles in it.
 */
#include "pages/preposition/PrepositionBlocks.h"

#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "widgets/LessonKit.h"
#include "widgets/ReadableAccent.h"
#include "widgets/TagChip.h"
#include "widgets/wordcard/FlowLayout.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Fixed colours, used for section titles, bullets and the movement tiles' fill and border, the
// same in both themes.
const QColor kCyan(0xFF22D3EE);
const QColor kBullet(0xFF818CF8);
const QColor kTileFill(0xFF1E293B);
const QColor kTileBorder(0xFF334155);

// The lighter shade of an accent for captions; on a light page a darker one,
// so the caption stays readable on its tint.
SchemeColor captionShade(const QColor &accent)
{
    // Returns a function of the scheme rather than a colour, so the light or dark shade is chosen
    // from the scheme the label is drawn with.
    return [accent](const ColorScheme &scheme) {
        QColor ink = scheme.isDark() ? AppColors::lerp(accent, Qt::white, 0.35)
                                     : AppColors::lerp(accent, Qt::black, 0.35);
        // Each pass feeds the previous ink into AppColors::readable against the accent's 14 % tint
        // over one of three surface colours, so the result has gone through the adjustment for all
        // three backgrounds a tile may sit on.
        for (const QColor &under : {scheme.surface, scheme.surfaceContainerLow, scheme.surfaceContainer})
            ink = AppColors::readable(ink, AppColors::composite(accent, 0.14, under));
        return ink;
    };
}

SchemeLabel *prepositionLabel(const QString &text, int pixelSize, QWidget *parent)
{
    auto *label = new SchemeLabel(text, pixelSize, QFont::Black, parent);
    label->setObjectName(QStringLiteral("prepositionWord"));
    // A lower-cased copy of the word, e.g. "At" becomes "at", kept as a dynamic property on the
    // label.
    label->setProperty("preposition", text.toLower());
    // Large letters, on a tile of their own accent or on a card.
    label->setColor(SchemeColors::readableAccent(PrepositionGuide::accent(text), 0.14, 3.0));
    // A preposition is a single word and never breaks across lines.
    label->setWordWrap(false);
    return label;
}

TintBox *accentCard(const QColor &accent, QWidget *parent)
{
    auto *card = new TintBox(parent);
    card->setFill(SchemeColors::cardFill());
    // The border comes from the accent while the fill stays the scheme's card colour, so only the
    // outline carries the preposition's colour.
    card->setBorder(AppColors::blockBorder(accent));
    card->setRadius(14);
    return card;
}

TagChip *accentChip(const QString &text, const QColor &accent, QWidget *parent)
{
    auto *chip = new TagChip(text, accent, parent);
    chip->setObjectName(QStringLiteral("accentChip"));
    return chip;
}

// "• phrase  meaning": the phrase emphasised, the gloss in grey.
QWidget *useLine(const PrepUse &use, bool bullet, QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setObjectName(QStringLiteral("useLine"));
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Only prepCard asks for the bullet; compareCard lists its uses without one.
    if (bullet) {
        auto *dot = new SchemeLabel(QStringLiteral("• "), 14, QFont::Bold, line);
        dot->setColor(SchemeColors::readableAccent(kBullet));
        dot->setWordWrap(false);
        // Top alignment keeps the bullet level with the first line when the meaning wraps onto
        // several lines.
        row->addWidget(dot, 0, Qt::AlignTop);
    }
    auto *phrase = new SchemeLabel(use.phrase, 14, QFont::DemiBold, line);
    phrase->setObjectName(QStringLiteral("usePhrase"));
    phrase->setWordWrap(false);
    row->addWidget(phrase, 0, Qt::AlignTop);
    // The row's spacing is zero, so this fixed 10 pixels is the only gap between the phrase and
    // its meaning.
    row->addSpacing(10);
    auto *meaning = new SchemeLabel(use.meaning, 13, QFont::Normal, line);
    meaning->setObjectName(QStringLiteral("useMeaning"));
    meaning->setColor(SchemeColors::onSurfaceVariant());
    // The meaning alone has stretch 1, so it takes all the width the bullet and the phrase leave.
    row->addWidget(meaning, 1, Qt::AlignTop);
    return line;
}

} // namespace

// The top margin of 22 against a bottom of 4 sets the title closer to the block it heads than to
// the one above it.
QWidget *PrepositionBlocks::sectionTitle(const QString &text, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("prepSectionTitle"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(2, 22, 2, 4);
    auto *label = new SchemeLabel(text, 19, QFont::Bold, box);
    label->setObjectName(QStringLiteral("sectionTitleText"));
    label->setColor(SchemeColors::readableAccent(kCyan));
    column->addWidget(label);
    return box;
}

// Every tile gets stretch 1, so n tiles share the row's width equally; fill and border are the
// label's accent at 14 % and 35 % opacity.
QWidget *PrepositionBlocks::timelineRow(const QList<TimelineTile> &tiles, QWidget *parent)
{
    auto *rowWidget = new QWidget(parent);
    rowWidget->setObjectName(QStringLiteral("timelineRow"));
    auto *row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    for (const TimelineTile &tile : tiles) {
        // The accent is looked up from the tile's label, so the tile, its word and its caption
        // share one colour.
        const QColor accent = PrepositionGuide::accent(tile.label);
        auto *box = new TintBox(rowWidget);
        box->setObjectName(QStringLiteral("timelineTile"));
        box->setFill(AppColors::withOpacity(accent, 0.14));
        box->setBorder(AppColors::withOpacity(accent, 0.35));
        box->setRadius(14);
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(8, 14, 8, 14);
        column->setSpacing(6);
        auto *label = prepositionLabel(tile.label, 26, box);
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label);
        auto *caption = new SchemeLabel(tile.caption, 12, QFont::Medium, box);
        caption->setAlignment(Qt::AlignCenter);
        // captionShade assumes the same 14 % tint of the accent that this tile uses as its fill.
        caption->setColor(captionShade(accent));
        column->addWidget(caption);
        row->addWidget(box, 1);
    }
    return rowWidget;
}

// Like timelineRow, but every tile has the same dark fill and border, and stacks a pictogram, the
// word and a caption; only the text takes the accent.
QWidget *PrepositionBlocks::movementRow(const QList<MovementTile> &tiles, QWidget *parent)
{
    auto *rowWidget = new QWidget(parent);
    rowWidget->setObjectName(QStringLiteral("movementRow"));
    auto *row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    for (const MovementTile &tile : tiles) {
        // The accent is looked up by the tile's preposition and is used for its word and caption
        // only.
        const QColor accent = PrepositionGuide::accent(tile.preposition);
        auto *box = new TintBox(rowWidget);
        box->setObjectName(QStringLiteral("movementTile"));
        box->setFill(kTileFill);
        box->setBorder(kTileBorder);
        box->setRadius(12);
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(6, 12, 6, 12);
        column->setSpacing(4);
        auto *pictogram = new SchemeLabel(tile.pictogram, 22, QFont::Normal, box);
        pictogram->setAlignment(Qt::AlignCenter);
        pictogram->setWordWrap(false);
        column->addWidget(pictogram);
        auto *word = prepositionLabel(tile.preposition, 18, box);
        word->setAlignment(Qt::AlignCenter);
        column->addWidget(word);
        auto *caption = new SchemeLabel(tile.caption, 12, QFont::Normal, box);
        caption->setAlignment(Qt::AlignCenter);
        // The tile is dark in both themes, so its caption is always the light shade.
        caption->setColor(AppColors::lerp(accent, Qt::white, 0.35));
        column->addWidget(caption);
        row->addWidget(box, 1);
    }
    return rowWidget;
}

// The head flows the word and its sense chip, so the chip drops below the word when the card is
// narrow; one bulleted line follows per use.
QWidget *PrepositionBlocks::prepCard(const PrepCard &card, QWidget *parent)
{
    const QColor accent = PrepositionGuide::accent(card.preposition);
    auto *box = accentCard(accent, parent);
    box->setObjectName(QStringLiteral("prepCard"));
    // Unlike the label's property, this keeps the preposition exactly as written in the card data.
    box->setProperty("preposition", card.preposition);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(6);
    auto *head = new QWidget(box);
    auto *headFlow = new FlowLayout(head, 12, 6);
    headFlow->setContentsMargins(0, 0, 0, 0);
    headFlow->addWidget(prepositionLabel(card.preposition, 26, head));
    auto *sense = accentChip(card.sense, accent, head);
    headFlow->addWidget(sense);
    column->addWidget(head);
    // These 4 pixels add to the column's spacing of 6, so 10 pixels separate the head from the
    // first use.
    column->addSpacing(4);
    for (const PrepUse &use : card.uses)
        column->addWidget(useLine(use, true, box));
    return box;
}

// A fixed blue tint rather than a preposition's accent, with the text supplied by
// PrepositionGuide::tipText.
QWidget *PrepositionBlocks::tipBox(QWidget *parent)
{
    auto *box = new TintBox(parent);
    box->setObjectName(QStringLiteral("prepTipBox"));
    box->setFill(AppColors::withOpacity(AccentColors::blue, 0.10));
    box->setBorder(AppColors::withOpacity(AccentColors::blue, 0.25));
    box->setRadius(12);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(0);
    auto *bulb = new SchemeLabel(QStringLiteral("💡 "), 14, QFont::Normal, box);
    bulb->setWordWrap(false);
    // Top alignment keeps the bulb beside the first line when the tip wraps.
    row->addWidget(bulb, 0, Qt::AlignTop);
    auto *text = new SchemeLabel(PrepositionGuide::tipText(), 13, QFont::Normal, box);
    text->setObjectName(QStringLiteral("tipText"));
    text->setColor(SchemeColors::onSurfaceVariant());
    row->addWidget(text, 1);
    return box;
}

// One row per CollocationRow; each row's word sits in a fixed 56-pixel column, so the chip flows
// of all rows start at the same x.
QWidget *PrepositionBlocks::collocationTable(const QList<CollocationRow> &rows, QWidget *parent)
{
    auto *box = new TintBox(parent);
    box->setObjectName(QStringLiteral("collocationTable"));
    box->setFill(SchemeColors::cardFill());
    box->setBorder(SchemeColors::outlineVariant());
    box->setRadius(14);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(10);
    for (const CollocationRow &collocation : rows) {
        const QColor accent = PrepositionGuide::accent(collocation.preposition);
        auto *rowWidget = new QWidget(box);
        rowWidget->setObjectName(QStringLiteral("collocationRow"));
        rowWidget->setProperty("preposition", collocation.preposition);
        auto *row = new QHBoxLayout(rowWidget);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        auto *word = prepositionLabel(collocation.preposition, 16, rowWidget);
        word->setFixedWidth(56);
        row->addWidget(word, 0, Qt::AlignTop);
        auto *chips = new QWidget(rowWidget);
        chips->setObjectName(QStringLiteral("collocationChips"));
        auto *flow = new FlowLayout(chips, 6, 6);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const QString &phrase : collocation.phrases)
            flow->addWidget(accentChip(phrase, accent, chips));
        row->addWidget(chips, 1);
        column->addWidget(rowWidget);
    }
    return box;
}

// The head flows left word, its chip, "vs", right word, its chip; each chip takes the accent of
// its own word, so the two sides differ in colour.
QWidget *PrepositionBlocks::compareCard(const CompareCard &card, QWidget *parent)
{
    auto *box = new TintBox(parent);
    box->setObjectName(QStringLiteral("compareCard"));
    box->setFill(SchemeColors::cardFill());
    box->setBorder(SchemeColors::outlineVariant());
    box->setRadius(14);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);
    auto *head = new QWidget(box);
    auto *flow = new FlowLayout(head, 8, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(prepositionLabel(card.left, 20, head));
    flow->addWidget(accentChip(card.leftLabel, PrepositionGuide::accent(card.left), head));
    auto *versus = new SchemeLabel(QStringLiteral("vs"), 14, QFont::Medium, head);
    versus->setColor(SchemeColors::onSurfaceVariant());
    versus->setWordWrap(false);
    flow->addWidget(versus);
    flow->addWidget(prepositionLabel(card.right, 20, head));
    flow->addWidget(accentChip(card.rightLabel, PrepositionGuide::accent(card.right), head));
    column->addWidget(head);
    // The uses come without bullets, then the note closes the card.
    for (const PrepUse &use : card.uses)
        column->addWidget(useLine(use, false, box));
    auto *note = new SchemeLabel(card.note, 12, QFont::Normal, box);
    note->setObjectName(QStringLiteral("compareNote"));
    note->setColor(SchemeColors::onSurfaceVariant());
    column->addWidget(note);
    return box;
}

// A 12-pixel fixed-height spacer to place between blocks.
QWidget *PrepositionBlocks::gap(QWidget *parent)
{
    auto *spacer = new QWidget(parent);
    spacer->setObjectName(QStringLiteral("prepGap"));
    spacer->setFixedHeight(12);
    return spacer;
}
