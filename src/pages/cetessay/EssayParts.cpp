/*
 * Builds the pieces of the essay page: an essay card that opens and closes when its header is
 * tapped, a linking-phrase card, a high-score word card and a section heading. All three cards
 * paint the same rounded, outlined background through paintCard. Their buttons never act on their
 * own; they emit signals carrying the text to speak, the title to bookmark or a bare copy request,
 * and the page acts on them. EssayCard keeps an expanded and a bookmarked flag, and restyle
 * redraws every icon, tooltip and colour that depends on them; it runs after construction, after
 * each state change and on a palette change. PhraseCard and VocabCard hold no state and take their
 * colours once, when they are built.
 */
#include "pages/cetessay/EssayParts.h"

#include "models/CetEssayData.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "widgets/Labels.h"
#include "widgets/MaterialIcons.h"
#include "widgets/SelectableText.h"
#include "widgets/TagChip.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace {

// Corner radius shared by every card painted through paintCard.
constexpr qreal kPartRadius = 14;

// Paints the background on the widget's own rect and is called from each card's paintEvent. The
// scheme is looked up at paint time, so a theme change shows up on the next repaint without any
// rebuilding.
void paintCard(QWidget *widget)
{
    const ColorScheme &scheme = AppTheme::schemeFor(widget);
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(scheme.outlineVariant, 1));
    painter.setBrush(scheme.surfaceContainerLow);
    // Insetting the rect by half a pixel puts the 1 px pen on pixel centres, so the outline is not
    // cut off at the widget's edges.
    painter.drawRoundedRect(QRectF(widget->rect()).adjusted(0.5, 0.5, -0.5, -0.5), kPartRadius, kPartRadius);
}

