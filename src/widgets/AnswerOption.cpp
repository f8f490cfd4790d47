/*
 * Builds and paints one answer button in one of two looks. The constructor lays out a word-wrapped
 * label whose margins leave room for a painted letter circle and mark icon (lettered), or centres
 * the text (centred). setMark and setSelected run restyle, which sets the label's text colour
 * through a stylesheet, and then repaint. paintEvent picks the box's fill and border, and for the
 * lettered look paintLetter draws the letter circle and mark over that same fill. Palette changes
 * run restyle again so the label colour follows the theme.
 */
#include "widgets/AnswerOption.h"

#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "theme/FillColors.h"
#include "widgets/FocusMarks.h"
#include "widgets/MaterialIcons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr qreal kRadius = 12;
constexpr int kAnswerLetterSize = 30;
constexpr int kAnswerMarkSize = 24;
} // namespace

AnswerOption::AnswerOption(Look look, QWidget *parent)
    : PressableWidget(parent)
    , m_look(look)
{
    const bool lettered = look == Look::lettered;
    setMinimumHeight(lettered ? letteredLeastHeight : centredLeastHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    QBoxLayout *box = nullptr;
    if (lettered) {
        // The margins below come to 16+30+14 = 60 on the left and 16+24+8 = 48 on the right, the
        // same insets paintLetter uses for the letter circle and the mark.
        box = new QHBoxLayout(this);
        // Room for the letter on the left and the mark on the right.
        box->setContentsMargins(16 + kAnswerLetterSize + 14, 12, 16 + kAnswerMarkSize + 8, 12);
    } else {
        box = new QVBoxLayout(this);
        box->setContentsMargins(16, 10, 16, 12);
    }
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("optionText"));
    if (!lettered)
        m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    // Plain text, so answer text that looks like markup is shown as written.
    m_label->setTextFormat(Qt::PlainText);
    // Presses pass through the label to this PressableWidget, so the whole box reacts to them.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font = m_label->font();
    font.setPixelSize(16);
    m_label->setFont(font);
    box->addWidget(m_label);
    // Gives the label the scheme's text colour before its first paint.
    restyle();
}

void AnswerOption::setLetter(const QString &letter)
{
    // Only repaints: the accessible name is built in setText from m_letter, so the letter must be
    // set before the text for the name to include it.
    m_letter = letter;
    update();
}

QString AnswerOption::text() const
{
    return m_label->text();
}

void AnswerOption::setText(const QString &text)
{
    m_label->setText(text);
    // A lettered option is read out with its letter ("A. …").
    if (m_look == Look::lettered)
        setAccessibleName(m_letter + QStringLiteral(". ") + text);
}

void AnswerOption::setMark(Mark mark)
{
    // Skips the restyle and repaint when the mark is unchanged; setSelected does the same.
    if (mark == m_mark)
        return;
    m_mark = mark;
    restyle();
    update();
}

void AnswerOption::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    restyle();
    update();
}

void AnswerOption::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    const bool lettered = m_look == Look::lettered;
    const QColor base = scheme.isDark() ? scheme.surfaceContainerHigh : scheme.surfaceContainerLowest;
    // The centred look keeps two pixels below its box for the raised shadow.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, lettered ? -1 : -3);
    // Accent share used when blending the green or red over the base, stronger on the dark scheme.
    const qreal tint = scheme.isDark() ? 0.22 : 0.12;
    QColor fill = base;
    QPen border(scheme.outlineVariant, 1);
    // Order of precedence: the selected fill wins over a mark, a mark wins over hover, and hover
    // tints only an unlocked option.
    if (m_selected) {
        // Raised: a soft shadow under the filled box.
        painter.setPen(Qt::NoPen);
        // Filled blue, deep enough for its white text.
        const QColor chosen = FillColors::behind(AccentColors::blue, Qt::white, AppColors::tagTextRatio);
        // The shadow is the same rounded box moved 2 px down at 28% opacity; the fill drawn next
        // covers all of it but the bottom edge.
        painter.setBrush(AppColors::withOpacity(chosen, 0.28));
        painter.drawRoundedRect(box.translated(0, 2), kRadius, kRadius);
        fill = chosen;
        border = QPen(chosen, 1.5);
    } else if (m_mark == Mark::correct) {
        fill = AppColors::composite(AccentColors::green, tint, base);
        border = QPen(AccentColors::green, 2);
    } else if (m_mark == Mark::wrong) {
        fill = AppColors::composite(AccentColors::red, tint, base);
        border = QPen(AccentColors::red, 2);
    } else if (isHovered() && !isLocked()) {
        fill = AppColors::composite(scheme.onSurface, 0.05, base);
    }
    painter.setBrush(fill);
    painter.setPen(border);
    painter.drawRoundedRect(box, kRadius, kRadius);
    // The focus ring is drawn over the border; on the centred look it grows half a pixel on each
    // side.
    if (FocusMarks::shows(this)) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(AppTheme::focusRing(scheme), 2));
        painter.drawRoundedRect(lettered ? box : box.adjusted(-0.5, -0.5, 0.5, 0.5), kRadius, kRadius);
    }
    if (lettered)
        paintLetter(painter, fill);
}

void AnswerOption::paintLetter(QPainter &painter, const QColor &fill)
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    const QColor green = AccentColors::green;
    const QColor red = AccentColors::red;
    // The tone follows the mark even while selected: green, red, or the brand colour when
    // unmarked.
    const QColor letterTone = m_mark == Mark::correct ? green : (m_mark == Mark::wrong ? red : AppTheme::brand());
    // Vertically centred: at the least height of 56 the circle's top is (56 - 30) / 2 = 13.
    const QRectF letterBox(16, (height() - kAnswerLetterSize) / 2.0, kAnswerLetterSize, kAnswerLetterSize);
    painter.setPen(Qt::NoPen);
    // The circle is the tone blended into the box's own fill, so it tracks the hover, mark or
    // selected colour beneath it.
    painter.setBrush(AppColors::composite(letterTone, scheme.isDark() ? 0.3 : 0.16, fill));
    painter.drawEllipse(letterBox);
    QFont letterFont = font();
    letterFont.setPixelSize(14);
    letterFont.setBold(true);
    painter.setFont(letterFont);
    // On dark schemes the letter is moved 45% toward white so it stays readable on the tinted
    // circle.
    painter.setPen(scheme.isDark() ? AppColors::lerp(letterTone, Qt::white, 0.45) : letterTone);
    painter.drawText(letterBox, Qt::AlignCenter, m_letter);

    if (m_mark != Mark::none) {
        const QRectF markBox(width() - 16 - kAnswerMarkSize, (height() - kAnswerMarkSize) / 2.0, kAnswerMarkSize,
                             kAnswerMarkSize);
        MaterialIcons::paint(painter, markBox,
                             m_mark == Mark::correct ? QStringLiteral("check_circle") : QStringLiteral("cancel"),
                             m_mark == Mark::correct ? green : red);
    }
}

void AnswerOption::changeEvent(QEvent *event)
{
    PressableWidget::changeEvent(event);
    // The stylesheet holds a fixed colour, so a palette change must rebuild it.
    if (event->type() == QEvent::PaletteChange)
        restyle();
}

void AnswerOption::restyle()
{
    // White on the filled blue in both themes, as on every filled button.
    const QColor text = m_selected ? QColor(Qt::white) : AppTheme::schemeFor(this).onSurface;
    // name() gives the colour as #rrggbb, which the stylesheet accepts.
    m_label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(text.name()));
}
