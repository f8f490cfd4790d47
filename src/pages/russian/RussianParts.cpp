/*
 * Builds the Russian page's pieces: scheme-dependent colours, the alphabet grid's letter tile, a
 * round speaker button, an outlined card, and two panels filled with the brand gradient, the tab
 * header and the letter detail card. The gradient panels are filled with white labels from
 * russianWhiteLabel, their quieter text in kDim or kFaint, and the band is made from kFaint's
 * alpha. LetterTile paints itself from the scheme and reports its grid position through clicked on
 * a left click or activation key; setSelected repaints only when the state changes.
 */
#include "pages/russian/RussianParts.h"

#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "theme/FillColors.h"
#include "widgets/FocusMarks.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// The quieter white texts on the brand band; the band is deepened for the faintest.
const QColor kDim(255, 255, 255, 220);
const QColor kFaint(255, 255, 255, 205);

void paintBrandBand(TintBox *box)
{
    // The band gets the faintest text's alpha, 205/255 or about 0.80, so brandBand can set its
    // depth for that text.
    const FillColors::Gradient band = FillColors::brandBand(kFaint.alphaF());
    // The box then paints this gradient from its first to its second colour.
    box->setGradient(band.from, band.to);
}

SchemeLabel *russianWhiteLabel(const QString &text, int pixelSize, QFont::Weight weight, const QColor &color,
                               QWidget *parent)
{
    // The colour is set explicitly because these labels sit on the gradient, not on the page's
    // surface.
    auto *label = new SchemeLabel(text, pixelSize, weight, parent);
    label->setColor(color);
    return label;
}

QWidget *detailRow(const QString &label, const QString &value, const QString &objectName, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    auto *name = russianWhiteLabel(label, 13, QFont::Normal, kFaint, row);
    // A fixed 44-pixel, unwrapped name column lines up the values of every row in the panel.
    name->setFixedWidth(44);
    name->setWordWrap(false);
    // Top alignment keeps the name level with the first line when the value wraps.
    line->addWidget(name, 0, Qt::AlignTop);
    auto *shown = russianWhiteLabel(value, 15, QFont::Medium, Qt::white, row);
    shown->setObjectName(objectName);
    // Stretch 1 gives the value all the width left after the name.
    line->addWidget(shown, 1);
    return row;
}

} // namespace

QColor RussianColors::background(const ColorScheme &scheme)
{
    // A dark theme uses fixed near-black colours instead of the scheme's surface; a light one
    // keeps the surface.
    return scheme.isDark() ? QColor(0xFF121212) : scheme.surface;
}

QColor RussianColors::card(const ColorScheme &scheme)
{
    return scheme.isDark() ? QColor(0xFF1E1E1E) : QColor(Qt::white);
}

QColor RussianColors::tile(const ColorScheme &scheme)
{
    return scheme.isDark() ? QColor(0xFF2A2A2A) : QColor(Qt::white);
}

QColor RussianColors::text(const ColorScheme &scheme)
{
    return scheme.isDark() ? QColor(Qt::white) : scheme.onSurface;
}

LetterTile::LetterTile(const RussianLetter &letter, int position, QWidget *parent)
    : QWidget(parent)
    , m_letter(letter)
    , m_position(position)
{
    setObjectName(QStringLiteral("letterTile"));
    // The fixed policy holds the tile at its 58×66 size hint inside the grid.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // The accessible name is the capital followed by the small letter.
    setAccessibleName(letter.upper + letter.lower);
}

