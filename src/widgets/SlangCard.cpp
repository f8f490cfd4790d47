/*
 * Builds one slang entry as a card: a gradient header band from cardLabel, then a body column with
 * the phrase and up to four explanation blocks. Each block comes from the shared block() helper
 * together with a style function. A style function returns a BlockStyle for a given scheme.
 * BlockBox calls it on every paint, and the SchemeColor wrappers call it for the label, text and
 * badge colours, so a theme change recolours the card without rebuilding it. The block builders
 * return null for empty text, the constructor skips nulls, and the remaining blocks keep the order
 * meaning, context, culture, character.
 */
#include "widgets/SlangCard.h"

#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "theme/ColorScheme.h"
#include "theme/FillColors.h"
#include "widgets/LessonKit.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// The episode title on the header band: white, a little see-through.
constexpr double kEpisodeTitleOpacity = 0.92;

// Every style function branches on this one test to pick its light or dark colours.
bool isDark(const ColorScheme &scheme)
{
    return scheme.brightness == Brightness::Dark;
}

// A block's paint in one theme: a left-to-right fill (from == to for a plain
// one), an optional border and the colours of its label and text.
struct BlockStyle
{
    // from and to are the gradient's stops, painted by BlockBox from the box's top-left corner to
    // its bottom-right corner.
    QColor from;
    QColor to;
    QColor border; // invalid: none
    QColor label;
    QColor text;
    QColor badge; // invalid: the icon stands without a badge
};

using StyleFor = BlockStyle (*)(const ColorScheme &);

// Both stops are the same colour, so the fill is plain. With no badge colour, block() draws the
// icon bare in the label colour.
BlockStyle meaningStyle(const ColorScheme &scheme)
{
    if (isDark(scheme))
        return {QColor(0x17, 0x25, 0x4A), QColor(0x17, 0x25, 0x4A), QColor(0x3B, 0x82, 0xF6, 0x99),
                QColor(0x93, 0xC5, 0xFD), QColor(0xDB, 0xEA, 0xFE), {}};
    return {QColor(0xEF, 0xF6, 0xFF), QColor(0xEF, 0xF6, 0xFF), QColor(0x93, 0xC5, 0xFD),
            QColor(0x1D, 0x4E, 0xD8), QColor(0x1E, 0x40, 0xAF), {}};
}

// Taken from the scheme itself, with no border; only the badge colour differs by theme.
BlockStyle contextStyle(const ColorScheme &scheme)
{
    return {scheme.surfaceContainerHighest,
            scheme.surfaceContainerHighest,
            {},
            scheme.onSurfaceVariant,
            scheme.onSurface,
            isDark(scheme) ? QColor(0x8B, 0x5C, 0xF6) : QColor(0x63, 0x66, 0xF1)};
}

// Two different stops give a graded fill, and the border colour carries an alpha channel.
BlockStyle cultureStyle(const ColorScheme &scheme)
{
    if (isDark(scheme))
        return {QColor(0x3D, 0x2C, 0x0E), QColor(0x4A, 0x2F, 0x0A), QColor(0xF5, 0x9E, 0x0B, 0x88),
                QColor(0xFC, 0xD3, 0x4D), QColor(0xFE, 0xF3, 0xC7), QColor(0xD9, 0x77, 0x06)};
    return {QColor(0xFF, 0xFB, 0xEB), QColor(0xFE, 0xF3, 0xC7), QColor(0xF5, 0x9E, 0x0B, 0x99),
            QColor(0x92, 0x40, 0x0E), QColor(0x78, 0x35, 0x0F), QColor(0xF5, 0x9E, 0x0B)};
}

// In both themes this style has a badge, a border and two different fill stops.
BlockStyle characterStyle(const ColorScheme &scheme)
{
    if (isDark(scheme))
        return {QColor(0x0C, 0x2A, 0x43), QColor(0x13, 0x22, 0x4A), QColor(0x38, 0xBD, 0xF8, 0x88),
                QColor(0x7D, 0xD3, 0xFC), QColor(0xE0, 0xF2, 0xFE), QColor(0x02, 0x84, 0xC7)};
    return {QColor(0xF0, 0xF9, 0xFF), QColor(0xE0, 0xE7, 0xFF), QColor(0x60, 0xA5, 0xFA, 0x99),
            QColor(0x1E, 0x3A, 0x8A), QColor(0x1E, 0x3A, 0x8A), QColor(0x3B, 0x82, 0xF6)};
}

