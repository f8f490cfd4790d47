/*
 * Judges how a widget tree looks: the contrast of texts and icons against a screenshot, labels cut
 * off, overlapping controls, rows and fields stretched too wide, wrapped lines too long, drop-down
 * entries and what lies under a covering rect. Most checks follow one path. They walk the scope's
 * descendants and skip the floating layer. They take the part in sight in window coordinates
 * (visibleRectInWindow), narrow it to a text, ink or icon box, and require that nothing else
 * covers it (isOnTop). Then they sample the screenshot in boxColours and compare the colours with
 * a threshold. Every check returns a list of readable fault strings, empty when all pass.
 * Screenshot boxes are window coordinates, so the shot must show the whole window from its
 * top-left corner.
 */
#include "support/ui/LookChecks.h"

#include "support/TestEnv.h"
#include "theme/AppColors.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace LookChecks {

namespace {

bool isRichText(const QLabel *label)
{
    // Rich text is either set outright or left to Qt's markup guess under AutoText; overLongLines
    // repeats the same test inline.
    return label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

// The text a widget shows, without mnemonic marks; empty for none.
QString shownText(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget)) {
        // A label that shows a picture or a movie counts as having no text, so the text checks
        // pass over it.
        if (!label->pixmap().isNull() || label->movie())
            return {};
        // Markup is rendered to plain text so that tags and entities do not count as shown
        // characters.
        if (isRichText(label)) {
            QTextDocument document;
            document.setHtml(label->text());
            return document.toPlainText().trimmed();
        }
        return label->text().trimmed();
    }
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        // An icon-only tool button shows no text even when text() is set.
        if (const auto *tool = qobject_cast<const QToolButton *>(button);
            tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return {};
        QString text = button->text();
        // Drops each & that is not followed by another, so a doubled one stays as a literal: "Save
        // && &Quit" becomes "Save & Quit".
        text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
        return text.trimmed();
    }
    return {};
}

// Whether some ancestor of `widget` (or the widget) is named `name`.
bool insideNamed(const QWidget *widget, const QString &name)
{
    // The walk starts at the widget itself and goes up through the top-level window.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w->objectName() == name)
            return true;
    }
    return false;
}

// The mascot floating over the home tabs is judged on its own (contentUnder).
bool isFloatingLayer(const QWidget *widget)
{
    return insideNamed(widget, QStringLiteral("floatingBurger"));
}

QRect inWindow(const QWidget *widget, const QRect &rect)
{
    // Only the corner is mapped; the size stays the same, since mapping changes position and not
    // scale.
    return QRect(widget->mapTo(widget->window(), rect.topLeft()), rect.size());
}

// Whether what is on top at the middle of `box` (window coordinates) is
// `widget` itself, a part of it or what holds it: no other widget covers it.
bool isOnTop(const QWidget *widget, const QRect &box)
{
    QWidget *window = widget->window();
    // A snack lets the pointer through to what it covers, but it covers it,
    // whole or in part.
    for (const QWidget *snack : window->findChildren<QWidget *>(QStringLiteral("snackBar"))) {
        // A visible snack bar counts as covering when it meets any part of the box, unless it
        // holds the widget.
        if (snack->isVisible() && !snack->isAncestorOf(widget) && inWindow(snack, snack->rect()).intersects(box))
            return false;
    }
    // childAt gives the deepest visible child under the centre; when there is none, only the
    // window is there and the widget counts as on top.
    const QWidget *hit = window->childAt(box.center());
    if (!hit)
        return true;
    // A hit on a part of the widget (a label inside a button) or on a holder of it still counts as
    // the widget showing.
    return hit == widget || widget->isAncestorOf(hit) || hit->isAncestorOf(widget);
}

// Whether a text holds a picture character (🔊, 📍) that the font draws in
// colours of its own: its darkest pixel then says nothing of the text's colour.
bool holdsColourGlyph(const QString &text)
{
    for (const uint code : text.toUcs4()) {
        // Code points from U+1F000 upward and from U+2600 to U+27FF are taken as picture
        // characters.
        if (code >= 0x1F000 || (code >= 0x2600 && code < 0x2800))
            return true;
    }
    return false;
}

bool isBold(const QFont &font)
{
    // DemiBold and every heavier weight count as bold.
    return font.weight() >= QFont::DemiBold;
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    return AppColors::contrast(a, b);
}

