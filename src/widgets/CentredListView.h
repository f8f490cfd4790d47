#pragma once

#include <QListView>

// A list whose rows keep the readable width (MaxWidthContent::maxContentWidth)
// on a wide window, in its middle, lined up under a search field or tabs held
// to the same width; its scroll bar stays at the window's edge. `rowMargin` is
// how far the delegate draws its rows in from the list's sides.
class CentredListView : public QListView
{
public:
    explicit CentredListView(int rowMargin, QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int m_rowMargin;
};