void LetterTile::setSelected(bool selected)
{
    // An unchanged state returns early, so no repaint is queued.
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

void LetterTile::paintEvent(QPaintEvent *)
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The border is 2 pixels when selected and 1 otherwise; the box is inset by half of it so the
    // centred stroke stays inside the widget.
    const qreal border = m_selected ? 2 : 1;
    const QRectF box = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    // Border and fill share this one colour when selected, worked out from indigo for the kDim
    // small letter drawn on it.
    const QColor selected = FillColors::behind(AccentColors::indigo, kDim);
    painter.setPen(QPen(m_selected ? selected : scheme.outlineVariant, border));
    painter.setBrush(m_selected ? selected : RussianColors::tile(scheme));
    painter.drawRoundedRect(box, 12, 12);
    // The dashed focus ring sits 4 pixels inside the tile and turns white on the selected fill so
    // it stays visible.
    if (FocusMarks::shows(this)) {
        painter.setPen(QPen(m_selected ? QColor(Qt::white) : AppTheme::focusRing(scheme), 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(4, 4, -4, -4), 8, 8);
    }
    QFont upperFont = font();
    upperFont.setPixelSize(24);
    upperFont.setWeight(QFont::Bold);
    painter.setFont(upperFont);
    painter.setPen(m_selected ? QColor(Qt::white) : RussianColors::text(scheme));
    // The capital takes the top 55 % of the box, 6 pixels down, and the small letter the next 40
    // %; with a 66-pixel tile and 1-pixel border the box is 65 high, the capital band 35.75 high
    // from 6.5, and the small letter starts at 36.25.
    painter.drawText(QRectF(box.left(), box.top() + 6, box.width(), box.height() * 0.55), Qt::AlignCenter,
                     m_letter.upper);
    QFont lowerFont = font();
    lowerFont.setPixelSize(14);
    painter.setFont(lowerFont);
    painter.setPen(m_selected ? kDim : scheme.onSurfaceVariant);
    painter.drawText(QRectF(box.left(), box.top() + box.height() * 0.55, box.width(), box.height() * 0.4),
                     Qt::AlignHCenter | Qt::AlignTop, m_letter.lower);
}

void LetterTile::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a left release inside the tile counts, so dragging off the tile before releasing
    // cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked(m_position);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void LetterTile::keyPressEvent(QKeyEvent *event)
{
    // Auto-repeat is ignored so a held key emits once; only Space and Return activate.
    if (!event->isAutoRepeat() && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return)) {
        emit clicked(m_position);
        return;
    }
    QWidget::keyPressEvent(event);
}

void LetterTile::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Painting reads the widget's font and the theme, so palette and font changes trigger a
    // repaint.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        update();
}

TintBox *RussianParts::speakerButton(const QString &objectName, bool onGradient, QWidget *parent)
{
    auto *button = new TintBox(parent);
    button->setObjectName(objectName);
    button->setClickable(true);
    button->setToolTip(QStringLiteral("听发音"));
    // A 40×40 box with radius 20 makes the button a full circle.
    button->setFixedSize(40, 40);
    button->setRadius(20);
    // On the gradient it is translucent white (alpha 56); elsewhere indigo at 12 % opacity, with
    // the glyph matching in white or indigo.
    button->setFill(onGradient ? QColor(255, 255, 255, 56) : AppColors::withOpacity(AccentColors::indigo, 0.12));
    auto *row = new QHBoxLayout(button);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new IconGlyph(QStringLiteral("volume_up"),
                                 SchemeColors::fixed(onGradient ? Qt::white : AccentColors::indigo), 22, button),
                   0, Qt::AlignCenter);
    return button;
}

TintBox *RussianParts::card(QWidget *parent)
{
    auto *box = new TintBox(parent);
    // The colour function itself is passed rather than a colour, so the fill is worked out from
    // the scheme.
    box->setFill(&RussianColors::card);
    box->setBorder(SchemeColors::outlineVariant());
    box->setRadius(14);
    return box;
}

QWidget *RussianParts::gradientHeader(const QString &emoji, const QString &title, const QString &subtitle,
                                      QWidget *parent)
{
    auto *header = new TintBox(parent);
    header->setObjectName(QStringLiteral("russianHeader"));
    // The header shares the brand band with the letter detail card.
    paintBrandBand(header);
    header->setRadius(16);
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(6);
    // The emoji is shown as a 36-pixel label above the white title and the dimmer subtitle.
    auto *icon = new SchemeLabel(emoji, 36, QFont::Normal, header);
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    auto *heading = russianWhiteLabel(title, 20, QFont::Bold, Qt::white, header);
    heading->setObjectName(QStringLiteral("headerTitle"));
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);
    auto *note = russianWhiteLabel(subtitle, 13, QFont::Normal, kDim, header);
    note->setObjectName(QStringLiteral("headerSubtitle"));
    note->setAlignment(Qt::AlignCenter);
    column->addWidget(note);
    return header;
}