bool isLargeText(const QWidget *widget)
{
    const int pixels = QFontInfo(widget->font()).pixelSize();
    // Large text gets the lower 3.0 threshold in lowContrastTexts: 24 px or more, or 19 px or more
    // when bold, so 18 px bold is not large and 20 px bold is.
    return pixels >= 24 || (pixels >= 19 && isBold(widget->font()));
}

QRect visibleRectInWindow(const QWidget *widget)
{
    // A hidden widget gives an empty rect, which every caller treats as out of sight.
    if (!widget->isVisible())
        return {};
    const QWidget *window = widget->window();
    QRect rect = inWindow(widget, widget->rect());
    // Every ancestor below the window clips the rect, then the window does, so scroll viewports
    // cut it. A 100 px tall label at y 150 under a viewport that ends at y 200 keeps 50 px.
    for (const QWidget *ancestor = widget->parentWidget(); ancestor && ancestor != window;
         ancestor = ancestor->parentWidget())
        rect &= inWindow(ancestor, ancestor->rect());
    return rect & window->rect();
}

QRect textBox(const QWidget *widget)
{
    const QString text = shownText(widget);
    if (text.isEmpty())
        return {};
    const QFontMetrics metrics(widget->font());
    // A widget that paints its own text publishes the rect it draws in, and the text is taken as
    // centred there.
    if (const QVariant painted = widget->property(paintedTextRect); painted.isValid())
        return metrics.boundingRect(painted.toRect(), Qt::AlignCenter, text);
    if (const auto *label = qobject_cast<const QLabel *>(widget)) {
        const int margin = label->margin();
        // Follows QLabel's own layout: the margin on every side, the indent only on the left and
        // only when positive.
        QRect inner = label->contentsRect().adjusted(margin, margin, -margin, -margin);
        if (label->indent() > 0)
            inner.adjust(label->indent(), 0, 0, 0);
        // Rich text is laid out by a QTextDocument with no document margin, wrapping at the inner
        // width only when the label wraps, and then placed by the label's alignment.
        if (isRichText(label)) {
            QTextDocument document;
            document.setDefaultFont(label->font());
            document.setDocumentMargin(0);
            document.setHtml(label->text());
            document.setTextWidth(label->wordWrap() ? inner.width() : -1);
            const QSize size = document.size().toSize();
            return QStyle::alignedRect(label->layoutDirection(), label->alignment(), size, inner);
        }
        int flags = int(label->alignment());
        if (label->wordWrap())
            flags |= Qt::TextWordWrap;
        return metrics.boundingRect(inner, flags, label->text());
    }
    QRect area = widget->contentsRect();
    Qt::Alignment alignment = Qt::AlignCenter;
    // Check box and radio button text starts after the indicator and its spacing, and is left
    // aligned.
    if (qobject_cast<const QCheckBox *>(widget) || qobject_cast<const QRadioButton *>(widget)) {
        const int indicator = widget->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget)
            + widget->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, widget);
        area.adjust(indicator, 0, 0, 0);
        alignment = Qt::AlignLeft | Qt::AlignVCenter;
    } else if (const auto *button = qobject_cast<const QAbstractButton *>(widget); button && !button->icon().isNull()) {
        const auto *tool = qobject_cast<const QToolButton *>(button);
        // With text under the icon, the text area starts below the icon's height.
        if (tool && tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon) {
            area.adjust(0, button->iconSize().height(), 0, 0);
        } else if (!tool || tool->toolButtonStyle() != Qt::ToolButtonTextOnly) {
            // Icon and text are centred together, so the text sits half the icon's width plus a 4
            // px gap to the right: a 16 px icon shifts it (16 + 4) / 2 = 10 px.
            const int shift = (button->iconSize().width() + 4) / 2;
            area.translate(shift, 0);
        }
    }
    return metrics.boundingRect(area, int(alignment), shownText(widget));
}

QRect inkBox(const QWidget *widget)
{
    const QRect box = textBox(widget);
    if (box.isEmpty())
        return {};
    // The line box holds the font's whole ascent and descent; the glyphs of
    // this text reach from its tallest ink above the first baseline to its
    // lowest ink below the last one.
    const QFontMetrics metrics(widget->font());
    QString text = shownText(widget);
    // Newlines become spaces so that one tight rect measures the highest and lowest ink over every
    // line.
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QRect tight = metrics.tightBoundingRect(text);
    if (tight.isEmpty())
        return {};
    // tight.top() is negative above the baseline. With box top 10, ascent 15 and tight top -11 the
    // ink starts at 14; with box bottom 29, descent 4 and tight bottom 0 it ends at 26, 13 px
    // tall.
    const int top = box.top() + metrics.ascent() + tight.top();
    const int bottom = box.bottom() + 1 - metrics.descent() + tight.bottom();
    // The intersection keeps the ink box inside the line box whatever the font reports.
    return QRect(box.left(), top, box.width(), bottom - top + 1) & box;
}

