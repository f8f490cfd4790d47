#pragma once

#include "models/RussianAlphabet.h"

#include "widgets/LessonKit.h"

class QWidget;

// The Russian page's own colours, by the theme's brightness: a near-black page
// with dark cards and tiles in a dark theme, the surface with white cards and
// tiles in a light one.
namespace RussianColors {
QColor background(const ColorScheme &scheme);
QColor card(const ColorScheme &scheme);
QColor tile(const ColorScheme &scheme);
// Strong text on the page's cards: white in a dark theme, on-surface in a light one.
QColor text(const ColorScheme &scheme);
} // namespace RussianColors

// A letter of the alphabet grid: the capital over the small letter. The
// selected tile is filled with the brand colour.
class LetterTile : public QWidget
{
    Q_OBJECT
public:
    LetterTile(const RussianLetter &letter, int position, QWidget *parent = nullptr);

    int position() const { return m_position; }
    const RussianLetter &letter() const { return m_letter; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override { return {58, 66}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void clicked(int position);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    RussianLetter m_letter;
    int m_position;
    bool m_selected = false;
};

namespace RussianParts {
// A round speaker button; `onGradient` draws it white on a translucent ring.
TintBox *speakerButton(const QString &objectName, bool onGradient, QWidget *parent);
// A card on the page's card colour with a thin outline.
TintBox *card(QWidget *parent);
// The gradient header of the phrase and number tabs.
QWidget *gradientHeader(const QString &emoji, const QString &title, const QString &subtitle, QWidget *parent);
// The detail card of one letter; its speaker button and play bar emit through `speak`.
TintBox *letterDetailCard(const RussianLetter &letter, QWidget *parent);
} // namespace RussianParts
