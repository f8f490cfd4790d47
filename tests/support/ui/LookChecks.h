#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

class QComboBox;
class QWidget;

// Judges a shown page the way a reader sees it: whether its texts stand out
// from what is painted behind them, whether they fit their boxes, and whether
// its controls lie clear of each other. Each check returns one line per
// fault, naming the widget, so a test can print them all at once.
namespace LookChecks {

// The WCAG contrast ratio of two colours (1 .. 21), from relative luminance.
double contrastRatio(const QColor &a, const QColor &b);

// Whether text in `font` counts as large: at least 24 px, or 19 px and bold.
// Large text needs 3 : 1, other text 4.5 : 1.
bool isLargeText(const QWidget *widget);

// The part of `widget` that can be seen in its window: its rectangle cut by
// every ancestor's, in window coordinates; empty when scrolled away or hidden.
QRect visibleRectInWindow(const QWidget *widget);

// The box a label or button draws its text in, in the widget's coordinates;
// empty when it shows no text.
QRect textBox(const QWidget *widget);

// The part of textBox() the glyphs cover from top to bottom: the line box
// without the room the font keeps above and below its ink; empty for no text.
QRect inkBox(const QWidget *widget);

// The colour most of the pixels in `box` of `shot` have (the background of
// a text there) and the pixel colour that stands out most from it.
struct BoxColours
{
    QColor background;
    QColor strongest;
};
BoxColours boxColours(const QImage &shot, const QRect &box);

// A widget that paints its own text beside other ink (a button with its
// label under a tinted square) says where in the dynamic property
// `paintedTextRect` (a QRect in its own coordinates); the checks below
// measure and place its text there.
inline constexpr char paintedTextRect[] = "paintedTextRect";

// Texts of visible labels and buttons under `scope` whose colour has less
// contrast than they need to what `shot` (`scope`'s window, grabbed) paints
// behind them: 4.5 : 1, 3 : 1 for large text, and 3 : 1 for the text of a
// disabled control, which still says what it would do. Only the text's ink
// in sight is measured (inkBox() cut by the edges of every ancestor); a text
// without ink in sight is passed over. The text colour is the one the
// widget's palette gives, when the box holds pixels of that colour; else the
// strongest pixel in the box.
QStringList lowContrastTexts(QWidget *scope, const QImage &shot);

// A widget that paints an icon of its own beside its text says where in the
// dynamic property `paintedIconRect` (a QRect in its own coordinates).
inline constexpr char paintedIconRect[] = "paintedIconRect";
// Icons that carry meaning need 3 : 1 against what is behind them.
inline constexpr double iconRatio = 3.0;

// The box an icon is drawn in, in the widget's coordinates: a button's
// icon, a label's small picture (up to 64 px, an icon rather than a photo),
// the kit's IconGlyph or a painted icon (paintedIconRect); empty for none.
QRect iconBox(const QWidget *widget);

// A widget that paints several texts or icons of its own (a banner, a chart's
// day labels, the buttons of a painted list row) lists their boxes (QRects in
// its own coordinates, in a QVariantList) in these dynamic properties; each
// box's strongest pixel must stand out from the colour most of the box shows,
// 4.5 : 1 for a text and iconRatio for an icon.
inline constexpr char paintedTextRects[] = "paintedTextRects";
inline constexpr char paintedIconRects[] = "paintedIconRects";

// Visible icons under `scope` (iconBox()) whose strongest pixel stands out
// less than iconRatio from the colour most of their box shows in `shot`,
// enabled or not: an icon that says what a control does, or how an answer
// was graded, is seen as well as read.
QStringList lowContrastIcons(QWidget *scope, const QImage &shot);

// Visible labels under `scope` whose text does not fit: wider or taller than
// their own box, or reaching past an ancestor's edge (the edge of a scroll
// area's view only where that area cannot scroll to it).
QStringList clippedLabels(QWidget *scope);

// A line naming `widget` and what of it lies out of sight (cut by an
// ancestor's edge or scrolled away); empty when it shows whole.
QStringList partlyHidden(QWidget *widget);

// Whether `widget` is something the learner presses, types in or drags.
bool isInteractive(const QWidget *widget);

// Pairs of visible interactive controls under `scope` whose visible boxes
// overlap; a control inside another one does not count.
QStringList overlappingControls(QWidget *scope);

// Visible text fields under `scope` wider than `readable`, and rows of three
// or more buttons (laid out side by side in one row, filling at least half
// of it) that span more than it: on a wide window a field or a button row
// keeps a width the eye can follow. A row that scrolls sideways, and a bar
// whose few tools sit at its ends, are not stretched.
QStringList overWideControls(QWidget *scope, int readable);

// Visible wrapping texts under `scope` laid out wider than `readable` whose
// words fill a line past it, and visible drop-down boxes wider than it: on a
// wide window a paragraph or a picker keeps a line the eye can follow.
QStringList overLongLines(QWidget *scope, int readable);

// Visible texts and controls under `scope` that `cover` (in window
// coordinates) lies over.
QStringList contentUnder(QWidget *scope, const QRect &cover);

// Opens `combo`'s popup and checks that every entry it shows, the
// highlighted one included, stands out 4.5 : 1 from its row's background
// (the strongest pixel of the row against its most common colour); closes it.
QStringList unreadableComboEntries(QComboBox *combo);

// "QLabel wordLabel «text»" for messages.
QString describe(const QWidget *widget);

} // namespace LookChecks