BoxColours boxColours(const QImage &shot, const QRect &box)
{
    const qreal ratio = shot.devicePixelRatio();
    // Logical window coordinates are scaled by the shot's pixel ratio: at ratio 2 the box (10, 5,
    // 20, 8) becomes (20, 10, 40, 16), then is clipped to the image.
    const QRect pixels = QRect(qRound(box.x() * ratio), qRound(box.y() * ratio), qRound(box.width() * ratio),
                               qRound(box.height() * ratio))
        & shot.rect();
    BoxColours result;
    // An empty area returns the result untouched; the callers that check this skip a box whose
    // background is not valid.
    if (pixels.isEmpty())
        return result;
    // Colours are counted in buckets of 8 levels per channel, so the faint
    // steps of a gradient or a soft edge fall together.
    struct Bucket
    {
        int count = 0;
        qint64 r = 0, g = 0, b = 0;
    };
    QHash<QRgb, Bucket> buckets;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            const QRgb pixel = shot.pixel(x, y);
            // The bucket key drops the low 3 bits of each channel, so (203, 118, 45) and (200,
            // 112, 47) both fall in (200, 112, 40). Exact sums are kept, so the background is the
            // mean of the bucket's real pixels.
            Bucket &bucket = buckets[qRgb(qRed(pixel) & ~7, qGreen(pixel) & ~7, qBlue(pixel) & ~7)];
            ++bucket.count;
            bucket.r += qRed(pixel);
            bucket.g += qGreen(pixel);
            bucket.b += qBlue(pixel);
        }
    }
    // The fullest bucket is the background. The area is not empty, so there is at least one bucket
    // and most is set; on a tie the hash's order picks.
    const Bucket *most = nullptr;
    for (const Bucket &bucket : std::as_const(buckets)) {
        if (!most || bucket.count > most->count)
            most = &bucket;
    }
    result.background = QColor(int(most->r / most->count), int(most->g / most->count), int(most->b / most->count));
    // The strongest colour is one exact pixel, the one that contrasts most with the background,
    // and not a bucket's mean.
    double best = 0;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            const QColor pixel = QColor::fromRgb(shot.pixel(x, y));
            const double ratio = contrastRatio(pixel, result.background);
            if (ratio > best) {
                best = ratio;
                result.strongest = pixel;
            }
        }
    }
    return result;
}

QString describe(const QWidget *widget)
{
    if (!widget)
        return QStringLiteral("nothing");
    QString text = shownText(widget).simplified();
    // Text of up to 24 characters stays whole; a longer one keeps 23 characters plus an ellipsis.
    if (text.size() > 24)
        text = text.left(23) + QChar(0x2026);
    QString out = QString::fromUtf8(widget->metaObject()->className());
    // Without an object name of its own, the widget is placed by its parent's name, if the parent
    // has one.
    if (!widget->objectName().isEmpty())
        out += QLatin1Char(' ') + widget->objectName();
    else if (widget->parentWidget() && !widget->parentWidget()->objectName().isEmpty())
        out += QStringLiteral(" in ") + widget->parentWidget()->objectName();
    if (!text.isEmpty())
        out += QStringLiteral(" «") + text + QStringLiteral("»");
    return out;
}

namespace {

// The painted boxes `widget` lists in `property` whose strongest pixel stands out less than `needed`.
void lowContrastPaintedParts(QWidget *widget, const char *property, const char *what, double needed, const QImage &shot,
                             QStringList &faults)
{
    const QVariantList rects = widget->property(property).toList();
    // The property lists rects in the widget's own coordinates, one per painted part.
    if (rects.isEmpty() || isFloatingLayer(widget))
        return;
    const QRect visible = visibleRectInWindow(widget);
    for (const QVariant &rect : rects) {
        const QRect part = rect.toRect();
        // A part is clipped to the widget, mapped to the window and clipped to what is in sight. A
        // 40×10 part showing 40×4 is passed over, since 160 × 2 < 400.
        const QRect box = inWindow(widget, part & widget->rect()) & visible;
        // Mostly out of sight: judged where it shows whole.
        if (box.width() < 4 || box.height() < 4 || box.width() * box.height() * 2 < part.width() * part.height()
            || !isOnTop(widget, box))
            continue;
        const BoxColours colours = boxColours(shot, box);
        if (!colours.background.isValid())
            continue;
        // A painted part uses its strongest pixel directly; there is no palette colour to fall
        // back to.
        const double measured = contrastRatio(colours.strongest, colours.background);
        if (measured < needed) {
            faults.append(QStringLiteral("%1: painted %2 at (%3, %4) %5 on %6 is %7 : 1, needs %8 : 1")
                              .arg(describe(widget), QString::fromUtf8(what))
                              .arg(part.x())
                              .arg(part.y())
                              .arg(colours.strongest.name(), colours.background.name())
                              .arg(measured, 0, 'f', 2)
                              .arg(needed, 0, 'f', 1));
        }
    }
}

} // namespace

