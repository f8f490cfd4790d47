/*
 * Builds the daily-expression page: a row of phrase chips, one per entry of dailyExpressions(),
 * above a vertical scroll area that shows a single entry at a time. A chip click calls select with
 * that chip's index; select marks the matching chip and swaps the scroll area's widget for one
 * freshly built by buildContent, which makes the gradient header and calls buildGroup once per
 * group card. Only the selected entry's widgets exist at any moment, because the previous content
 * is taken out and deleted before the new one is set.
 */
#include "pages/DailyExpressionPage.h"

#include "models/DailyExpression.h"
#include "pages/dailyexpression/PhraseChip.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "theme/FillColors.h"
#include "widgets/AppBar.h"
#include "widgets/Card.h"
#include "widgets/LessonKit.h"
#include "widgets/MaxWidthContent.h"
#include "widgets/ReadableAccent.h"
#include "widgets/SideScrollArrows.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// Fixed height of the chip scroll area; the strip inside it has 6-pixel top and bottom margins,
// and vertical scrolling is turned off, so the chips must fit in what remains.
constexpr int kChipRowHeight = 56;
// The intro under the phrase on the header band: white, a little see-through.
constexpr double kIntroOpacity = 0.86;
} // namespace

DailyExpressionPage::DailyExpressionPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("dailyExpressionPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AppBar(title(), this));

    // The chips scroll sideways when the window is narrower than the row.
    auto *chipScroll = new QScrollArea(this);
    chipScroll->setObjectName(QStringLiteral("phraseChipRow"));
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setWidgetResizable(true);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SideScrollArrows::attach(chipScroll);
    chipScroll->setFixedHeight(kChipRowHeight);
    auto *chipStrip = new QWidget;
    auto *chipRow = new QHBoxLayout(chipStrip);
    chipRow->setContentsMargins(16, 6, 16, 6);
    chipRow->setSpacing(8);
    // Centred over the centred column below while they fit; they scroll when not.
    chipRow->addStretch(1);
    const QList<DailyExpressionEntry> &entries = dailyExpressions();
    for (int i = 0; i < entries.size(); ++i) {
        auto *chip = new PhraseChip(entries[i].phrase, chipStrip);
        // The index is captured by value, so each chip selects the entry it was built from; chips
        // and entries share the same indices.
        connect(chip, &PhraseChip::clicked, this, [this, i] { select(i); });
        chipRow->addWidget(chip);
        m_chips.append(chip);
    }
    chipRow->addStretch(1);
    chipScroll->setWidget(chipStrip);
    column->addWidget(chipScroll);

    m_content = new QScrollArea(this);
    m_content->setObjectName(QStringLiteral("expressionContent"));
    m_content->setFrameShape(QFrame::NoFrame);
    m_content->setWidgetResizable(true);
    m_content->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(m_content, 1);
    // Runs last because select needs both m_chips and m_content. Since m_selected starts at -1,
    // position 0 passes the duplicate check and the first entry is built; with an empty list the
    // range check returns and the content area stays empty.
    select(0);
}

QString DailyExpressionPage::title()
{
    return QStringLiteral("日常表达");
}

