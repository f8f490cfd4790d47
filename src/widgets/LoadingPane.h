#pragma once

class QColor;
class QProgressBar;
class QWidget;

// The indeterminate bar a page shows while it loads, named "loadingIndicator"
// so tests and the page's own styling find it.
QProgressBar *createLoadingBar(QWidget *parent);
// A pane with that bar in its centre, for the loading slot of a page's body.
QWidget *createLoadingPane(QWidget *parent);
// Draws the bar in `accent` over a track of the accent at a fifth of its strength.
void tintLoadingBar(QProgressBar *bar, const QColor &accent);