// The card stacks, top to bottom, a row with both letter forms and a speaker, the letter's name, a
// translucent panel of detail rows, and a clickable play bar.
TintBox *RussianParts::letterDetailCard(const RussianLetter &letter, QWidget *parent)
{
    auto *card = new TintBox(parent);
    card->setObjectName(QStringLiteral("letterDetailCard"));
    paintBrandBand(card);
    card->setRadius(18);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(8);

    auto *top = new QHBoxLayout;
    top->setSpacing(16);
    top->addStretch(1);
    // Both forms are 54 pixels and unwrapped; the small letter is dimmer than the white capital.
    auto *upper = russianWhiteLabel(letter.upper, 54, QFont::Bold, Qt::white, card);
    upper->setObjectName(QStringLiteral("detailUpper"));
    upper->setWordWrap(false);
    top->addWidget(upper);
    auto *lower = russianWhiteLabel(letter.lower, 54, QFont::Bold, kDim, card);
    lower->setObjectName(QStringLiteral("detailLower"));
    lower->setWordWrap(false);
    top->addWidget(lower);
    top->addSpacing(8);
    // The speaker uses its on-gradient look, since this card is painted with the band.
    top->addWidget(speakerButton(QStringLiteral("detailSpeaker"), true, card), 0, Qt::AlignVCenter);
    top->addStretch(1);
    column->addLayout(top);

    auto *name = russianWhiteLabel(letter.name, 15, QFont::Normal, kDim, card);
    name->setObjectName(QStringLiteral("detailName"));
    name->setAlignment(Qt::AlignCenter);
    column->addWidget(name);

    auto *panel = new TintBox(card);
    // A translucent white fill (alpha 38) sets the detail rows apart from the band.
    panel->setFill(QColor(255, 255, 255, 38));
    panel->setRadius(12);
    auto *rows = new QVBoxLayout(panel);
    rows->setContentsMargins(14, 12, 14, 12);
    rows->setSpacing(8);
    rows->addWidget(detailRow(QStringLiteral("发音"), letter.sound, QStringLiteral("detailSound"), panel));
    rows->addWidget(detailRow(QStringLiteral("IPA"), letter.ipa, QStringLiteral("detailIpa"), panel));
    // A 1-pixel white line separates the sound rows from the example and meaning rows.
    auto *rule = new TintBox(panel);
    rule->setFill(QColor(255, 255, 255, 64));
    rule->setRadius(0);
    rule->setFixedHeight(1);
    rows->addWidget(rule);
    // The example word and its transliteration share one value, joined by an arrow.
    rows->addWidget(detailRow(QStringLiteral("例词"), letter.example + QStringLiteral("  →  ") + letter.exampleTranslit,
                              QStringLiteral("detailExample"), panel));
    rows->addWidget(detailRow(QStringLiteral("意思"), letter.meaning, QStringLiteral("detailMeaning"), panel));
    column->addWidget(panel);

    auto *bar = new TintBox(card);
    bar->setObjectName(QStringLiteral("detailPlayBar"));
    // The bar is clickable like the speaker button, and its play icon and text stay white.
    bar->setClickable(true);
    bar->setFill(QColor(255, 255, 255, 51));
    bar->setRadius(12);
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(12, 10, 12, 10);
    barRow->setSpacing(6);
    barRow->addStretch(1);
    barRow->addWidget(new IconGlyph(QStringLiteral("play_arrow"), SchemeColors::fixed(Qt::white), 22, bar));
    auto *barText = russianWhiteLabel(QStringLiteral("点击听发音"), 14, QFont::Medium, Qt::white, bar);
    barText->setWordWrap(false);
    barRow->addWidget(barText);
    barRow->addStretch(1);
    column->addWidget(bar);
    return card;
}
