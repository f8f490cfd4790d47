/*
 * Widgets whose colours follow the theme: a SchemeColor is a function from a ColorScheme to a
 * colour, run again at each paint or palette change. TintBox paints a rounded or top-rounded shape
 * with a scheme fill or a fixed gradient, an optional border and, when clickable, a focus ring.
 * IconGlyph paints one icon, and SchemeLabel writes its colour into its palette. addAccentHeading
 * pairs a small accent bar with a bold title.
 */
#include "widgets/LessonKit.h"
#include "widgets/ReadableAccent.h"

#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "widgets/FocusMarks.h"
#include "widgets/Labels.h"
#include "widgets/MaterialIcons.h"
#include "widgets/PressableWidget.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

SchemeColor SchemeColors::fixed(const QColor &color)
{
    return [color](const ColorScheme &) { return color; };
}

SchemeColor SchemeColors::onSurface()
{
    return [](const ColorScheme &scheme) { return scheme.onSurface; };
}

SchemeColor SchemeColors::onSurfaceVariant()
{
    return [](const ColorScheme &scheme) { return scheme.onSurfaceVariant; };
}

SchemeColor SchemeColors::outlineVariant()
{
    return [](const ColorScheme &scheme) { return scheme.outlineVariant; };
}

SchemeColor SchemeColors::cardFill()
{
    return [](const ColorScheme &scheme) { return scheme.surfaceContainerLow; };
}

SchemeColor SchemeColors::readableAccent(const QColor &accent, double tint, double ratio)
{
    return [accent, tint, ratio](const ColorScheme &scheme) {
        QColor ink = accent;
        // Each pass hands the previous result to AppColors::readable against the next surface.
        // With a positive tint, the background used is the accent composited at that tint over the
        // surface.
        for (const QColor &under : {scheme.surface, scheme.surfaceContainerLow, scheme.surfaceContainer})
            ink = AppColors::readable(ink, tint > 0.0 ? AppColors::composite(accent, tint, under) : under, ratio);
        return ink;
    };
}

TintBox::TintBox(QWidget *parent)
    : QWidget(parent)
{
}

void TintBox::setFill(const SchemeColor &fill)
{
    m_fill = fill;
    // An invalid gradient start is what paintEvent reads as no gradient, so setting a fill clears
    // it.
    m_gradientFrom = m_gradientTo = QColor();
    update();
}

void TintBox::setFill(const QColor &fill)
{
    setFill(SchemeColors::fixed(fill));
}

void TintBox::setGradient(const QColor &from, const QColor &to)
{
    m_fill = nullptr;
    m_gradientFrom = from;
    m_gradientTo = to;
    update();
}

void TintBox::setBorder(const SchemeColor &border, qreal width)
{
    m_border = border;
    m_borderWidth = width;
    update();
}

void TintBox::setBorder(const QColor &border, qreal width)
{
    setBorder(SchemeColors::fixed(border), width);
}

void TintBox::setRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void TintBox::setTopCornersOnly(bool topOnly)
{
    m_topOnly = topOnly;
    update();
}

void TintBox::setClickable(bool clickable)
{
    m_clickable = clickable;
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // Only a clickable box takes focus, so Tab skips decorative ones.
    setFocusPolicy(clickable ? Qt::StrongFocus : Qt::NoFocus);
}

