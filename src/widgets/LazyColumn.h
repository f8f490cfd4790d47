#pragma once

#include <QScrollArea>

#include <functional>

class QVBoxLayout;

// A scrolling column of widgets that are made only as they come into view:
// it builds from the top until one screen below the visible part is filled
// and builds on as the reader scrolls or the column grows. Made widgets stay.
class LazyColumn : public QScrollArea
{
    Q_OBJECT
public:
    using Factory = std::function<QWidget *(int index, QWidget *parent)>;

    explicit LazyColumn(QWidget *parent = nullptr);

    // Drops the widgets made so far and starts over with `count` items. The
    // first `keep` widgets made, if any, stay as they are (and so does the
    // scroll): the factory is asked only for the items after them.
    void setItems(int count, Factory factory, int keep = 0);
    void setSpacing(int spacing);
    void setMargins(const QMargins &margins);
    // Keeps the items at most `width` wide, centred in a wider view (0: no limit).
    void setMaxContentWidth(int width);

    int count() const { return m_count; }
    int builtCount() const { return m_built; }
    // The widget of item `index`, or null while it is not made.
    QWidget *itemWidget(int index) const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void fill();
    // The layout's side margins: the set ones, widened to centre a limited column.
    void placeColumn();
    // The height a made widget takes in the column at `width`, its spacing included.
    int builtHeightOf(QWidget *widget, int width) const;
    // The width the items are laid out at.
    int itemWidth() const;

    QWidget *m_content = nullptr;
    QVBoxLayout *m_layout = nullptr;
    Factory m_factory;
    int m_count = 0;
    int m_built = 0;
    // Height of the made widgets with their spacing, as laid out at the viewport's width.
    int m_builtHeight = 0;
    QMargins m_margins;
    int m_maxContentWidth = 0;
};
