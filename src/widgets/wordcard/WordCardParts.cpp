/*
 * Paints the small pieces of the word card: block and choice surfaces, a rich-text chip, a
 * clickable label and row, and a round letter badge. Colours are looked up from the widget's
 * scheme inside each paintEvent, so a piece picks up a scheme change on its next repaint. Clicks
 * and activation keys go through PressableWidget::takeClick and takeActivationKey, and focus rings
 * appear only where FocusMarks::shows allows. RichChip keeps one QTextDocument and re-lays it out
 * at the width it needs before each measure or paint.
 */
#include "widgets/wordcard/WordCardParts.h"

#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "widgets/FocusMarks.h"
#include "widgets/PressableWidget.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
constexpr qreal kBlockRadius = 12;
constexpr qreal kChoiceRadius = 10;
constexpr qreal kChipRadius = 8;
constexpr int kChipPadX = 10;
constexpr int kChipPadY = 5;

// The rect is inset by 1 so the 2-pixel pen, centred on the path, stays inside the widget.
void drawFocusRing(QPainter &painter, const QWidget *widget, qreal radius)
{
    painter.setPen(QPen(AppTheme::focusRing(AppTheme::schemeFor(widget)), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(widget->rect()).adjusted(1, 1, -1, -1), radius, radius);
}
} // namespace

QColor WordCardColors::rightAnswer()
{
    return AccentColors::materialGreen;
}

BlockSurface::BlockSurface(Kind kind, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
{
}

void BlockSurface::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    // A half-pixel inset puts a 1-pixel border on pixel centres, so it is crisp and not clipped at
    // the edges.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    switch (m_kind) {
    case Kind::Block:
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppColors::blockSurface(scheme));
        painter.drawRoundedRect(box, kBlockRadius, kBlockRadius);
        break;
    case Kind::Choice:
        painter.setPen(QPen(scheme.outlineVariant, 1));
        painter.setBrush(scheme.surfaceContainerLow);
        painter.drawRoundedRect(box, kChoiceRadius, kChoiceRadius);
        break;
    case Kind::RightChoice: {
        const QColor green = WordCardColors::rightAnswer();
        painter.setPen(QPen(green, 1.5));
        painter.setBrush(AppColors::tag(scheme, green).background);
        // The wider 1.5 pen gets another half-pixel inset so its stroke still stays inside the
        // widget.
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kChoiceRadius, kChoiceRadius);
        break;
    }
    }
}

RichChip::RichChip(const QString &html, const QColor &color, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
{
    // No document margin, so kChipPadX and kChipPadY alone set the inset that sizeHint,
    // heightForWidth and paintEvent all compute with.
    m_document.setDocumentMargin(0);
    // The default font is set before the HTML so unstyled text takes the widget's font;
    // changeEvent refreshes it later.
    m_document.setDefaultFont(font());
    m_document.setHtml(html);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void RichChip::setOutlined(bool outlined)
{
    m_outlined = outlined;
    update();
}

void RichChip::setClickable(bool clickable)
{
    m_clickable = clickable;
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(clickable ? Qt::StrongFocus : Qt::NoFocus);
}

// m_document is mutable so const size queries can re-wrap it; each caller sets its own width first
// rather than trusting an earlier layout.
void RichChip::layoutDocument(int textWidth) const
{
    m_document.setTextWidth(textWidth);
}

QSize RichChip::sizeHint() const
{
    // A text width of -1 turns off wrapping, so idealWidth is the one-line width. The extra pixel
    // adds slack: idealWidth 57.3 becomes 58, the text is laid out at 59, and the hint is 59 + 20
    // = 79 wide.
    m_document.setTextWidth(-1);
    const int width = int(std::ceil(m_document.idealWidth()));
    layoutDocument(width + 1);
    const int height = int(std::ceil(m_document.size().height()));
    return QSize(width + 1 + 2 * kChipPadX, height + 2 * kChipPadY);
}

QSize RichChip::minimumSizeHint() const
{
    // A minimum of 40 by one line lets FlowLayout narrow the chip, and heightForWidth then
    // supplies the wrapped height.
    return QSize(4 * kChipPadX, fontMetrics().height() + 2 * kChipPadY);
}

int RichChip::heightForWidth(int width) const
{
    // Clamped to 1 so a width below the 20 pixels of padding still gives a positive text width.
    layoutDocument(std::max(1, width - 2 * kChipPadX));
    return int(std::ceil(m_document.size().height())) + 2 * kChipPadY;
}

void RichChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const TagColors colors = AppColors::tag(this, m_color);
    painter.setPen(m_outlined ? QPen(AppColors::blockBorder(m_color), 1) : QPen(Qt::NoPen));
    painter.setBrush(colors.background);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kChipRadius, kChipRadius);
    if (FocusMarks::shows(this))
        drawFocusRing(painter, this, kChipRadius);

    // Re-laid out at the real width on every paint, since sizeHint may have left the document at
    // its one-line width.
    layoutDocument(std::max(1, width() - 2 * kChipPadX));
    painter.translate(kChipPadX, kChipPadY);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    // Overriding Text in the palette makes HTML without its own colour draw in the tag's text
    // colour.
    context.palette.setColor(QPalette::Text, colors.text);
    m_document.documentLayout()->draw(&painter, context);
}

void RichChip::mouseReleaseEvent(QMouseEvent *event)
{
    // When not clickable, or when takeClick declines, the release goes to QWidget's default
    // handling.
    if (m_clickable && PressableWidget::takeClick(this, event)) {
        emit clicked();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void RichChip::keyPressEvent(QKeyEvent *event)
{
    if (m_clickable && PressableWidget::takeActivationKey(event, true)) {
        emit clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

void RichChip::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Size hints depend on the document's font, so a font change resets it and asks the layout to
    // recompute.
    if (event->type() == QEvent::FontChange) {
        m_document.setDefaultFont(font());
        updateGeometry();
    }
}

ClickableLabel::ClickableLabel(QWidget *parent)
    : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (PressableWidget::takeClick(this, event)) {
        emit clicked();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

ClickableRow::ClickableRow(QWidget *parent)
    : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
}

void ClickableRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_hovered) {
        painter.setPen(Qt::NoPen);
        // The hover layer is onSurface at 6% opacity, drawn only while m_hovered is set by
        // enterEvent and cleared by leaveEvent.
        painter.setBrush(AppColors::withOpacity(AppTheme::schemeFor(this).onSurface, 0.06));
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
    }
    if (FocusMarks::shows(this))
        drawFocusRing(painter, this, 8);
}

void ClickableRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (PressableWidget::takeClick(this, event)) {
        emit clicked();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void ClickableRow::keyPressEvent(QKeyEvent *event)
{
    if (PressableWidget::takeActivationKey(event, true)) {
        emit clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ClickableRow::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void ClickableRow::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

ChoiceBadge::ChoiceBadge(const QString &letter, bool right, QWidget *parent)
    : QWidget(parent)
    , m_letter(letter)
    , m_right(right)
{
    // Fixed at the 26 by 26 hint so no layout can stretch the circle into an ellipse.
    setFixedSize(sizeHint());
}

void ChoiceBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_right ? WordCardColors::rightAnswer() : scheme.surfaceContainerHighest);
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    QFont letterFont = font();
    letterFont.setBold(true);
    painter.setFont(letterFont);
    // On the right answer, the letter is white against the green circle; otherwise it uses the
    // scheme's muted onSurfaceVariant.
    painter.setPen(m_right ? QColor(Qt::white) : scheme.onSurfaceVariant);
    painter.drawText(rect(), Qt::AlignCenter, m_letter);
}
