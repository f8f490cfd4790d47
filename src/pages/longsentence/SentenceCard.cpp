/*
 * Builds the card for one saved long sentence and the flat tinted button used for its actions.
 * SentenceCard copies the LongSentence it is given and lays out the sentence, the translation and
 * a speaker button, then an optional source chip and a row of TintedTextButtons. Which buttons
 * appear depends on whether the sentence is mastered, and each click becomes a signal carrying the
 * stored copy. Both classes take their colours from AppTheme::schemeFor and recompute them in
 * restyle. Restyle runs once at the end of construction and again on each palette change, and
 * SentenceCard paints its own rounded background.
 */
#include "pages/longsentence/SentenceCard.h"

#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "widgets/Labels.h"
#include "widgets/MaterialIcons.h"
#include "widgets/TagChip.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Corner radius in pixels of the outline SentenceCard::paintEvent draws.
constexpr qreal kRadius = 14;

// Only the mouse can select the text, so the label never takes keyboard focus. The object name
// lets tests and style sheets find it.
QLabel *sentencePlainLabel(const QString &text, const QString &name, QWidget *parent)
{
    // Texts the learner typed: never read as markup.
    auto *label = createPlainTextLabel(text, parent);
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}
} // namespace

// restyle runs here so the icon and text colour are set before the button is first shown.
TintedTextButton::TintedTextButton(const QString &text, const QString &iconName, const QColor &color, QWidget *parent)
    : QPushButton(text, parent)
    , m_iconName(iconName)
    , m_color(color)
{
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setIconSize(QSize(18, 18));
    restyle();
}

// The icon is rendered in the current ink colour rather than kept as a name, so a new name needs a
// full restyle.
void TintedTextButton::setIconName(const QString &name)
{
    m_iconName = name;
    restyle();
}

// Re-tints on a theme change. m_restyling skips the palette change that setStyleSheet raises
// inside restyle, so this does not recurse.
void TintedTextButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && !m_restyling)
        restyle();
}

void TintedTextButton::restyle()
{
    // The parent's palette tells the theme: this button's own sheet changes its palette.
    const ColorScheme &scheme = AppTheme::schemeFor(parentWidget() ? parentWidget() : this);
    // In a dark scheme the ink is the tag foreground derived from m_color; otherwise m_color is
    // used as given. The hover fill is m_color at 12% opacity, written as #AARRGGBB because the
    // plain name would drop the alpha.
    const QColor ink = scheme.isDark() ? AppColors::tag(scheme, m_color).text : m_color;
    setIcon(MaterialIcons::icon(m_iconName, ink));
    const QString sheet = QStringLiteral("QPushButton { color: %1; padding: 6px 10px; }"
                                         " QPushButton:hover { background: %2; }")
                              .arg(ink.name(), AppColors::withOpacity(m_color, 0.12).name(QColor::HexArgb));
    // Setting the style sheet changes the palette, which would call this again.
    const QScopedValueRollback<bool> guard(m_restyling, true);
    // The rollback keeps m_restyling true for the whole setStyleSheet call and sets it back to
    // false when restyle returns.
    setStyleSheet(sheet);
}

