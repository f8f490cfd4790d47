#pragma once

#include "theme/AppColors.h"

#include <QColor>
#include <QString>

class QLabel;
class QWidget;
class RootWord;

// The part colours and chips shared by the learning page's tabs.
namespace RootParts {
inline constexpr QColor prefixColor = AccentColors::indigo;
inline constexpr QColor rootColor = AccentColors::green;
inline constexpr QColor suffixColor = AccentColors::amber;

// A bold chip of `text` on `color` at 20 % opacity.
QLabel *chip(const QString &text, const QColor &color, QWidget *parent);
// The centred row of part chips of `word`, or the word itself in bold when it
// has no part.
QWidget *panel(const RootWord &word, QWidget *parent);
// A label for text from the dictionary: plain text, wrapped.
QLabel *plainLabel(const QString &text, QWidget *parent, qreal points = 0, bool bold = false);
} // namespace RootParts

#include <QFrame>

// A styled frame that acts like a button (word and flash cards): a left click,
// Space, Return or Enter emit clicked(); it takes the focus by click or Tab
// and shows the focus mark while the keyboard drives the app.
class ClickableFrame : public QFrame
{
    Q_OBJECT
public:
    explicit ClickableFrame(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