// Makes the flat, auto-raised icon buttons the cards use; the caller sets the icon afterwards
// because its colour depends on the theme or on state.
QToolButton *essayIconButton(const QString &name, const QString &tip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setIconSize(QSize(22, 22));
    button->setToolTip(tip);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The header of an essay card takes the taps that open and close it.
class TapArea : public QWidget
{
public:
    TapArea(std::function<void()> onTap, QWidget *parent)
        : QWidget(parent)
        , m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Only a left-button release that ends inside the area counts, so a press dragged off the
        // header and released elsewhere does not toggle the card.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

} // namespace

// Builds the header row (badge, bookmark mark, title, category, chevron) and a hidden body
// (bookmark and speaker buttons, English block, Chinese block, copy button); icons and
// state-dependent colours are left to the restyle call at the end.
EssayCard::EssayCard(const EssayArticle &essay, QWidget *parent)
    : QWidget(parent)
    , m_essay(essay)
{
    setObjectName(QStringLiteral("essayCard"));
    // The English and Chinese block colours below are fixed from this scheme once; restyle never
    // touches those blocks, so they keep these colours after a palette change.
    const ColorScheme &scheme = AppTheme::schemeFor(parent ? parent : this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The lambda reads m_expanded at tap time, so each tap flips whatever state the card is in at
    // that moment.
    m_header = new TapArea([this] { setExpanded(!m_expanded); }, this);
    m_header->setObjectName(QStringLiteral("essayHeader"));
    auto *headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(14, 12, 14, 12);
    headerRow->setSpacing(12);
    m_badge = new QLabel(m_header);
    m_badge->setObjectName(QStringLiteral("essayBadge"));
    m_badge->setFixedSize(40, 40);
    m_badge->setAlignment(Qt::AlignCenter);
    headerRow->addWidget(m_badge);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(4);
    m_titleMark = new QLabel(m_header);
    m_titleMark->setObjectName(QStringLiteral("essayTitleMark"));
    titleRow->addWidget(m_titleMark);
    m_title = createPlainTextLabel(essay.title, m_header);
    m_title->setObjectName(QStringLiteral("essayTitle"));
    QFont semi = m_title->font();
    semi.setWeight(QFont::DemiBold);
    m_title->setFont(semi);
    titleRow->addWidget(m_title, 1);
    texts->addLayout(titleRow);
    m_category = createPlainTextLabel(essay.category, m_header);
    m_category->setObjectName(QStringLiteral("essayCategory"));
    texts->addWidget(m_category);
    headerRow->addLayout(texts, 1);
    m_chevron = new QLabel(m_header);
    headerRow->addWidget(m_chevron);
    column->addWidget(m_header);

    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("essayBody"));
    auto *body = new QVBoxLayout(m_body);
    body->setContentsMargins(16, 0, 16, 12);
    body->setSpacing(10);
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    // restyle replaces this tooltip straight away with the one that matches the bookmark state.
    m_bookmark = essayIconButton(QStringLiteral("bookmarkButton"), QStringLiteral("收藏"), m_body);
    // Emits only the title and leaves m_bookmarked alone; the icon changes only when the page
    // calls setBookmarked.
    connect(m_bookmark, &QToolButton::clicked, this, [this] { emit bookmarkToggled(m_essay.title); });
    actions->addWidget(m_bookmark);
    m_speak = essayIconButton(QStringLiteral("speakButton"), QStringLiteral("朗读英文"), m_body);
    // Speaks the English text of the copy held in m_essay, taken at construction.
    connect(m_speak, &QToolButton::clicked, this, [this] { emit speakRequested(m_essay.english); });
    actions->addWidget(m_speak);
    body->addLayout(actions);

    const TagColors blue = AppColors::tag(scheme, AccentColors::blue);
    auto *englishBlock = new QFrame(m_body);
    englishBlock->setObjectName(QStringLiteral("essayEnglishBlock"));
    englishBlock->setStyleSheet(
        QStringLiteral("#essayEnglishBlock { background: %1; border-radius: 12px; }").arg(blue.background.name()));
    auto *englishColumn = new QVBoxLayout(englishBlock);
    englishColumn->setContentsMargins(14, 12, 14, 12);
    m_english = new SelectableText(essay.english, 165, englishBlock);
    m_english->setObjectName(QStringLiteral("essayEnglish"));
    m_english->setTextColor(blue.text);
    englishColumn->addWidget(m_english);
    body->addWidget(englishBlock);

    auto *chineseBlock = new QFrame(m_body);
    chineseBlock->setObjectName(QStringLiteral("essayChineseBlock"));
    chineseBlock->setStyleSheet(QStringLiteral("#essayChineseBlock { border: 1px solid %1; border-radius: 12px; }")
                                    .arg(scheme.outlineVariant.name()));
    auto *chineseColumn = new QVBoxLayout(chineseBlock);
    chineseColumn->setContentsMargins(14, 12, 14, 12);
    m_chinese = new SelectableText(essay.chinese, 165, chineseBlock);
    m_chinese->setObjectName(QStringLiteral("essayChinese"));
    m_chinese->setTextColor(scheme.onSurface);
    chineseColumn->addWidget(m_chinese);
    body->addWidget(chineseBlock);

    auto *copyRow = new QHBoxLayout;
    copyRow->addStretch(1);
    m_copy = new QPushButton(QStringLiteral("复制英文"), m_body);
    m_copy->setObjectName(QStringLiteral("copyEnglishButton"));
    m_copy->setFlat(true);
    // Forwards the click with no arguments, so the page decides what goes to the clipboard.
    connect(m_copy, &QPushButton::clicked, this, &EssayCard::copyRequested);
    copyRow->addWidget(m_copy);
    body->addLayout(copyRow);
    // The body starts hidden to match m_expanded being false; setExpanded is what shows it.
    m_body->hide();
    column->addWidget(m_body);
    // Required here: until restyle runs, the badge, chevron and buttons have no icons.
    restyle();
}

void EssayCard::setExpanded(bool expanded)
{
    // Returning early on an unchanged value skips a needless restyle.
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    m_body->setVisible(expanded);
    restyle();
}

void EssayCard::setBookmarked(bool bookmarked)
{
    // As in setExpanded, repeating the current value does nothing.
    if (bookmarked == m_bookmarked)
        return;
    m_bookmarked = bookmarked;
    restyle();
}

void EssayCard::paintEvent(QPaintEvent *)
{
    paintCard(this);
}

void EssayCard::changeEvent(QEvent *event)
{
    // The base handler runs first, so the new palette is in place before restyle reads the scheme.
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        restyle();
}

// Derives every state-dependent look from m_bookmarked, m_expanded and the current scheme.
// Bookmarked: an amber tint behind a bookmark badge, the title mark shown, a filled amber bookmark
// button with the tooltip 取消收藏. Not bookmarked: the brand tint, an article badge, bookmark_border
// and 收藏. The chevron points up while the card is open.
void EssayCard::restyle()
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    const QColor accent = AppTheme::brand();
    const QColor tint = m_bookmarked ? AccentColors::amber : accent;
    m_badge->setStyleSheet(QStringLiteral("#essayBadge { background: %1; border-radius: 10px; }")
                               .arg(AppColors::tag(scheme, tint).background.name()));
    m_badge->setPixmap(MaterialIcons::pixmap(m_bookmarked ? QStringLiteral("bookmark") : QStringLiteral("article"),
                                             AppColors::tag(scheme, tint).text, 22));
    // This pixmap is always the amber bookmark; only its visibility follows the state.
    m_titleMark->setPixmap(MaterialIcons::pixmap(QStringLiteral("bookmark"), AccentColors::amber, 16));
    m_titleMark->setVisible(m_bookmarked);
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(scheme.onSurface.name()));
    m_category->setStyleSheet(QStringLiteral("color: %1;").arg(scheme.onSurfaceVariant.name()));
    m_chevron->setPixmap(MaterialIcons::pixmap(
        m_expanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more"), scheme.onSurfaceVariant, 22));
    m_bookmark->setIcon(
        MaterialIcons::icon(m_bookmarked ? QStringLiteral("bookmark") : QStringLiteral("bookmark_border"),
                            m_bookmarked ? AccentColors::amber : scheme.onSurfaceVariant));
    m_bookmark->setToolTip(m_bookmarked ? QStringLiteral("取消收藏") : QStringLiteral("收藏"));
    m_speak->setIcon(MaterialIcons::icon(QStringLiteral("volume_up"), accent));
    m_copy->setIcon(MaterialIcons::icon(QStringLiteral("content_copy"), scheme.primary));
    // Repaints so the background drawn by paintCard matches the current scheme.
    update();
}

// Has no state and no restyle, so its colours are fixed when it is built.
PhraseCard::PhraseCard(const TransitionWord &phrase, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("phraseCard"));
    const ColorScheme &scheme = AppTheme::schemeFor(parent ? parent : this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 8, 10);
    row->setSpacing(8);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *text = new SelectableText(phrase.phrase, 100, this);
    text->setObjectName(QStringLiteral("phraseText"));
    text->setTextColor(AppTheme::brand());
    QFont semi = text->font();
    semi.setWeight(QFont::DemiBold);
    text->setFont(semi);
    texts->addWidget(text);
    auto *meaning = createPlainTextLabel(phrase.meaning, this);
    meaning->setObjectName(QStringLiteral("phraseMeaning"));
    meaning->setStyleSheet(QStringLiteral("color: %1;").arg(scheme.onSurfaceVariant.name()));
    texts->addWidget(meaning);
    row->addLayout(texts, 1);
    auto *speak = essayIconButton(QStringLiteral("speakButton"), QStringLiteral("朗读"), this);
    speak->setIcon(MaterialIcons::icon(QStringLiteral("volume_up"), AppTheme::brand()));
    // The speaker sends CetEssayData::spokenPart of the phrase rather than the whole text on
    // display; it is computed once and captured by value.
    const QString spoken = CetEssayData::spokenPart(phrase.phrase);
    connect(speak, &QToolButton::clicked, this, [this, spoken] { emit speakRequested(spoken); });
    row->addWidget(speak, 0, Qt::AlignVCenter);
}