void DailyExpressionPage::select(int position)
{
    // Choosing the entry already shown rebuilds nothing, and a position outside the list is
    // ignored, so the current view stays as it is.
    if (position == m_selected || position < 0 || position >= dailyExpressions().size())
        return;
    m_selected = position;
    for (int i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setSelected(i == position);
    // takeWidget gives the old content back to the page, and deleteLater removes it once control
    // returns to the event loop rather than in the middle of the current event.
    if (QWidget *old = m_content->takeWidget())
        old->deleteLater();
    // The new content is wrapped in MaxWidthContent with 16-pixel sides, 4 on top and 24 at the
    // bottom, and the scroll area takes ownership of it.
    m_content->setWidget(new MaxWidthContent(buildContent(position), QMargins(16, 4, 16, 24)));
}

QWidget *DailyExpressionPage::buildContent(int position)
{
    const DailyExpressionEntry &entry = dailyExpressions()[position];
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("expressionEntry"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto *header = new TintBox(content);
    header->setObjectName(QStringLiteral("phraseHeader"));
    // The band is computed with the same opacity that the intro text below uses, so the two are
    // tied to one constant.
    const FillColors::Gradient band = FillColors::brandBand(kIntroOpacity);
    header->setGradient(band.from, band.to);
    header->setRadius(16);
    auto *headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(20, 18, 20, 18);
    headerColumn->setSpacing(6);
    headerColumn->addWidget(new IconGlyph(QStringLiteral("translate"), SchemeColors::fixed(Qt::white), 28, header));
    auto *phrase = new SchemeLabel(entry.phrase, 30, QFont::Bold, header);
    phrase->setObjectName(QStringLiteral("phraseTitle"));
    phrase->setColor(Qt::white);
    headerColumn->addWidget(phrase);
    auto *intro = new SchemeLabel(entry.intro, 14, QFont::Normal, header);
    intro->setObjectName(QStringLiteral("phraseIntro"));
    intro->setColor(AppColors::withOpacity(Qt::white, kIntroOpacity));
    headerColumn->addWidget(intro);
    column->addWidget(header);

    for (const ExpressionGroup &group : entry.groups)
        column->addWidget(buildGroup(group, content));
    column->addStretch(1);
    return content;
}

QWidget *DailyExpressionPage::buildGroup(const ExpressionGroup &group, QWidget *parent)
{
    auto *card = new TintBox(parent);
    card->setObjectName(QStringLiteral("expressionGroup"));
    card->setFill(SchemeColors::cardFill());
    // The border is outlineVariant at 80/255, about 31 percent opacity, worked out from whichever
    // scheme the lambda is given.
    card->setBorder(
        [](const ColorScheme &scheme) { return AppColors::withOpacity(scheme.outlineVariant, 80 / 255.0); });
    card->setRadius(14);
    auto *column = new QVBoxLayout(card);
    // The 1-pixel side and top margins keep the header strip inside the card's border; the strip's
    // radius of 13, one less than the card's 14, lets its corners nest inside that inset.
    column->setContentsMargins(1, 1, 1, 8);
    column->setSpacing(0);

    auto *strip = new TintBox(card);
    strip->setObjectName(QStringLiteral("groupHeader"));
    // A faint fill with an alpha of 15 out of 255, set as a fixed colour rather than one taken
    // from the scheme.
    strip->setFill(QColor(0x63, 0x66, 0xF1, 15));
    strip->setRadius(13);
    // Only the top corners are rounded, so the strip's bottom edge meets the rows squarely.
    strip->setTopCornersOnly(true);
    auto *stripRow = new QHBoxLayout(strip);
    stripRow->setContentsMargins(14, 10, 14, 10);
    stripRow->setSpacing(10);
    auto *bar = new TintBox(strip);
    bar->setFill(AccentColors::indigo);
    bar->setRadius(2);
    bar->setFixedSize(4, 18);
    stripRow->addWidget(bar, 0, Qt::AlignVCenter);
    auto *label = new SchemeLabel(group.label, 15, QFont::Bold, strip);
    label->setObjectName(QStringLiteral("groupLabel"));
    label->setColor(SchemeColors::readableAccent(AccentColors::indigo, 0.12));
    stripRow->addWidget(label, 1);
    column->addWidget(strip);

    for (int i = 0; i < group.items.size(); ++i) {
        // A divider goes before every item except the first, so a group of n items gets n − 1
        // dividers.
        if (i > 0) {
            auto *divider = new Divider(Qt::Horizontal, card);
            divider->setObjectName(QStringLiteral("expressionDivider"));
            auto *indent = new QHBoxLayout;
            // The 44-pixel left indent is the row's 14-pixel margin plus the number's 20-pixel
            // width plus the 10-pixel spacing, so each divider starts under the text column rather
            // than under the numbers.
            indent->setContentsMargins(44, 0, 14, 0);
            indent->addWidget(divider);
            column->addLayout(indent);
        }
        const Expression &expression = group.items[i];
        auto *row = new QHBoxLayout;
        row->setContentsMargins(14, 10, 14, 10);
        row->setSpacing(10);
        auto *number = new SchemeLabel(QString::number(i + 1) + QLatin1Char('.'), 14, QFont::Medium, card);
        number->setObjectName(QStringLiteral("expressionNumber"));
        number->setColor(SchemeColors::onSurfaceVariant());
        number->setWordWrap(false);
        // A fixed width keeps the text column in the same place for "1." and for wider numbers
        // such as "10.", so the rows stay aligned.
        number->setFixedWidth(20);
        row->addWidget(number, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(3);
        auto *text = new SchemeLabel(expression.text, 15, QFont::DemiBold, card);
        text->setObjectName(QStringLiteral("expressionText"));
        texts->addWidget(text);
        auto *note = new SchemeLabel(expression.note, 12, QFont::Normal, card);
        note->setObjectName(QStringLiteral("expressionNote"));
        note->setColor(SchemeColors::onSurfaceVariant());
        texts->addWidget(note);
        row->addLayout(texts, 1);
        column->addLayout(row);
    }
    return card;
}