// The rounded box of one explanation block, painted from its style in the
// current theme.
class BlockBox : public QWidget
{
public:
    // Only the function pointer is stored, so the colours are looked up afresh on every paint
    // instead of being fixed at build time.
    BlockBox(StyleFor style, QWidget *parent)
        : QWidget(parent)
        , m_style(style)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const BlockStyle style = m_style(AppTheme::schemeFor(this));
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset places the 1-pixel border on pixel centres inside the widget's
        // rectangle.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        path.addRoundedRect(box, 12, 12);
        QLinearGradient fill(box.topLeft(), box.bottomRight());
        fill.setColorAt(0, style.from);
        fill.setColorAt(1, style.to);
        painter.fillPath(path, fill);
        if (style.border.isValid()) {
            painter.setPen(QPen(style.border, 1));
            painter.drawPath(path);
        }
    }
    void changeEvent(QEvent *event) override
    {
        QWidget::changeEvent(event);
        // A palette change triggers a repaint, so paintEvent reads the style again for the current
        // scheme.
        if (event->type() == QEvent::PaletteChange)
            update();
    }

private:
    StyleFor m_style;
};

// A one-line label that cuts its text with an ellipsis to the width it has;
// the whole text stays in the tool tip.
class ElidedLabel : public QLabel
{
public:
    // m_full keeps the whole text, because the shown text is replaced by its elided form on every
    // resize.
    ElidedLabel(const QString &text, QWidget *parent)
        : QLabel(parent)
        , m_full(text)
    {
        setTextFormat(Qt::PlainText);
        setToolTip(text);
        setMinimumWidth(0);
        // An Ignored horizontal policy and a zero minimum width keep a long title from widening
        // the header; the layout gives the label whatever width is left.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        QLabel::setText(text);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        // The text is elided from the full string at each new width, so widening the label again
        // brings back the text that was cut.
        QLabel::setText(fontMetrics().elidedText(m_full, Qt::ElideRight, width()));
    }

private:
    QString m_full;
};

// One explanation block: icon (in a small badge where the style has one),
// then the label over the text.
QWidget *block(const QString &objectName, const QString &icon, const QString &label, const QString &text,
               StyleFor style, QWidget *parent)
{
    auto *box = new BlockBox(style, parent);
    box->setObjectName(objectName);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    // Given a pointer to a BlockStyle member, this returns a SchemeColor that reads that member
    // from style(scheme) each time it resolves. For example, color(&BlockStyle::text) follows the
    // text colour of whichever theme is active.
    const auto color = [style](auto member) {
        return SchemeColor([style, member](const ColorScheme &scheme) { return style(scheme).*member; });
    };
    // The badge-or-bare choice is made once, from the current theme. In every style shown, a badge
    // is either present in both themes or absent in both, so the choice stays right after a theme
    // switch.
    if (style(AppTheme::current()).badge.isValid()) {
        auto *badge = new TintBox(box);
        badge->setFixedSize(28, 28);
        badge->setRadius(8);
        badge->setFill(color(&BlockStyle::badge));
        auto *badgeLayout = new QHBoxLayout(badge);
        badgeLayout->setContentsMargins(5, 5, 5, 5);
        // An 18-pixel white icon inside a 28-pixel badge with 5-pixel margins fills the badge
        // exactly (5 + 18 + 5).
        badgeLayout->addWidget(new IconGlyph(icon, SchemeColors::fixed(Qt::white), 18, badge));
        row->addWidget(badge, 0, Qt::AlignTop);
    } else {
        row->addWidget(new IconGlyph(icon, color(&BlockStyle::label), 22, box), 0, Qt::AlignTop);
    }
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    auto *title = new SchemeLabel(label, 12, QFont::DemiBold, box);
    title->setObjectName(objectName + QStringLiteral("Label"));
    title->setColor(color(&BlockStyle::label));
    column->addWidget(title);
    auto *body = new SchemeLabel(text, 14, QFont::Normal, box);
    body->setObjectName(objectName + QStringLiteral("Text"));
    body->setColor(color(&BlockStyle::text));
    body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(body);
    // A stretch of 1 gives the label-and-text column all the width left after the icon.
    row->addLayout(column, 1);
    return box;
}

} // namespace

SlangCard::SlangCard(const Slang &slang, QWidget *parent, Header header)
    : Card(parent)
    , m_slang(slang)
    , m_header(header)
{
    setObjectName(QStringLiteral("slangCard"));
    auto *column = new QVBoxLayout(this);
    // Zero margins let the header band reach the card's edges; the body sets its own padding
    // below.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(cardLabel());

    auto *body = new QWidget(this);
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(16, 14, 16, 16);
    bodyColumn->setSpacing(10);
    bodyColumn->addWidget(phraseBlock());
    // The four builders run in this fixed order, and a null result (no text) is skipped, so the
    // remaining blocks close up.
    for (QWidget *part : {meaningBlock(), contextBlock(), cultureBlock(), characterBlock()}) {
        if (part)
            bodyColumn->addWidget(part);
    }
    column->addWidget(body);
}

QString SlangCard::badgeText(int season, int episode)
{
    // Rows of no episode (the handbook's) claim none.
    if (episode == 0)
        return QStringLiteral("S%1").arg(season, 2, 10, QLatin1Char('0'));
    // Each number is padded to at least two digits: season 1, episode 2 gives "S01 E02", while
    // season 123 prints in full as "S123". The two-argument form is used for episode 0.
    return QStringLiteral("S%1 E%2").arg(season, 2, 10, QLatin1Char('0')).arg(episode, 2, 10, QLatin1Char('0'));
}

