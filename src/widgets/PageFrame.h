#pragma once

#include <QMargins>

class QScrollArea;
class QString;
class QVBoxLayout;
class QWidget;

// How a page's AppBar places its title. The bar centres it once it is laid
// out; `centred` sets that at once, as the lesson-style pages ask for it.
enum class PageTitle { standard, centred };

// Lays `page` out as one column without margins or spacing, an AppBar with
// `title` on top, and returns the column for the page's body below the bar.
QVBoxLayout *createPageColumn(QWidget *page, const QString &title, PageTitle placement = PageTitle::standard);

// `child` at its own height at the top of a holder that takes any height, so a
// short card in a tall view is not stretched to the view's height.
QWidget *alignedTop(QWidget *child);

// Keeps the room of `area`'s vertical scroll bar whether or not there is
// anything to scroll (the bar shows no handle then), so the content does
// not shift sideways when the bar comes and goes.
void keepScrollBarRoom(QScrollArea *area);

// A scroll area without frame or sideways scroll bar that shows `content`
// centred at most MaxWidthContent::maxContentWidth wide, `padding` inside.
QScrollArea *createPageScroll(QWidget *content, const QMargins &padding, QWidget *parent);
