/*
 * A read-only QTextEdit with no frame, scroll bars or background, whose fixed height is recomputed
 * from its document so the widget is always as tall as its text. The constructor sets the text and
 * then calls applyFormat, which sets the line height and calls fitHeight. resizeEvent calls
 * fitHeight again whenever the width changes. heightForWidth measures by giving the document a
 * width for a moment and then restoring the old one.
 */
#include "widgets/SelectableText.h"

#include <QResizeEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtMath>

SelectableText::SelectableText(const QString &text, int lineHeight, QWidget *parent)
    : QTextEdit(parent)
    , m_lineHeight(lineHeight)
{
    setObjectName(QStringLiteral("selectableText"));
    setReadOnly(true);
    setAcceptRichText(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The vertical policy is Fixed because the height comes only from setFixedHeight in fitHeight,
    // never from the layout.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The block around it draws the surface; the text sits on it directly.
    setStyleSheet(QStringLiteral("QTextEdit { background: transparent; border: none; padding: 0; }"));
    viewport()->setAutoFillBackground(false);
    document()->setDocumentMargin(0);
    // The text goes in before applyFormat, because the line height is merged into the blocks that
    // exist at that moment.
    setPlainText(text);
    applyFormat();
}

void SelectableText::setTextColor(const QColor &color)
{
    m_color = color;
    // This replaces the whole style sheet, so it repeats the transparent, borderless rules from
    // the constructor and adds the colour.
    setStyleSheet(QStringLiteral("QTextEdit { background: transparent; border: none; padding: 0; color: %1; }")
                      .arg(color.name()));
}

void SelectableText::applyFormat()
{
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    // The value is a percentage of normal spacing: 150 spaces lines at one and a half times the
    // font's line spacing.
    format.setLineHeight(m_lineHeight, QTextBlockFormat::ProportionalHeight);
    cursor.mergeBlockFormat(format);
    fitHeight();
}

int SelectableText::heightForWidth(int width) const
{
    QTextDocument *doc = document();
    // The document's own text width is saved and put back, so measuring a width other than the
    // current one leaves the layout untouched.
    const qreal previous = doc->textWidth();
    doc->setTextWidth(width);
    const int height = qCeil(doc->size().height());
    doc->setTextWidth(previous);
    return height + 2;
}

QSize SelectableText::sizeHint() const
{
    // Before the viewport has been given a width, the hint measures the text at 400 pixels.
    const int width = viewport()->width() > 0 ? viewport()->width() : 400;
    return QSize(width, heightForWidth(width));
}

QSize SelectableText::minimumSizeHint() const
{
    // A zero minimum width lets layouts narrow the widget, while the minimum height is still that
    // of the wrapped text.
    return QSize(0, sizeHint().height());
}

void SelectableText::resizeEvent(QResizeEvent *event)
{
    QTextEdit::resizeEvent(event);
    fitHeight();
}

void SelectableText::fitHeight()
{
    const int height = heightForWidth(viewport()->width() > 0 ? viewport()->width() : width());
    // The height is set only when it differs, so a resize that does not change the height does not
    // set it again.
    if (height != this->height())
        setFixedHeight(height);
}
