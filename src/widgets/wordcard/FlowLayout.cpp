/*
 * Places the layout's items left to right in rows that wrap at the available width, narrowing any
 * item wider than a row and letting its height follow that width. One routine, doLayout, serves
 * both heightForWidth, where it only measures, and setGeometry, where it also moves the items, so
 * the reported height and the placed height agree. sizeHint assumes everything on one unbroken
 * row, while minimumSize lets the layout shrink far below that.
 */
#include "widgets/wordcard/FlowLayout.h"

#include <QWidget>

#include <algorithm>

FlowLayout::FlowLayout(QWidget *parent, int hSpacing, int vSpacing)
    : QLayout(parent)
    , m_hSpacing(hSpacing)
    , m_vSpacing(vSpacing)
{
    // With zero margins, doLayout's area is the rect it is given unless a caller sets margins
    // later.
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // The layout owns its items and deletes them here; takeAt returns nullptr once the list is
    // empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    // An out-of-range index yields nullptr rather than asserting, which is what the destructor
    // loop relies on to stop.
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

int FlowLayout::heightForWidth(int width) const
{
    // A zero-height rect with apply false only measures: no item moves.
    return doLayout(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    // Items narrow to any row, so only the tallest minimum counts.
    QSize size;
    // Widths count only up to 80, so a wide item never forces the minimum wider than 80 plus
    // margins.
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(QSize(std::min(item->minimumSize().width(), 80), item->minimumSize().height()));
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (const QLayoutItem *item : m_items) {
        const QSize hint = item->sizeHint();
        // Spacing goes only between items: three 50-wide hints with spacing 8 give 50 + 58 + 58 =
        // 166.
        width += hint.width() + (width > 0 ? m_hSpacing : 0);
        height = std::max(height, hint.height());
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    doLayout(rect, true);
}

int FlowLayout::doLayout(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    // Clamped to 1 so a collapsed or negative width still yields positive item widths instead of
    // zero or negative ones.
    const int available = std::max(1, area.width());
    struct Placed
    {
        QLayoutItem *item;
        QSize size;
    };
    // Starts with one empty row so rows.last() is always valid; if every item is empty, nothing is
    // placed and the height is just the margins.
    QList<QList<Placed>> rows(1);
    QList<int> rowWidths(1, 0);
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        const int width = std::min(hint.width(), available);
        // Once narrowed, the item's height is asked for at the new width, so wrapped chips grow
        // taller.
        const int height = item->hasHeightForWidth() ? item->heightForWidth(width) : hint.height();
        // Wraps only when the row already holds something, so an item as wide as the row sits
        // alone instead of leaving an empty row. With available 100 and spacing 8, a row at 60
        // plus a 40-wide item gives 108 > 100 and wraps.
        if (!rows.last().isEmpty() && rowWidths.last() + m_hSpacing + width > available) {
            rows.emplaceBack();
            rowWidths.append(0);
        }
        rowWidths.last() += (rows.last().isEmpty() ? 0 : m_hSpacing) + width;
        rows.last().append({item, QSize(width, height)});
    }
    int y = area.top();
    bool first = true;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        if (rows[r].isEmpty())
            continue;
        if (!first)
            y += m_vSpacing;
        first = false;
        int rowHeight = 0;
        for (const Placed &placed : rows[r])
            rowHeight = std::max(rowHeight, placed.size.height());
        // Centring splits the spare width: available 100 and a row of 60 start at left + 20.
        int x = area.left() + (m_centered ? (available - rowWidths[r]) / 2 : 0);
        for (const Placed &placed : rows[r]) {
            if (apply)
                placed.item->setGeometry(QRect(QPoint(x, y + (rowHeight - placed.size.height()) / 2), placed.size));
            x += placed.size.width() + m_hSpacing;
        }
        y += rowHeight;
    }
    // The result is measured from the area's top and adds the margins back, so it matches the full
    // rect height.
    return y - area.top() + contentsMargins().top() + contentsMargins().bottom();
}
