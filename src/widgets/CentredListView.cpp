/*
 * Keeps the rows at the readable width by padding the viewport equally on both sides on every
 * resize.
 */
#include "widgets/CentredListView.h"

#include "widgets/MaxWidthContent.h"

#include <algorithm>

CentredListView::CentredListView(int rowMargin, QWidget *parent)
    : QListView(parent)
    , m_rowMargin(rowMargin)
{
}

void CentredListView::resizeEvent(QResizeEvent *event)
{
    // Half the spare width, less the delegate's own inset; it never goes below 0 on narrow lists.
    const int side = std::max(0, (width() - MaxWidthContent::maxContentWidth) / 2 - m_rowMargin);
    if (viewportMargins().left() != side)
        setViewportMargins(side, 0, side, 0);
    QListView::resizeEvent(event);
}
