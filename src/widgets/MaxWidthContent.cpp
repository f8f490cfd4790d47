/*
 * Places one child widget in a horizontally centred box no wider than
 * MaxWidthContent::maxContentWidth, with the padding inset inside that box, through a private
 * single-item layout installed on the widget. Size hints and height-for-width put the child's
 * values through the same width limit and padding, so wrapping content is measured at the width it
 * will actually get. centredRow builds a separate row that caps a widget's width and centres it
 * between stretches.
 */
#include "widgets/MaxWidthContent.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QWidgetItem>

#include <memory>

namespace {

// One item, centred at most maxContentWidth wide, padded inside that width.
class MaxWidthLayout : public QLayout
{
public:
    explicit MaxWidthLayout(QWidget *parent)
        : QLayout(parent)
    {
    }

    void setPadding(const QMargins &padding)
    {
        m_padding = padding;
        invalidate();
    }
    QMargins padding() const { return m_padding; }

    void addItem(QLayoutItem *item) override
    {
        Q_ASSERT_X(!m_item, "MaxWidthLayout", "holds one child");
        m_item.reset(item);
    }
    int count() const override { return m_item ? 1 : 0; }
    QLayoutItem *itemAt(int index) const override { return index == 0 ? m_item.get() : nullptr; }
    // Hands ownership of the item to the caller, as QLayout expects of takeAt.
    QLayoutItem *takeAt(int index) override { return index == 0 ? m_item.release() : nullptr; }

    Qt::Orientations expandingDirections() const override
    {
        return m_item ? m_item->expandingDirections() : Qt::Orientations();
    }

    QSize sizeHint() const override { return padded(m_item ? m_item->sizeHint() : QSize(0, 0)); }
    QSize minimumSize() const override { return padded(m_item ? m_item->minimumSize() : QSize(0, 0)); }
    QSize maximumSize() const override { return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX); }

    bool hasHeightForWidth() const override { return m_item && m_item->hasHeightForWidth(); }
    int heightForWidth(int width) const override
    {
        if (!m_item)
            return 0;
        // Measures at the width setGeometry will give the child: the available width clamped to
        // the limit, minus the horizontal padding, and never below 0.
        const int inner = qMax(0, boxWidth(width) - m_padding.left() - m_padding.right());
        return m_item->heightForWidth(inner) + m_padding.top() + m_padding.bottom();
    }

    void setGeometry(const QRect &rect) override
    {
        QLayout::setGeometry(rect);
        if (!m_item)
            return;
        const int width = boxWidth(rect.width());
        // For a rect 200 px wider than the limit, the box is as wide as the limit and starts 100
        // px in; the child gets the full height minus the padding.
        const QRect box(rect.x() + (rect.width() - width) / 2, rect.y(), width, rect.height());
        m_item->setGeometry(box.marginsRemoved(m_padding));
    }

private:
    static int boxWidth(int available) { return qMin(available, MaxWidthContent::maxContentWidth); }

    QSize padded(const QSize &size) const
    {
        // The width is capped so the hint never asks for more than the limit; the height has no
        // cap.
        return QSize(qMin(size.width() + m_padding.left() + m_padding.right(), MaxWidthContent::maxContentWidth),
                     size.height() + m_padding.top() + m_padding.bottom());
    }

    std::unique_ptr<QLayoutItem> m_item;
    QMargins m_padding;
};

} // namespace

MaxWidthContent::MaxWidthContent(QWidget *child, const QMargins &padding, QWidget *parent)
    : QWidget(parent)
    , m_child(child)
{
    auto *layout = new MaxWidthLayout(this);
    // Zero margins leave the padding as the only inset.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setPadding(padding);
    if (child)
        layout->addWidget(child);
}

QMargins MaxWidthContent::padding() const
{
    // The constructor installed a MaxWidthLayout on this widget, so the cast holds.
    return static_cast<MaxWidthLayout *>(layout())->padding();
}

void MaxWidthContent::setPadding(const QMargins &padding)
{
    static_cast<MaxWidthLayout *>(layout())->setPadding(padding);
}

QHBoxLayout *MaxWidthContent::centredRow(QWidget *widget, int width)
{
    widget->setMaximumWidth(width);
    // Returned without a parent; the caller adds it to a layout, which takes ownership.
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The widget takes the room up to its width; the two ends share the rest.
    row->addStretch(1);
    // A factor of 100 against 1 and 1 gives the widget nearly all the spare width up to its
    // maximum, after which the two stretches share the rest equally.
    row->addWidget(widget, 100);
    row->addStretch(1);
    return row;
}