QStringList lowContrastTexts(QWidget *scope, const QImage &shot)
{
    QStringList faults;
    QList<QWidget *> widgets = scope->findChildren<QWidget *>();
    // The scope is checked too, ahead of its descendants.
    widgets.prepend(scope);
    for (QWidget *widget : std::as_const(widgets)) {
        // Labels, and the standard buttons that draw their text() themselves
        // (a button class of the app paints its own face and is judged by eye).
        static const QSet<QByteArray> standardButtons{"QPushButton", "QToolButton", "QCheckBox", "QRadioButton"};
        // Button classes must match by exact class name, so a subclass is judged only when it
        // publishes paintedTextRect.
        if (!qobject_cast<QLabel *>(widget) && !standardButtons.contains(widget->metaObject()->className())
            && !widget->property(paintedTextRect).isValid())
            continue;
        if (isFloatingLayer(widget))
            continue;
        const QRect visible = visibleRectInWindow(widget);
        if (visible.isEmpty())
            continue;
        // Only the part of the glyphs in sight is measured: a line that a
        // scroll view's edge cuts through shows some of its ink, or none (a
        // text with none in sight is passed over; one cut where nothing
        // scrolls is a fault of clippedLabels).
        const QRect box = inWindow(widget, inkBox(widget) & widget->rect()) & visible;
        if (box.width() < 4 || box.height() < 4 || !isOnTop(widget, box))
            continue;
        const BoxColours colours = boxColours(shot, box);
        if (!colours.background.isValid())
            continue;
        // The text colour is the pixel that stands out most; the palette's
        // colour replaces it when that pixel lies on the way from the
        // background to it (a thin stroke never reaches its full colour), but
        // not when the widget paints in a colour of its own.
        // A see-through text colour shows mixed with what lies under it.
        QColor own = widget->property(paintedTextRect).isValid() ? colours.strongest
                                                                 : widget->palette().color(widget->foregroundRole());
        // A translucent text colour is blended over the measured background by its own alpha
        // before it is compared.
        if (own.alpha() < 255)
            own = AppColors::composite(own, own.alphaF(), colours.background);
        const auto distance = [](const QColor &a, const QColor &b) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
        };
        // Channel distance is the sum of the absolute differences. On white, a grey (120, 120,
        // 120) stroke of black text lies 360 from black but white lies 765 away, and black
        // contrasts more, so black is measured instead of the grey.
        const bool towardsOwn = distance(colours.strongest, own) < distance(colours.background, own)
            && contrastRatio(own, colours.background) >= contrastRatio(colours.strongest, colours.background);
        // A plain label with a picture character among its words draws the
        // words in its palette's colour.
        const auto *label = qobject_cast<const QLabel *>(widget);
        const bool colourGlyph = label && !isRichText(label) && holdsColourGlyph(shownText(widget));
        // Otherwise the measured pixel wins, which catches text drawn in a colour other than its
        // palette's.
        const QColor text = towardsOwn || colourGlyph ? own : colours.strongest;
        const double measured = contrastRatio(text, colours.background);
        // A disabled control is still legible, so the learner sees what comes next.
        const double needed = isLargeText(widget) || !widget->isEnabled() ? 3.0 : 4.5;
        if (measured < needed) {
            faults.append(QStringLiteral("%1: %2 on %3 is %4 : 1, needs %5 : 1")
                              .arg(describe(widget), text.name(), colours.background.name())
                              .arg(measured, 0, 'f', 2)
                              .arg(needed, 0, 'f', 1));
        }
    }
    // Painted text parts are checked after the widgets, always at 4.5 whatever their size.
    for (QWidget *widget : std::as_const(widgets))
        lowContrastPaintedParts(widget, paintedTextRects, "text", 4.5, shot, faults);
    return faults;
}