// The card holds its own copy of the record, and every signal passes that copy, so later edits to
// the caller's object never reach it.
SentenceCard::SentenceCard(const LongSentence &sentence, QWidget *parent)
    : QWidget(parent)
    , m_sentence(sentence)
{
    setObjectName(QStringLiteral("sentenceCard"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(18, 16, 12, 8);
    column->setSpacing(10);

    // The text column gets stretch factor 1, which pushes the speaker to the right edge; the
    // speaker is top-aligned so it stays beside the first line.
    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    m_text = sentencePlainLabel(sentence.sentence, QStringLiteral("sentenceText"), this);
    QFont big = m_text->font();
    // The sentence is 15% larger and demibold: for example, a 10 pt base becomes 11.5 pt.
    big.setPointSizeF(big.pointSizeF() * 1.15);
    big.setWeight(QFont::DemiBold);
    m_text->setFont(big);
    texts->addWidget(m_text);
    // An empty translation still takes its line, so every card has the same rhythm.
    m_translation = sentencePlainLabel(sentence.translation, QStringLiteral("translationText"), this);
    // A minimum of one font height keeps an empty translation one line tall.
    m_translation->setMinimumHeight(m_translation->fontMetrics().height());
    texts->addWidget(m_translation);
    top->addLayout(texts, 1);

    m_speak = new QToolButton(this);
    m_speak->setObjectName(QStringLiteral("speakButton"));
    m_speak->setAutoRaise(true);
    m_speak->setIconSize(QSize(24, 24));
    m_speak->setToolTip(QStringLiteral("朗读"));
    m_speak->setCursor(Qt::PointingHandCursor);
    connect(m_speak, &QToolButton::clicked, this, [this] { emit speakRequested(m_sentence); });
    top->addWidget(m_speak, 0, Qt::AlignTop);
    column->addLayout(top);

    // The chip appears only when the record has a source. Its width is capped at 560 px so a long
    // source name cannot widen the card.
    if (sentence.source) {
        auto *tag = new TagChip(*sentence.source, AccentColors::blue, this);
        tag->setObjectName(QStringLiteral("sourceTag"));
        tag->setIconName(QStringLiteral("article"));
        tag->setMaximumWidth(560);
        column->addWidget(tag, 0, Qt::AlignLeft);
    }

    auto *actions = new QHBoxLayout;
    actions->setSpacing(4);
    // The leading stretch pushes the action buttons to the right.
    actions->addStretch(1);
    // Unmastered sentences get "记住", shown with a filled check once remembered, and "熟练". Mastered
    // ones get only "已熟练". "删除" is always last. Nothing in this class swaps the buttons after
    // construction.
    if (!sentence.isMastered) {
        auto *remember = new TintedTextButton(QStringLiteral("记住"),
                                              sentence.isRemembered ? QStringLiteral("check_circle")
                                                                    : QStringLiteral("check_circle_outline"),
                                              AccentColors::blue, this);
        remember->setObjectName(QStringLiteral("rememberButton"));
        connect(remember, &QPushButton::clicked, this, [this] { emit rememberRequested(m_sentence); });
        actions->addWidget(remember);
        auto *master = new TintedTextButton(QStringLiteral("熟练"), QStringLiteral("star_border"), AccentColors::green,
                                            this);
        master->setObjectName(QStringLiteral("masterButton"));
        connect(master, &QPushButton::clicked, this, [this] { emit masterRequested(m_sentence); });
        actions->addWidget(master);
    } else {
        auto *unmaster = new TintedTextButton(QStringLiteral("已熟练"), QStringLiteral("star"), AccentColors::green,
                                              this);
        unmaster->setObjectName(QStringLiteral("unmasterButton"));
        connect(unmaster, &QPushButton::clicked, this, [this] { emit unmasterRequested(m_sentence); });
        actions->addWidget(unmaster);
    }
    auto *remove = new TintedTextButton(QStringLiteral("删除"), QStringLiteral("delete_outline"), AccentColors::red,
                                        this);
    remove->setObjectName(QStringLiteral("deleteButton"));
    connect(remove, &QPushButton::clicked, this, [this] { emit deleteRequested(m_sentence); });
    actions->addWidget(remove);
    column->addLayout(actions);
    // Runs last because restyle dereferences m_text, m_translation and m_speak.
    restyle();
}

// The 1 px outline is inset by half a pixel so it falls on pixel centres: a 300×120 card draws
// from (0.5, 0.5) to (299.5, 119.5).
void SentenceCard::paintEvent(QPaintEvent *)
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(scheme.outlineVariant, 1));
    painter.setBrush(scheme.surfaceContainerLow);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
}

void SentenceCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        restyle();
}

// Text colours are set through per-label style sheets and the speaker icon is re-rendered in the
// brand colour. update then repaints the background with the new scheme.
void SentenceCard::restyle()
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    m_text->setStyleSheet(QStringLiteral("color: %1;").arg(scheme.onSurface.name()));
    m_translation->setStyleSheet(QStringLiteral("color: %1;").arg(scheme.onSurfaceVariant.name()));
    m_speak->setIcon(MaterialIcons::icon(QStringLiteral("volume_up"), AppTheme::brand()));
    update();
}
