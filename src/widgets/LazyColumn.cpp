#include "widgets/LazyColumn.h"

#include <QEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

LazyColumn::LazyColumn(QWidget *parent)
    : QScrollArea(parent)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("lazyColumnContent"));
    m_layout = new QVBoxLayout(m_content);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(8);
    m_layout->addStretch(1);
    setWidget(m_content);
    setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"
                                 " QWidget#lazyColumnContent { background: transparent; }"));
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { fill(); });
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { fill(); });
}

void LazyColumn::setItems(int count, Factory factory, int keep)
{
    keep = std::clamp(keep, 0, std::min(m_built, count));
    // The stretch at the end stays.
    while (m_layout->count() > keep + 1) {
        QLayoutItem *item = m_layout->takeAt(keep);
        // Gone from view and from the Tab chain at once; deleted once back in the event loop.
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    m_factory = std::move(factory);
    m_count = count;
    m_built = keep;
    m_builtHeight = 0;
    const int width = itemWidth();
    for (int index = 0; index < keep; ++index)
        m_builtHeight += builtHeightOf(m_layout->itemAt(index)->widget(), width);
    if (keep == 0)
        verticalScrollBar()->setValue(0);
    fill();
}

void LazyColumn::setSpacing(int spacing)
{
    m_layout->setSpacing(spacing);
}

void LazyColumn::setMargins(const QMargins &margins)
{
    m_margins = margins;
    placeColumn();
}

void LazyColumn::setMaxContentWidth(int width)
{
    m_maxContentWidth = width;
    placeColumn();
}

void LazyColumn::placeColumn()
{
    QMargins margins = m_margins;
    if (m_maxContentWidth > 0) {
        const int spare = viewport()->width() - margins.left() - margins.right() - m_maxContentWidth;
        if (spare > 0) {
            margins.setLeft(margins.left() + spare / 2);
            margins.setRight(margins.right() + spare - spare / 2);
        }
    }
    if (margins != m_layout->contentsMargins())
        m_layout->setContentsMargins(margins);
}

QWidget *LazyColumn::itemWidget(int index) const
{
    if (index < 0 || index >= m_built)
        return nullptr;
    return m_layout->itemAt(index)->widget();
}

void LazyColumn::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    fill();
}

bool LazyColumn::viewportEvent(QEvent *event)
{
    // The viewport also narrows when the scroll bar comes, without a resize of the column.
    if (event->type() == QEvent::Resize)
        placeColumn();
    return QScrollArea::viewportEvent(event);
}

void LazyColumn::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    fill();
}

int LazyColumn::itemWidth() const
{
    return std::max(1, viewport()->width() - m_layout->contentsMargins().left() - m_layout->contentsMargins().right());
}

int LazyColumn::builtHeightOf(QWidget *widget, int width) const
{
    const int height = widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
    return std::max(height, 1) + m_layout->spacing();
}

void LazyColumn::fill()
{
    if (!m_factory)
        return;
    const int width = itemWidth();
    // The part to fill: what is in view and one more screen below it.
    const int wanted = verticalScrollBar()->value() + 2 * std::max(viewport()->height(), 1);
    while (m_built < m_count && m_builtHeight < wanted) {
        QWidget *widget = m_factory(m_built, m_content);
        m_layout->insertWidget(m_built, widget);
        // Shown now, not by the layout's later call: a control of it takes
        // Tab (and the focus) from the moment it is made.
        widget->show();
        m_builtHeight += builtHeightOf(widget, width);
        ++m_built;
    }
}
