#include "pages/study/StudyDefinitionView.h"

#include <QLabel>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

StudyDefinitionView::StudyDefinitionView(QLabel *label, QWidget *parent)
    : QScrollArea(parent)
    , m_label(label)
{
    setObjectName(QStringLiteral("definitionView"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The text is sized here, to the width it wraps at: a wrapping label that
    // the view sized itself could keep resizing it with the bar coming and going.
    setWidgetResizable(false);
    setWidget(label);
    // The definition box's surface shows through.
    label->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void StudyDefinitionView::setRoom(int room)
{
    room = std::max(room, m_label->fontMetrics().lineSpacing());
    if (room == m_room)
        return;
    m_room = room;
    relayout();
}

void StudyDefinitionView::relayout()
{
    // Decided on the view's whole width, so the bar never comes and goes with the width it takes.
    const Qt::ScrollBarPolicy policy = fullHeight() > m_room ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (verticalScrollBarPolicy() != policy)
        setVerticalScrollBarPolicy(policy);
    sizeText();
    updateGeometry();
}

void StudyDefinitionView::sizeText()
{
    const int bar = verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn ? verticalScrollBar()->sizeHint().width() : 0;
    const int textWidth = std::max(1, width() - bar);
    const int textHeight = std::max(m_label->heightForWidth(textWidth), m_label->fontMetrics().lineSpacing());
    if (m_label->size() != QSize(textWidth, textHeight))
        m_label->resize(textWidth, textHeight);
}

int StudyDefinitionView::fullHeight() const
{
    const int height = m_label->heightForWidth(std::max(1, width()));
    return height >= 0 ? height : m_label->sizeHint().height();
}

QSize StudyDefinitionView::sizeHint() const
{
    return {m_label->sizeHint().width(), std::min(fullHeight(), m_room)};
}

QSize StudyDefinitionView::minimumSizeHint() const
{
    return {m_label->minimumSizeHint().width(), sizeHint().height()};
}

void StudyDefinitionView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // The text wraps at the new width; the host gives the view its room again afterwards.
    if (event->size().width() != event->oldSize().width())
        sizeText();
}
