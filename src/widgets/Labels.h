#pragma once

#include <QColor>
#include <QFont>

#include <functional>

class QByteArray;
class QLabel;
class QString;
class QWidget;

// `font` at a pixel size and weight.
QFont sizedFont(QFont font, int pixelSize, QFont::Weight weight = QFont::Normal);
// Gives `widget` its own font at a pixel size and weight.
void setSizedFont(QWidget *widget, int pixelSize, QFont::Weight weight = QFont::Normal);
// The colour `label` draws its text in, set in its palette.
void setLabelColor(QLabel *label, const QColor &color);

// A label in the app font at a pixel size and weight, for the headings and
// notes pages lay out in code. Colours come from the theme, not from here.
QLabel *createSizedLabel(const QString &text, int pixelSize, QFont::Weight weight, QWidget *parent,
                         bool wordWrap = false);

// A label showing one Material icon, fixed at the icon's size.
QLabel *createIconLabel(const QString &iconName, const QColor &color, int size, QWidget *parent = nullptr);

// A word-wrapped label that shows `text` as it is, never as markup: for texts
// from data files or typed by the learner.
QLabel *createPlainTextLabel(const QString &text, QWidget *parent);

// A word-wrapped plain-text label named `name` (the page's style sheet colours
// it by that name), at a pixel size, bold or regular, centred unless another
// alignment is given: the words, questions and notes a page builds in code.
QLabel *createNamedLabel(const QString &name, const QString &text, int pixelSize, bool bold = false,
                         Qt::Alignment alignment = Qt::AlignCenter);

// `text` broken into at most `lines` lines of `width` pixels in `font`, the
// last one cut with an ellipsis when text is left over. Line breaks in the
// text count as spaces.
QString clampToLines(const QFont &font, const QString &text, int lines, int width);

// `font` at `scale` times its size (in points or in pixels, whichever it is
// given in) and at `weight`.
QFont scaledFont(QFont font, qreal scale, QFont::Weight weight = QFont::Normal);

// Marks `label` to be drawn in a colour role of its page ("onSurface",
// "variant" …) and returns it; the page colours marked labels with
// applyRoleColors whenever its palette changes.
QLabel *withColorRole(QLabel *label, const char *role);
// Gives every label under `root` marked by withColorRole the text colour
// `colorOf` names for its role.
void applyRoleColors(QWidget *root, const std::function<QColor(const QByteArray &role)> &colorOf);