QRect iconBox(const QWidget *widget)
{
    // A published rect is used as it stands, in widget coordinates.
    if (const QVariant painted = widget->property(paintedIconRect); painted.isValid())
        return painted.toRect();
    // The kit's painted glyph fills its square in the middle of its box.
    if (widget->inherits("IconGlyph"))
        return QStyle::alignedRect(widget->layoutDirection(), Qt::AlignCenter, widget->sizeHint(), widget->rect());
    if (const auto *label = qobject_cast<const QLabel *>(widget)) {
        const QPixmap pixmap = label->pixmap();
        if (pixmap.isNull())
            return {};
        const QSize size = (QSizeF(pixmap.size()) / pixmap.devicePixelRatio()).toSize();
        // A pixmap over 64 logical px on either side counts as a picture, not an icon: 128×128 at
        // ratio 2 is 64×64 and still counts.
        if (size.width() > 64 || size.height() > 64)
            return {};
        return QStyle::alignedRect(label->layoutDirection(), label->alignment(), size, label->contentsRect());
    }
    const auto *button = qobject_cast<const QAbstractButton *>(widget);
    if (!button || button->icon().isNull() || button->iconSize().isEmpty())
        return {};
    const QSize size = button->iconSize();
    const QRect area = button->contentsRect();
    const QString text = shownText(button);
    const auto *tool = qobject_cast<const QToolButton *>(button);
    // An icon with no text beside it is centred in the contents rect.
    if (text.isEmpty())
        return QStyle::alignedRect(button->layoutDirection(), Qt::AlignCenter, size, area);
    // Under text-under-icon the icon is centred across, 2 px below the top.
    if (tool && tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon)
        return QRect(area.center().x() - size.width() / 2, area.top() + 2, size.width(), size.height());
    if (tool && tool->toolButtonStyle() == Qt::ToolButtonTextOnly)
        return {};
    // Icon and text side by side, centred together; the icon on the left.
    const int width = size.width() + 4 + QFontMetrics(button->font()).horizontalAdvance(text);
    // Icon and text share one centred group; with a centre of 100, a 16 px icon and 60 px of text
    // the group is 80 px wide and the icon spans 60 to 75.
    return QRect(area.center().x() - width / 2, area.center().y() - size.height() / 2, size.width(), size.height());
}

QStringList lowContrastIcons(QWidget *scope, const QImage &shot)
{
    QStringList faults;
    QList<QWidget *> widgets = scope->findChildren<QWidget *>();
    widgets.prepend(scope);
    for (QWidget *widget : std::as_const(widgets)) {
        if (isFloatingLayer(widget))
            continue;
        const QRect icon = iconBox(widget);
        // Icons under 6 px on either side are passed over.
        if (icon.width() < 6 || icon.height() < 6)
            continue;
        const QRect visible = visibleRectInWindow(widget);
        // As with painted parts, an icon less than half in sight or covered by another widget is
        // not judged.
        const QRect box = inWindow(widget, icon & widget->rect()) & visible;
        // Mostly out of sight (scrolled away, under an edge): judged where it shows whole.
        if (box.width() * box.height() * 2 < icon.width() * icon.height() || !isOnTop(widget, box))
            continue;
        const BoxColours colours = boxColours(shot, box);
        if (!colours.background.isValid())
            continue;
        const double measured = contrastRatio(colours.strongest, colours.background);
        // iconRatio holds for enabled and disabled icons alike; the fault text only notes which.
        if (measured < iconRatio) {
            faults.append(QStringLiteral("%1%2: icon %3 on %4 is %5 : 1, needs %6 : 1")
                              .arg(describe(widget), widget->isEnabled() ? QString() : QStringLiteral(" (disabled)"),
                                   colours.strongest.name(), colours.background.name())
                              .arg(measured, 0, 'f', 2)
                              .arg(iconRatio, 0, 'f', 1));
        }
    }
    for (QWidget *widget : std::as_const(widgets))
        lowContrastPaintedParts(widget, paintedIconRects, "icon", iconRatio, shot, faults);
    return faults;
}