void PhraseCard::paintEvent(QPaintEvent *)
{
    paintCard(this);
}

// Shows the word and its meaning chip in a top row with a speaker, then the replaces chip, then
// the example in a tinted block.
VocabCard::VocabCard(const HighScoreWord &word, QWidget *parent)
    : QWidget(parent)
    , m_word(word)
{
    setObjectName(QStringLiteral("vocabCard"));
    const ColorScheme &scheme = AppTheme::schemeFor(parent ? parent : this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 10, 14);
    column->setSpacing(8);
    auto *top = new QHBoxLayout;
    top->setSpacing(10);
    auto *text = createPlainTextLabel(word.word, this);
    text->setObjectName(QStringLiteral("vocabWord"));
    // The word stays on one line next to its meaning chip, with the stretch after them taking the
    // spare width.
    text->setWordWrap(false);
    QFont bold = text->font();
    // Scales the inherited size up by 15%, for example 10 pt becomes 11.5 pt.
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    bold.setBold(true);
    text->setFont(bold);
    text->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::brand().name()));
    top->addWidget(text);
    auto *meaning = new TagChip(word.meaning, AccentColors::green, this);
    meaning->setObjectName(QStringLiteral("vocabMeaning"));
    top->addWidget(meaning);
    top->addStretch(1);
    auto *speak = essayIconButton(QStringLiteral("speakButton"), QStringLiteral("朗读"), this);
    speak->setIcon(MaterialIcons::icon(QStringLiteral("volume_up"), AppTheme::brand()));
    // Reads m_word at click time, so it speaks the copy stored in the card.
    connect(speak, &QToolButton::clicked, this, [this] { emit speakRequested(m_word.word); });
    top->addWidget(speak);
    column->addLayout(top);
    // The chip text comes from CetEssayData::replacesLabel applied to word.replaces.
    auto *replaces = new TagChip(CetEssayData::replacesLabel(word.replaces), AccentColors::red, this);
    replaces->setObjectName(QStringLiteral("vocabReplaces"));
    column->addWidget(replaces, 0, Qt::AlignLeft);
    auto *exampleBlock = new QFrame(this);
    exampleBlock->setObjectName(QStringLiteral("vocabExampleBlock"));
    exampleBlock->setStyleSheet(QStringLiteral("#vocabExampleBlock { background: %1; border-radius: 10px; }")
                                    .arg(AppColors::blockSurface(scheme).name()));
    auto *exampleColumn = new QVBoxLayout(exampleBlock);
    exampleColumn->setContentsMargins(12, 8, 12, 8);
    auto *example = new SelectableText(word.example, 120, exampleBlock);
    example->setObjectName(QStringLiteral("vocabExample"));
    example->setTextColor(scheme.onSurfaceVariant);
    exampleColumn->addWidget(example);
    column->addWidget(exampleBlock);
}