void TintBox::paintEvent(QPaintEvent *)
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A stroke is centred on the path, so the shape is pulled in by half the border width to keep
    // the line inside the widget; a 2 px border insets 1 px on each side.
    const qreal inset = m_border ? m_borderWidth / 2 : 0;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QPainterPath path;
    if (m_topOnly) {
        // The radius is capped at the box height so the corner arcs never reach past the bottom,
        // which stays square.
        const qreal r = std::min(m_radius, box.height());
        path.moveTo(box.left(), box.bottom());
        path.lineTo(box.left(), box.top() + r);
        // Each arc sweeps -90 degrees: this one from the left side up to the top, the next from
        // the top down to the right side.
        path.arcTo(QRectF(box.left(), box.top(), 2 * r, 2 * r), 180, -90);
        path.lineTo(box.right() - r, box.top());
        path.arcTo(QRectF(box.right() - 2 * r, box.top(), 2 * r, 2 * r), 90, -90);
        path.lineTo(box.right(), box.bottom());
        path.closeSubpath();
    } else {
        path.addRoundedRect(box, m_radius, m_radius);
    }
    // A gradient wins over a scheme fill; it runs left to right across the box.
    if (m_gradientFrom.isValid()) {
        QLinearGradient gradient(box.topLeft(), box.topRight());
        gradient.setColorAt(0, m_gradientFrom);
        gradient.setColorAt(1, m_gradientTo);
        painter.fillPath(path, gradient);
    } else if (m_fill) {
        painter.fillPath(path, m_fill(scheme));
    }
    if (m_border) {
        painter.setPen(QPen(m_border(scheme), m_borderWidth));
        painter.drawPath(path);
    }
    // The dashed ring sits 3 px inside the shape, its radius reduced by the same, clamped at zero
    // for small radii.
    if (m_clickable && FocusMarks::shows(this)) {
        painter.setPen(QPen(AppTheme::focusRing(scheme), 1.5, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(3, 3, -3, -3), std::max(0.0, m_radius - 3), std::max(0.0, m_radius - 3));
    }
}

void TintBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_clickable && PressableWidget::takeClick(this, event)) {
        emit clicked();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void TintBox::keyPressEvent(QKeyEvent *event)
{
    if (m_clickable && PressableWidget::takeActivationKey(event, true)) {
        emit clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TintBox::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Repainting on a palette change runs the scheme functions again against the new scheme.
    if (event->type() == QEvent::PaletteChange)
        update();
}

IconGlyph::IconGlyph(const QString &name, const SchemeColor &color, int size, QWidget *parent)
    : QWidget(parent)
    , m_name(name)
    , m_color(color)
    , m_size(size)
{
    setFixedSize(size, size);
    // Presses fall through the glyph to the widget under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void IconGlyph::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    update();
}

void IconGlyph::setColor(const SchemeColor &color)
{
    m_color = color;
    update();
}

void IconGlyph::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    MaterialIcons::paint(painter, QRectF(rect()), m_name, m_color(AppTheme::schemeFor(this)));
}

void IconGlyph::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        update();
}

SchemeLabel::SchemeLabel(const QString &text, int pixelSize, QFont::Weight weight, QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setText(text);
    QFont f = font();
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    setFont(f);
}

void SchemeLabel::setColor(const SchemeColor &color)
{
    m_color = color;
    applyColor();
}

void SchemeLabel::setColor(const QColor &color)
{
    setColor(SchemeColors::fixed(color));
}

void SchemeLabel::applyColor()
{
    if (!m_color)
        return;
    const QColor wanted = m_color(AppTheme::schemeFor(this));
    // This check is skipped when the colour is already an explicitly set brush. setPalette sends
    // another PaletteChange, which calls applyColor again, and this check ends that loop.
    if (palette().color(QPalette::WindowText) == wanted && palette().isBrushSet(QPalette::Active, QPalette::WindowText))
        return;
    QPalette p = palette();
    // All three colour groups get the colour, so the text keeps it when the window is inactive or
    // the label is disabled.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::WindowText, wanted);
    setPalette(p);
}

void SchemeLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColor();
}

QLabel *addAccentHeading(QHBoxLayout *heading, const QString &title, const QColor &accent, QWidget *parent)
{
    heading->setSpacing(8);
    auto *bar = new TintBox(parent);
    bar->setFill(accent);
    bar->setRadius(2);
    // A 4 px wide bar with radius 2 gets fully rounded ends.
    bar->setFixedSize(4, 16);
    heading->addWidget(bar);
    QLabel *label = createSizedLabel(title, 15, QFont::Bold, parent);
    heading->addWidget(label);
    return label;
}