QStringList clippedLabels(QWidget *scope)
{
    QStringList faults;
    // Only descendant labels are checked; the scope itself is not.
    const QList<QLabel *> labels = scope->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        if (isFloatingLayer(label) || shownText(label).isEmpty() || visibleRectInWindow(label).isEmpty())
            continue;
        const int margin = label->margin();
        const QRect inner = label->contentsRect().adjusted(margin, margin, -margin, -margin);
        const QRect box = textBox(label);
        if (label->wordWrap()) {
            // A wrapping label needs heightForWidth at its current width; 1 px of slack is
            // allowed.
            const int needed = label->heightForWidth(label->width());
            if (needed > label->height() + 1) {
                faults.append(QStringLiteral("%1: needs %2 px of height, has %3")
                                  .arg(describe(label))
                                  .arg(needed)
                                  .arg(label->height()));
                continue;
            }
        } else if (box.width() > inner.width() + 1 || box.height() > inner.height() + 1) {
            // A label that does not wrap must fit its text box within the inner rect, again with 1
            // px of slack.
            faults.append(QStringLiteral("%1: needs %2×%3 px, has %4×%5")
                              .arg(describe(label))
                              .arg(box.width())
                              .arg(box.height())
                              .arg(inner.width())
                              .arg(inner.height()));
            continue;
        }
        // Only the part of the text inside the label is followed up the tree, so a cut inside the
        // label is not reported twice.
        const QRect shown = box & label->rect();
        for (QWidget *ancestor = label->parentWidget(); ancestor && !ancestor->isWindow();
             ancestor = ancestor->parentWidget()) {
            const QRect inAncestor(label->mapTo(ancestor, shown.topLeft()), shown.size());
            const auto *area = qobject_cast<const QAbstractScrollArea *>(ancestor->parentWidget());
            // At a scroll viewport, a cut counts only along an axis that cannot scroll (its bar's
            // maximum is 0). The walk stops there either way, since what lies above the viewport
            // does not clip scrolled content.
            if (area && area->viewport() == ancestor) {
                // What a scroll area can scroll to is not cut.
                const bool acrossCut = area->horizontalScrollBar()->maximum() == 0
                    && (inAncestor.left() < 0 || inAncestor.right() > ancestor->width() - 1);
                const bool downCut = area->verticalScrollBar()->maximum() == 0
                    && (inAncestor.top() < 0 || inAncestor.bottom() > ancestor->height() - 1);
                if (acrossCut || downCut)
                    faults.append(QStringLiteral("%1: cut by the edge of %2").arg(describe(label), describe(area)));
                break;
            }
            // Elsewhere, the first ancestor that does not wholly hold the text is reported and the
            // walk ends.
            if (!ancestor->rect().contains(inAncestor)) {
                faults.append(QStringLiteral("%1: cut by the edge of %2").arg(describe(label), describe(ancestor)));
                break;
            }
        }
    }
    return faults;
}

QStringList partlyHidden(QWidget *widget)
{
    const QRect whole = inWindow(widget, widget->rect());
    const QRect shown = visibleRectInWindow(widget);
    // A hidden widget has an empty shown rect, so it is reported with zeros in sight.
    if (shown == whole)
        return {};
    return {QStringLiteral("%1: %2 of its %3 px of height and %4 of its %5 px of width in sight")
                .arg(describe(widget))
                .arg(shown.height())
                .arg(whole.height())
                .arg(shown.width())
                .arg(whole.width())};
}

bool isInteractive(const QWidget *widget)
{
    // Scroll bars are sliders, so they are excluded before the slider test.
    if (qobject_cast<const QScrollBar *>(widget))
        return false;
    if (qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QLineEdit *>(widget)
        || qobject_cast<const QComboBox *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget)
        || qobject_cast<const QAbstractSlider *>(widget) || widget->inherits("PressableWidget"))
        return true;
    // Text editors count as controls only while they can be edited.
    if (const auto *edit = qobject_cast<const QTextEdit *>(widget))
        return !edit->isReadOnly();
    if (const auto *edit = qobject_cast<const QPlainTextEdit *>(widget))
        return !edit->isReadOnly();
    return false;
}

