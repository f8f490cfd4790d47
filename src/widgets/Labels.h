#pragma once

#include <QFont>

class QLabel;
class QString;
class QWidget;

// A label in the app font at a pixel size and weight, for the headings and
// notes pages lay out in code. Colours come from the theme, not from here.
QLabel *createSizedLabel(const QString &text, int pixelSize, QFont::Weight weight, QWidget *parent,
                         bool wordWrap = false);

// A word-wrapped label that shows `text` as it is, never as markup: for texts
// from data files or typed by the learner.
QLabel *createPlainTextLabel(const QString &text, QWidget *parent);