void VocabCard::paintEvent(QPaintEvent *)
{
    paintCard(this);
}

// Returns a new heading widget owned by parent; its colours are taken from the parent's scheme
// once, when it is built.
QWidget *createSectionHeader(const QString &section, QWidget *parent)
{
    const ColorScheme &scheme = AppTheme::schemeFor(parent);
    auto *header = new QWidget(parent);
    header->setObjectName(QStringLiteral("sectionHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(4, 14, 4, 4);
    row->setSpacing(10);
    auto *icon = new QLabel(header);
    icon->setObjectName(QStringLiteral("sectionIcon"));
    icon->setFixedSize(30, 30);
    icon->setAlignment(Qt::AlignCenter);
    icon->setStyleSheet(QStringLiteral("#sectionIcon { background: %1; border-radius: 8px; }")
                            .arg(AppColors::tag(scheme, AppTheme::brand()).background.name()));
    icon->setPixmap(MaterialIcons::pixmap(QStringLiteral("link"), AppTheme::brand(), 18));
    row->addWidget(icon);
    auto *name = new QLabel(section, header);
    name->setObjectName(QStringLiteral("sectionName"));
    QFont bold = name->font();
    // Scales the inherited size up by 10%, for example 10 pt becomes 11 pt.
    bold.setPointSizeF(bold.pointSizeF() * 1.1);
    bold.setBold(true);
    name->setFont(bold);
    row->addWidget(name, 1);
    return header;
}