QString SlangCard::headerTitle(const Slang &slang, Header header)
{
    // The show name is trimmed, so a name of only spaces counts as empty and the header falls back
    // to the episode title.
    const QString show = slang.showName.trimmed();
    if (header == Header::episode || show.isEmpty())
        return slang.episodeTitle;
    if (slang.episodeTitle.isEmpty())
        return show;
    // For example, with show "A" and episode title "B" this gives "A · B"; if the episode title is
    // empty, the header shows "A" alone.
    return show + QStringLiteral(" · ") + slang.episodeTitle;
}

QWidget *SlangCard::cardLabel()
{
    auto *band = new TintBox(this);
    band->setObjectName(QStringLiteral("slangHeader"));
    const FillColors::Gradient banner = FillColors::banner(kEpisodeTitleOpacity);
    band->setGradient(banner.from, banner.to);
    band->setRadius(Card::radius);
    // The band takes the card's radius on its top corners only, so it follows the card's rounded
    // top while its bottom edge stays square against the body.
    band->setTopCornersOnly(true);
    auto *row = new QHBoxLayout(band);
    row->setContentsMargins(14, 8, 14, 8);
    row->setSpacing(10);
    auto *badge = new QLabel(badgeText(m_slang.season, m_slang.episode), band);
    badge->setObjectName(QStringLiteral("slangBadge"));
    QFont badgeFont = badge->font();
    badgeFont.setPixelSize(12);
    badgeFont.setWeight(QFont::Bold);
    badge->setFont(badgeFont);
    const QColor chip = FillColors::bannerChip();
    // The chip colour's red, green, blue and alpha are written as 0–255 integers into the badge's
    // style sheet.
    badge->setStyleSheet(QStringLiteral("QLabel { color: white; background: rgba(%1, %2, %3, %4);"
                                        " border-radius: 8px; padding: 2px 8px; }")
                             .arg(chip.red())
                             .arg(chip.green())
                             .arg(chip.blue())
                             .arg(chip.alpha()));
    row->addWidget(badge, 0);
    const QString titleText = headerTitle(m_slang, m_header);
    if (!titleText.isEmpty()) {
        auto *title = new ElidedLabel(titleText, band);
        title->setObjectName(QStringLiteral("slangEpisodeTitle"));
        QFont titleFont = title->font();
        titleFont.setPixelSize(13);
        titleFont.setItalic(true);
        title->setFont(titleFont);
        title->setStyleSheet(
            QStringLiteral("QLabel { color: rgba(255, 255, 255, %1); }").arg(qRound(kEpisodeTitleOpacity * 255)));
        row->addWidget(title, 1);
    } else {
        // When there is no title, a stretch takes its place, keeping the badge at the left of the
        // band.
        row->addStretch(1);
    }
    return band;
}

QWidget *SlangCard::phraseBlock()
{
    auto *phrase = new SchemeLabel(m_slang.phrase, 22, QFont::Bold, this);
    phrase->setObjectName(QStringLiteral("slangPhrase"));
    phrase->setColor(SchemeColors::onSurface());
    phrase->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return phrase;
}

QWidget *SlangCard::meaningBlock()
{
    if (m_slang.meaning.isEmpty())
        return nullptr;
    return block(QStringLiteral("meaningBlock"), QStringLiteral("language"), QStringLiteral("中文释义"),
                 m_slang.meaning, &meaningStyle, this);
}

QWidget *SlangCard::contextBlock()
{
    // The block is shown if either the example or the scene has text; its body is
    // contextForDisplay, not the parts themselves.
    const Slang::ContextParts parts = m_slang.contextParts();
    if (parts.example.isEmpty() && parts.scene.isEmpty())
        return nullptr;
    // An example written for the collection is an example, not a line of
    // the show: it is labelled so, with its situation under it.
    const QString label = parts.example.isEmpty() ? QStringLiteral("剧中场景") : QStringLiteral("例句");
    return block(QStringLiteral("contextBlock"), QStringLiteral("tv"), label, m_slang.contextForDisplay(),
                 &contextStyle, this);
}

QWidget *SlangCard::cultureBlock()
{
    // value_or treats a missing note the same as an empty one, so the dereference on the next line
    // runs only when a non-empty value is present.
    if (m_slang.cultureNote.value_or(QString()).isEmpty())
        return nullptr;
    return block(QStringLiteral("cultureBlock"), QStringLiteral("lightbulb_outline"), QStringLiteral("文化背景"),
                 *m_slang.cultureNote, &cultureStyle, this);
}

QWidget *SlangCard::characterBlock()
{
    // As in cultureBlock: an absent or empty character introduction produces no block.
    if (m_slang.characterIntro.value_or(QString()).isEmpty())
        return nullptr;
    return block(QStringLiteral("characterBlock"), QStringLiteral("person_outline"), QStringLiteral("角色介绍"),
                 *m_slang.characterIntro, &characterStyle, this);
}