QStringList overlappingControls(QWidget *scope)
{
    struct Control
    {
        QWidget *widget;
        QRect rect;
    };
    QList<Control> controls;
    // findChildren leaves out the scope itself, so it is never paired.
    for (QWidget *widget : scope->findChildren<QWidget *>()) {
        if (!isInteractive(widget) || isFloatingLayer(widget))
            continue;
        // The parts of a compound control (a combo box's field) are the control.
        bool part = false;
        // The field inside a combo box or spin box is skipped, since the box around it already
        // stands for it.
        for (const QWidget *w = widget->parentWidget(); w && w != scope; w = w->parentWidget())
            part = part || qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w);
        if (part)
            continue;
        const QRect rect = visibleRectInWindow(widget);
        if (!rect.isEmpty())
            controls.append({widget, rect});
    }
    QStringList faults;
    // Each pair is tested once. A widget and its ancestor never count as overlapping, and an
    // overlap under 2 px either way, such as a shared edge, passes.
    for (qsizetype i = 0; i < controls.size(); ++i) {
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            const Control &a = controls[i];
            const Control &b = controls[j];
            if (a.widget->isAncestorOf(b.widget) || b.widget->isAncestorOf(a.widget))
                continue;
            // The arrows of a sideways-scrolling row float over its ends by design.
            if (a.widget->objectName().startsWith(u"sideScroll") || b.widget->objectName().startsWith(u"sideScroll"))
                continue;
            const QRect both = a.rect & b.rect;
            if (both.width() >= 2 && both.height() >= 2)
                faults.append(QStringLiteral("%1 and %2 overlap by %3×%4 px")
                                  .arg(describe(a.widget), describe(b.widget))
                                  .arg(both.width())
                                  .arg(both.height()));
        }
    }
    return faults;
}

QStringList overWideControls(QWidget *scope, int readable)
{
    QStringList faults;
    QList<QWidget *> widgets = scope->findChildren<QWidget *>();
    widgets.prepend(scope);
    for (QWidget *widget : std::as_const(widgets)) {
        if (isFloatingLayer(widget) || visibleRectInWindow(widget).isEmpty())
            continue;
        const auto *edit = qobject_cast<const QTextEdit *>(widget);
        const auto *plain = qobject_cast<const QPlainTextEdit *>(widget);
        // An editable field wider than readable is reported, and its layout is not checked for
        // rows as well.
        const bool field = qobject_cast<const QLineEdit *>(widget) || (edit && !edit->isReadOnly())
            || (plain && !plain->isReadOnly());
        bool part = false;
        for (const QWidget *w = widget->parentWidget(); w && w != scope; w = w->parentWidget())
            part = part || qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w);
        if (field && !part && widget->width() > readable) {
            faults.append(QStringLiteral("%1: a text field %2 px wide").arg(describe(widget)).arg(widget->width()));
            continue;
        }
        // A row that scrolls sideways is as wide as its content, not stretched.
        const auto *area = widget->parentWidget()
            ? qobject_cast<const QAbstractScrollArea *>(widget->parentWidget()->parentWidget())
            : nullptr;
        // A widget laid straight into a scroll viewport is skipped, as the comment above says.
        if (area && area->viewport() == widget->parentWidget())
            continue;
        // The rows of buttons this widget lays out, its own layout's nested ones included.
        QList<QLayout *> layouts;
        // The list grows while it is read, so nested layouts are visited breadth first; the loop
        // goes by index because appending can move the list's storage.
        if (widget->layout())
            layouts.append(widget->layout());
        for (qsizetype i = 0; i < layouts.size(); ++i) {
            QLayout *layout = layouts[i];
            QRect span;
            int buttons = 0;
            int filled = 0;
            for (int j = 0; j < layout->count(); ++j) {
                QLayoutItem *item = layout->itemAt(j);
                if (item->layout())
                    layouts.append(item->layout());
                QWidget *child = item->widget();
                // Only visible controls count as buttons, minus scroll bars and side-scroll
                // arrows; span unites their geometry in the parent's coordinates.
                if (child && child->isVisible() && isInteractive(child) && !qobject_cast<QScrollBar *>(child)
                    && !child->objectName().startsWith(u"sideScroll")) {
                    ++buttons;
                    filled += child->width();
                    span |= child->geometry();
                }
            }
            const auto *row = qobject_cast<const QBoxLayout *>(layout);
            // Only a horizontal box layout is a row. With readable 600, three 250 px buttons
            // spanning 800 are a fault (1500 > 800); three 80 px tools at the ends of an 800 px
            // bar pass (480 < 800).
            const bool across = row
                && (row->direction() == QBoxLayout::LeftToRight || row->direction() == QBoxLayout::RightToLeft);
            // Buttons that fill their row, rather than a bar's tools kept at its ends.
            if (across && buttons >= 3 && span.width() > readable && filled * 2 > span.width())
                faults.append(QStringLiteral("%1: a row of %2 buttons %3 px wide")
                                  .arg(describe(widget))
                                  .arg(buttons)
                                  .arg(span.width()));
        }
    }
    return faults;
}

