/*
 * Draws a clickable card for one built-in long text, plus the line-clamped text widget it uses.
 * ClampedText wraps its string with QTextLayout, keeps at most maxLines lines and elides the last
 * one. It reports a height for each width so layouts can size it, and painting recomputes the same
 * lines at the current width. LongTextCard is a QAbstractButton whose children ignore the mouse,
 * so each press reaches the card itself. Its colours are set in restyle at construction and on
 * palette changes, while paintEvent draws the rounded background with hover and focus states.
 */
#include "pages/longtexts/LongTextCard.h"

#include "models/LongTexts.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "widgets/FocusMarks.h"
#include "widgets/MaterialIcons.h"
#include "widgets/TagChip.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTextLayout>
#include <QVBoxLayout>

namespace {
// kRadius is the card's corner radius; footer icons are rendered 16 px square.
constexpr qreal kRadius = 16;
constexpr int kFooterIconSize = 16;
} // namespace

// Enabling height-for-width makes layouts call heightForWidth, so the widget's height follows how
// many lines fit.
ClampedText::ClampedText(const QString &text, int maxLines, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_maxLines(maxLines)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// m_color stays invalid until this is called, and paintEvent then falls back to the palette's
// WindowText.
void ClampedText::setColor(const QColor &color)
{
    m_color = color;
    update();
}

// Text wraps at word boundaries, or anywhere when a single word is wider than the width. Each line
// before the last is the layout's slice, trimmed. On the last allowed line, the whole remainder is
// simplified (runs of whitespace, including newlines, become one space) and elided. For example,
// with maxLines 2 and text needing four lines, line two holds the rest cut with "…". Empty text or
// a width of 0 or less gives no lines.
QStringList ClampedText::lines(int width) const
{
    QStringList shown;
    if (width <= 0 || m_text.isEmpty())
        return shown;
    const QFontMetrics metrics = fontMetrics();
    QTextLayout layout(m_text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (shown.size() < m_maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        const int start = line.textStart();
        if (shown.size() == m_maxLines - 1) {
            // The last line takes the rest, cut with an ellipsis.
            const QString rest = m_text.mid(start).simplified();
            shown << metrics.elidedText(rest, Qt::ElideRight, width);
            break;
        }
        shown << m_text.mid(start, line.textLength()).trimmed();
    }
    layout.endLayout();
    return shown;
}

int ClampedText::heightForWidth(int width) const
{
    // At least one line is counted, so empty text still reserves a row. Three lines at a line
    // spacing of 19 give 57 px.
    const qsizetype count = std::max<qsizetype>(1, lines(width).size());
    return int(count) * fontMetrics().lineSpacing();
}

QSize ClampedText::sizeHint() const
{
    // Before the first layout the width is 0, so the hint is computed at 400 px.
    const int width = this->width() > 0 ? this->width() : 400;
    return QSize(width, heightForWidth(width));
}

QSize ClampedText::minimumSizeHint() const
{
    // One line tall is the least the widget will shrink to, whatever the text.
    return QSize(40, fontMetrics().lineSpacing());
}

// Each line sits in a band one line spacing high, vertically centred. Painting uses the same
// lines() as heightForWidth, so the drawn height matches the reported one.
void ClampedText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(m_color.isValid() ? m_color : palette().color(QPalette::WindowText));
    const int spacing = fontMetrics().lineSpacing();
    int y = 0;
    for (const QString &line : lines(width())) {
        painter.drawText(QRect(0, y, width(), spacing), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += spacing;
    }
}

// WA_Hover makes entering and leaving repaint the hover fill. StrongFocus lets Tab reach the card
// for the focus ring. The accessible name is the title.
LongTextCard::LongTextCard(const LongText &text, QWidget *parent)
    : QAbstractButton(parent)
    , m_text(text)
{
    setObjectName(QStringLiteral("longTextCard"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setAccessibleName(text.title);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(18, 16, 18, 14);
    column->setSpacing(8);

    auto *top = new QHBoxLayout;
    auto *tag = new TagChip(text.category, AppTheme::brand(), this);
    tag->setObjectName(QStringLiteral("categoryTag"));
    top->addWidget(tag);
    top->addStretch(1);
    m_arrow = new QLabel(this);
    top->addWidget(m_arrow);
    column->addLayout(top);

    // The title shows at most 2 lines in bold at 115% size; the preview shows 3 lines and the
    // source 1.
    m_title = new ClampedText(text.title, 2, this);
    m_title->setObjectName(QStringLiteral("cardTitle"));
    QFont bold = m_title->font();
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    bold.setBold(true);
    m_title->setFont(bold);
    column->addWidget(m_title);

    m_preview = new ClampedText(LongTexts::preview(text.english), 3, this);
    m_preview->setObjectName(QStringLiteral("cardPreview"));
    column->addWidget(m_preview);

    auto *footer = new QHBoxLayout;
    footer->setSpacing(4);
    m_sourceIcon = new QLabel(this);
    footer->addWidget(m_sourceIcon);
    m_source = new ClampedText(text.source, 1, this);
    m_source->setObjectName(QStringLiteral("cardSource"));
    footer->addWidget(m_source, 1);
    m_addIcon = new QLabel(this);
    footer->addWidget(m_addIcon);
    m_addHint = new QLabel(QStringLiteral("可加入长难句"), this);
    m_addHint->setObjectName(QStringLiteral("cardAddHint"));
    footer->addWidget(m_addHint);
    column->addLayout(footer);

    // The card is one button: its parts never take the click.
    for (QWidget *child : findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Runs after all labels exist, since restyle dereferences each of them.
    restyle();
}

// Returns the inner layout's hint, so the card's preferred size follows its rows.
QSize LongTextCard::sizeHint() const
{
    return layout()->sizeHint();
}

void LongTextCard::paintEvent(QPaintEvent *)
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A 2 px focus ring replaces the 1 px outline when FocusMarks says focus should show. The rect
    // is inset by 1 px so the wider pen stays inside the widget. The fill is darker while the
    // mouse is over the card.
    painter.setPen(FocusMarks::shows(this) ? QPen(AppTheme::focusRing(scheme), 2) : QPen(scheme.outlineVariant, 1));
    painter.setBrush(underMouse() ? scheme.surfaceContainer : scheme.surfaceContainerLow);
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kRadius, kRadius);
}

void LongTextCard::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        restyle();
}

void LongTextCard::restyle()
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    const QColor accent = AppTheme::brand();
    m_arrow->setPixmap(MaterialIcons::pixmap(QStringLiteral("chevron_right"), scheme.onSurfaceVariant, 22));
    m_title->setColor(scheme.onSurface);
    m_preview->setColor(scheme.onSurfaceVariant);
    m_sourceIcon->setPixmap(MaterialIcons::pixmap(QStringLiteral("person"), scheme.onSurfaceVariant, kFooterIconSize));
    m_source->setColor(scheme.onSurfaceVariant);
    // faded is built from the brand at 0.5 over surfaceContainerLow, which is the card's fill when
    // it is not hovered.
    const QColor faded = AppColors::composite(accent, 0.5, scheme.surfaceContainerLow);
    // The icon and its words take the faded brand only as far as each still shows on the card.
    m_addIcon->setPixmap(MaterialIcons::pixmap(QStringLiteral("text_fields"),
                                               AppColors::iconOn(faded, scheme.surfaceContainerLow), kFooterIconSize));
    m_addHint->setStyleSheet(
        QStringLiteral("color: %1;").arg(AppColors::readable(faded, scheme.surfaceContainerLow).name()));
    update();
}
