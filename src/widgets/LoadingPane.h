#pragma once

class QProgressBar;
class QWidget;

// The indeterminate bar a page shows while it loads, named "loadingIndicator"
// so tests and the page's own styling find it.
QProgressBar *createLoadingBar(QWidget *parent);
// A pane with that bar in its centre, for the loading slot of a page's body.
QWidget *createLoadingPane(QWidget *parent);