QStringList overLongLines(QWidget *scope, int readable)
{
    QStringList faults;
    QList<QWidget *> widgets = scope->findChildren<QWidget *>();
    widgets.prepend(scope);
    for (QWidget *widget : std::as_const(widgets)) {
        // Only widgets wider than readable can fail, so narrow ones cost no text measuring.
        if (widget->width() <= readable || isFloatingLayer(widget) || visibleRectInWindow(widget).isEmpty())
            continue;
        // Any drop-down box wider than readable is a fault, whatever its entries.
        if (qobject_cast<const QComboBox *>(widget)) {
            faults.append(QStringLiteral("%1: a drop-down box %2 px wide").arg(describe(widget)).arg(widget->width()));
            continue;
        }
        const auto *label = qobject_cast<const QLabel *>(widget);
        if (!label || !label->wordWrap() || label->text().isEmpty())
            continue;
        QString text = label->text();
        // This is the same rich-text test as isRichText; markup is rendered to plain text before
        // it is measured.
        if (label->textFormat() == Qt::RichText
            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()))) {
            QTextDocument document;
            document.setHtml(text);
            text = document.toPlainText();
        }
        const int lineRoom = label->contentsRect().width();
        int longest = 0;
        for (const QString &line : text.split(QLatin1Char('\n')))
            longest = std::max(longest, label->fontMetrics().horizontalAdvance(line));
        // A line cannot be wider than the label's contents, since the label wraps there. With
        // readable 700 and 900 px of room, a 1200 px line reports 900, while a 500 px line passes.
        if (std::min(longest, lineRoom) > readable)
            faults.append(
                QStringLiteral("%1: a text line %2 px long").arg(describe(widget)).arg(std::min(longest, lineRoom)));
    }
    return faults;
}

QStringList unreadableComboEntries(QComboBox *combo)
{
    QStringList faults;
    if (combo->count() == 0)
        return faults;
    combo->showPopup();
    QAbstractItemView *view = combo->view();
    // The popup opens asynchronously; a popup that is not shown within 3 s is itself the fault.
    if (!waitUntil([view] { return view->isVisible() && view->window()->isVisible(); }, 3000)) {
        faults.append(QStringLiteral("%1: the popup did not open").arg(describe(combo)));
        return faults;
    }
    // Pending events are let through so the popup paints before it is grabbed.
    QCoreApplication::processEvents();
    const QImage shot = view->grab().toImage();
    // Only the first six entries are judged.
    const int rows = std::min(combo->count(), 6);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = view->model()->index(row, combo->modelColumn(), view->rootIndex());
        // visualRect is in viewport coordinates, so it is moved by the viewport's place in the
        // view to match the grabbed image, then clipped to it.
        const QRect box = view->visualRect(index).translated(view->viewport()->pos()) & shot.rect();
        // Rows scrolled out of the grab clip to under 4 px and are skipped.
        if (box.height() < 4)
            continue;
        const BoxColours colours = boxColours(shot, box);
        const double ratio = contrastRatio(colours.strongest, colours.background);
        if (ratio < 4.5)
            faults.append(QStringLiteral("%1: entry «%2»%3 is %4 : 1 (%5 on %6)")
                              .arg(describe(combo), combo->itemText(row),
                                   row == combo->currentIndex() ? QStringLiteral(" (highlighted)") : QString())
                              .arg(ratio, 0, 'f', 2)
                              .arg(colours.strongest.name(), colours.background.name()));
    }
    // The popup is closed and the wait ends when it is hidden, so the next check starts with it
    // shut; the wait's result is not used.
    combo->hidePopup();
    waitUntil([view] { return !view->isVisible(); }, 3000);
    return faults;
}

// cover is in window coordinates. Text widgets, controls and Card widgets whose part in sight
// meets it are listed by description; for text, only the text box counts.
QStringList contentUnder(QWidget *scope, const QRect &cover)
{
    QStringList covered;
    for (QWidget *widget : scope->findChildren<QWidget *>()) {
        if (isFloatingLayer(widget))
            continue;
        const bool isText = !shownText(widget).isEmpty();
        if (!isText && !isInteractive(widget) && !widget->inherits("Card"))
            continue;
        QRect rect = visibleRectInWindow(widget);
        if (isText)
            rect &= inWindow(widget, textBox(widget));
        if (rect.intersects(cover))
            covered.append(describe(widget));
    }
    return covered;
}

} // namespace LookChecks
