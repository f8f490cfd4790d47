/*
 * Turns the brand seed colour into a light and a dark ColorScheme and derives from a scheme
 * everything the application shows: a QPalette, a style sheet made by replacing each {role} token
 * in a template with that role's colour, and a font family list. apply() ties these together: it
 * records the brightness in s_current (read by current() and currentBrightness()), installs the
 * Fusion-based SchemeStyle on its first call only, then sets palette, font and style sheet, and
 * finally restores the fonts widgets had set on themselves. SchemeStyle draws check boxes and
 * combo box arrows from the palette, so those follow the palette apply() installs.
 */
#include "theme/AppTheme.h"

#include "theme/AppColors.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace {

// Written only by apply(); current() and currentBrightness() read it, so both report Light until
// the first apply().
Brightness s_current = Brightness::Light;

// Fusion outlines a check box with a darker shade of the window colour, which
// vanishes on a dark surface. This draws the box from the scheme's roles
// instead: outline, filled with the primary colour and a tick when checked.
// It also draws a drop-down's arrow in the box's text colour.
class SchemeStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    // Takes over two primitives, a combo box's down arrow and the check box indicator; every other
    // element goes to the wrapped style unchanged.
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        // Only arrows drawn for a QComboBox; down arrows of any other widget keep the wrapped
        // style's drawing.
        if (element == PE_IndicatorArrowDown && qobject_cast<const QComboBox *>(widget)) {
            drawDropDownArrow(option, painter);
            return;
        }
        if (element != PE_IndicatorCheckBox) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        const QPalette &palette = option->palette;
        const bool enabled = option->state.testFlag(State_Enabled);
        // A partly checked box (State_NoChange) is drawn exactly like a checked one, filled and
        // ticked.
        const bool on = option->state.testFlag(State_On) || option->state.testFlag(State_NoChange);
        // Inset so the 2px pen, which straddles the path, is not cut off at the edge of the option
        // rectangle.
        const QRectF box = QRectF(option->rect).adjusted(1.5, 1.5, -1.5, -1.5);
        // save/restore keeps the antialiasing hint, pen and brush from leaking into whatever the
        // painter draws next.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // Through palette(), Highlight is the scheme's primary and Dark its outline, so a checked
        // box takes primary and an empty one the outline colour.
        QColor edge = on ? palette.color(QPalette::Highlight) : palette.color(QPalette::Dark);
        // Only focus that came from the keyboard recolours the edge; a box focused by a click
        // keeps its normal edge.
        if (option->state.testFlag(State_HasFocus) && option->state.testFlag(State_KeyboardFocusChange))
            edge = palette.color(QPalette::Highlight);
        // Checked last, so a disabled box takes the disabled text colour whether it is checked or
        // focused.
        if (!enabled)
            edge = palette.color(QPalette::Disabled, QPalette::Text);
        painter->setPen(QPen(edge, 2));
        // A checked box is filled with its edge colour, so a disabled checked box is filled with
        // the disabled ink.
        painter->setBrush(on ? edge : palette.color(QPalette::Base));
        painter->drawRoundedRect(box, 2, 2);
        if (on) {
            QPainterPath tick;
            // The tick's three points are fractions of the box, so it scales with the indicator's
            // size.
            tick.moveTo(box.left() + box.width() * 0.22, box.top() + box.height() * 0.52);
            tick.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.72);
            tick.lineTo(box.left() + box.width() * 0.78, box.top() + box.height() * 0.30);
            // HighlightedText is onPrimary, the colour that reads on the primary fill.
            painter->setPen(
                QPen(palette.color(QPalette::HighlightedText), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter->setBrush(Qt::NoBrush);
            painter->drawPath(tick);
        }
        painter->restore();
    }

private:
    // A drop-down's chevron in its text colour (the disabled ink while it is
    // disabled). The sheet styles the box but leaves its drop-down button
    // alone: a rule for that button would leave the arrow undrawn.
    static void drawDropDownArrow(const QStyleOption *option, QPainter *painter)
    {
        const bool enabled = option->state.testFlag(State_Enabled);
        const QColor ink = option->palette.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Text);
        // Like the check box, inset so the stroke is not cut off at the option rectangle's edge.
        const QRectF box = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
        // The chevron's half-width: the smaller of the box's width and 1.6 times its height,
        // halved, then 80 %. For a 12 x 8 box, min(12, 12.8) = 12, giving 6 * 0.8 = 4.8: the
        // chevron is 9.6 wide and 4.8 tall.
        const qreal half = std::min(box.width(), box.height() * 1.6) / 2 * 0.8;
        const QPointF centre = box.center();
        QPainterPath chevron;
        // The two ends sit half / 2 above the centre and the point half / 2 below it, so the
        // chevron is centred vertically.
        chevron.moveTo(centre.x() - half, centre.y() - half / 2);
        chevron.lineTo(centre.x(), centre.y() + half / 2);
        chevron.lineTo(centre.x() + half, centre.y() - half / 2);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(chevron);
        painter->restore();
    }
};

// The widgets whose font was set on them, with that font.
QList<std::pair<QPointer<QWidget>, QFont>> widgetsWithOwnFont()
{
    // Widgets are held through QPointer so one deleted before its font is put back reads as null
    // instead of dangling.
    QList<std::pair<QPointer<QWidget>, QFont>> fonts;
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget *widget : widgets) {
        // WA_SetFont marks a widget whose font was set on it directly rather than inherited from
        // its parent or the application.
        if (widget->testAttribute(Qt::WA_SetFont))
            fonts.append({widget, widget->font()});
    }
    return fonts;
}

// The platform's font, remembered before any theme replaced it.
QFont platformFont()
{
    // A function-local static: the first call copies the application font, and every later call
    // returns that copy even after setFont has replaced it. apply() calls this first so the copy
    // is the platform's font.
    static const QFont font = QGuiApplication::font();
    return font;
}

QString css(const QColor &color)
{
    // Opaque colours become #rrggbb; any other becomes rgba() with the alpha as the integer 0..255
    // that QColor::alpha() returns.
    if (color.alpha() == 255)
        return color.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

// Widgets are styled by class (Card, Divider, AppBar ...) or by objectName for
// the parts of kit widgets; each rule reads colours from the scheme by role.
// Focusable controls keep a transparent 2px border (padding trimmed to match)
// that turns into the focus ring while they show their focus mark: the
// `focusMark` property FocusMarks sets on a control the keyboard focused.
// That ring is a button's only mark: `outline: none` drops the style's own
// dotted box inside it.
const char *const kStyleTemplate = R"(
AppBar { background: {surface}; }
AppBar QLabel#appBarTitle { color: {onSurface}; font-size: 18px; font-weight: 600; }
AppBar QToolButton, QToolButton#pinButton, QToolButton#toggleThemeButton { background: transparent; border: 2px solid transparent; border-radius: 20px; padding: 6px; color: {onSurface}; }
AppBar QToolButton:hover, QToolButton#pinButton:hover, QToolButton#toggleThemeButton:hover { background: {onSurfaceHover}; }
AppBar QToolButton:pressed, QToolButton#pinButton:pressed, QToolButton#toggleThemeButton:pressed { background: {onSurfacePressed}; }
AppBar QToolButton[focusMark="true"], QToolButton#pinButton[focusMark="true"], QToolButton#toggleThemeButton[focusMark="true"] { border-color: {focusRing}; }

Card { background: {surfaceContainer}; border-radius: 16px; }
Card[focusMark="true"] { border: 2px solid {focusRing}; }
QFrame#shortcutInfoBox { background: {surfaceContainer}; border-radius: 12px; }

QFrame#dialogSurface { background: {surfaceContainerHigh}; border: 1px solid {outlineVariant}; border-radius: 16px; }
QFrame#dialogSurface QLabel#dialogTitle { color: {onSurface}; font-size: 20px; font-weight: 600; }
QFrame#dialogSurface QLabel#dialogMessage { color: {onSurfaceVariant}; font-size: 15px; }
QFrame#dialogSurface QFrame#dialogRows { background: {surfaceContainerHighest}; border-radius: 12px; }
QFrame#dialogRows QLabel#dialogRowLabel { color: {onSurfaceVariant}; font-size: 14px; }
QFrame#dialogRows QLabel#dialogRowValue { color: {onSurface}; font-size: 15px; }

QFrame#bottomSheetSurface { background: {sheetSurface}; border-top-left-radius: 20px; border-top-right-radius: 20px; border-bottom-left-radius: 0px; border-bottom-right-radius: 0px; }
QWidget#dragHandle { background: {dragHandle}; border-radius: 2px; }

QPushButton { background: {primary}; color: {onPrimary}; border: 2px solid transparent; border-radius: 12px; padding: 8px 14px; outline: none; }
QPushButton:hover { background: {primaryHover}; }
QPushButton:pressed { background: {primaryPressed}; }
QPushButton:disabled { background: {onSurfaceDisabledContainer}; color: {onSurfaceDisabled}; }
QPushButton:flat { background: transparent; color: {primary}; }
QPushButton:flat:hover { background: {primaryHoverLayer}; }
QPushButton:flat:disabled { background: transparent; color: {onSurfaceDisabled}; }
QPushButton[variant="outlined"] { background: transparent; color: {primary}; border: 1px solid {outline}; padding: 9px 15px; }
QPushButton[variant="outlined"]:hover { background: {primaryHoverLayer}; }
QPushButton[variant="tonal"] { background: {secondaryContainer}; color: {onSecondaryContainer}; }
QPushButton[variant="destructive"] { background: {error}; color: {onError}; }
QPushButton[variant="tonal"]:disabled, QPushButton[variant="destructive"]:disabled { background: {onSurfaceDisabledContainer}; color: {onSurfaceDisabled}; }
QPushButton[variant="outlined"]:disabled { color: {onSurfaceDisabled}; border-color: {onSurfaceDisabledContainer}; }
QPushButton[focusMark="true"] { border-color: {focusRing}; }
QPushButton[variant="outlined"][focusMark="true"] { border: 2px solid {focusRing}; padding: 8px 14px; }

QLineEdit, QTextEdit, QPlainTextEdit { background: {surfaceContainerHighest}; color: {onSurface}; border: 2px solid transparent; border-radius: 12px; padding: 8px 10px; selection-background-color: {primary}; selection-color: {onPrimary}; }
QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus { border-color: {primary}; }
QLineEdit[focusMark="true"], QTextEdit[focusMark="true"], QPlainTextEdit[focusMark="true"] { border-color: {focusRing}; }
QLineEdit:disabled, QTextEdit:disabled, QPlainTextEdit:disabled { color: {onSurfaceDisabled}; }

Divider { background: {outlineVariant}; border: none; }

QFrame#snackBar { background: {inverseSurface}; border-radius: 4px; }
QFrame#snackBar QLabel#snackText { color: {onInverseSurface}; }
QFrame#snackBar QPushButton#snackAction { background: transparent; color: {inversePrimary}; padding: 4px 10px; border-radius: 4px; }
QFrame#snackBar QPushButton#snackAction:hover { background: {inversePrimaryHoverLayer}; }
QFrame#snackBar QPushButton#snackAction[focusMark="true"] { border-color: {onInverseSurface}; }
QFrame#snackBar QToolButton#snackCloseButton { background: transparent; border: 2px solid transparent; border-radius: 4px; padding: 2px; }
QFrame#snackBar QToolButton#snackCloseButton[focusMark="true"] { border-color: {onInverseSurface}; }

QComboBox { background: {surfaceContainerHighest}; color: {onSurface}; border: 2px solid transparent; border-radius: 12px; padding: 6px 10px; min-height: 24px; }
QComboBox:focus { border-color: {focusRing}; }
QComboBox:disabled { color: {onSurfaceDisabled}; }
QComboBox QAbstractItemView { background: {surfaceContainer}; color: {onSurface}; border: 1px solid {outlineVariant}; padding: 4px; outline: none; selection-background-color: {secondaryContainer}; selection-color: {onSecondaryContainer}; }
QComboBox QAbstractItemView::item { min-height: 32px; padding: 0px 8px; color: {onSurface}; background: transparent; }
QComboBox QAbstractItemView::item:hover { background: {onSurfaceHover}; }
QComboBox QAbstractItemView::item:selected { background: {secondaryContainer}; color: {onSecondaryContainer}; }

QToolTip { background: {inverseSurface}; color: {onInverseSurface}; border: none; border-radius: 4px; padding: 4px 8px; }
QMenu { background: {surfaceContainer}; color: {onSurface}; border: none; padding: 4px 0px; }
QMenu::item { padding: 8px 24px 8px 16px; background: transparent; }
QMenu::item:selected { background: {secondaryContainer}; color: {onSecondaryContainer}; }
QMenu::item:disabled { color: {onSurfaceDisabled}; }
QMenu::separator { height: 1px; background: {outlineVariant}; margin: 4px 0px; }

QScrollArea { background: transparent; border: none; }
QScrollBar:vertical { background: transparent; width: 10px; margin: 0px; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 0px; }
QScrollBar::handle:vertical { background: {outlineVariant}; border-radius: 3px; min-height: 32px; margin: 2px; }
QScrollBar::handle:horizontal { background: {outlineVariant}; border-radius: 3px; min-width: 32px; margin: 2px; }
QScrollBar::handle:hover { background: {outline}; }
QScrollBar[idle="true"]::handle { background: transparent; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }

QProgressBar { background: {surfaceContainerHighest}; border: none; border-radius: 2px; color: transparent; }
QProgressBar::chunk { background: {primary}; border-radius: 2px; }
)";

} // namespace

// Both schemes are built on the first call, whichever brightness is asked for, and live for the
// rest of the program, so the returned references stay valid; Theme holds its own copy.
const ColorScheme &AppTheme::scheme(Brightness brightness)
{
    static const ColorScheme light = ColorScheme::fromSeed(seedColor, Brightness::Light);
    static const ColorScheme dark = ColorScheme::fromSeed(seedColor, Brightness::Dark);
    return brightness == Brightness::Dark ? dark : light;
}

const ColorScheme &AppTheme::current()
{
    return scheme(s_current);
}

Brightness AppTheme::currentBrightness()
{
    return s_current;
}

// Lets a widget with its own palette get the scheme that matches it, rather than the application's
// current one.
const ColorScheme &AppTheme::schemeFor(const QWidget *widget)
{
    if (!widget)
        return current();
    const QColor window = widget->palette().color(QPalette::Window);
    // Any window colour with lightness below 0.5 counts as dark: the dark scheme's surface falls
    // below it, the light one's above.
    return scheme(window.lightnessF() < 0.5 ? Brightness::Dark : Brightness::Light);
}

QString AppTheme::familyForFontId(const QString &fontId)
{
    // The stored id has no blank; the installed family has.
    if (fontId == u"LXGWWenKai")
        return QStringLiteral("LXGW WenKai");
    return fontId;
}

// For fontFamily "LXGWWenKai" and platformFamily "Noto Sans CJK SC" on Linux: LXGW WenKai, Noto
// Sans CJK SC (the platform family, already listed, is skipped), Source Han Sans SC, WenQuanYi
// Micro Hei.
QStringList AppTheme::fontFamilies(const QString &fontFamily, const QString &platformFamily)
{
    // Each platform's own Chinese UI face first: a family without a bold face
    // (such as WenQuanYi Micro Hei) draws 600-weight titles as regular text.
#if defined(Q_OS_WIN)
    const QStringList chinese{QStringLiteral("Microsoft YaHei UI")};
    const QStringList fallbacks{QStringLiteral("Microsoft YaHei"), QStringLiteral("Noto Sans CJK SC"),
                                QStringLiteral("SimHei")};
#elif defined(Q_OS_MACOS)
    const QStringList chinese{QStringLiteral("PingFang SC")};
    const QStringList fallbacks{QStringLiteral("Hiragino Sans GB"), QStringLiteral("Noto Sans CJK SC"),
                                QStringLiteral("Heiti SC")};
#else
    const QStringList chinese{QStringLiteral("Noto Sans CJK SC")};
    const QStringList fallbacks{QStringLiteral("Source Han Sans SC"), QStringLiteral("WenQuanYi Micro Hei")};
#endif
    QStringList families;
    // Skips empty names and names already listed in any letter case, so the first position a
    // family takes is the one it keeps.
    const auto add = [&families](const QString &family) {
        if (!family.isEmpty() && !families.contains(family, Qt::CaseInsensitive))
            families.append(family);
    };
    // "system" adds nothing in front, so the list opens with the platform's Chinese UI family.
    if (fontFamily != u"system")
        add(familyForFontId(fontFamily));
    for (const QString &family : chinese)
        add(family);
    add(platformFamily);
    for (const QString &family : fallbacks)
        add(family);
    return families;
}

// Each role takes the same colour in the Active and Inactive groups, so a window without focus
// does not change colour; the Disabled group gets its own colour.
QPalette AppTheme::palette(const ColorScheme &s)
{
    QPalette p;
    auto set = [&p](QPalette::ColorRole role, const QColor &active, const QColor &disabled) {
        p.setColor(QPalette::Active, role, active);
        p.setColor(QPalette::Inactive, role, active);
        p.setColor(QPalette::Disabled, role, disabled);
    };
    // Computed once and shared by every ink role's disabled group, so disabled labels, text, links
    // and button text all show the same colour.
    const QColor disabledText = AppColors::disabledText(s);
    set(QPalette::Window, s.surface, s.surface);
    set(QPalette::WindowText, s.onSurface, disabledText);
    set(QPalette::Base, s.surface, s.surface);
    set(QPalette::AlternateBase, s.surfaceContainerLow, s.surfaceContainerLow);
    set(QPalette::Text, s.onSurface, disabledText);
    set(QPalette::PlaceholderText, s.onSurfaceVariant, disabledText);
    set(QPalette::Button, s.surfaceContainerHigh, s.surfaceContainer);
    set(QPalette::ButtonText, s.onSurface, disabledText);
    set(QPalette::BrightText, s.error, s.error);
    set(QPalette::Highlight, s.primary, AppColors::composite(s.onSurface, 0.12, s.surface));
    set(QPalette::HighlightedText, s.onPrimary, disabledText);
    set(QPalette::Link, s.primary, disabledText);
    set(QPalette::LinkVisited, s.tertiary, disabledText);
    set(QPalette::ToolTipBase, s.inverseSurface, s.inverseSurface);
    set(QPalette::ToolTipText, s.onInverseSurface, s.onInverseSurface);
    set(QPalette::Light, s.surfaceBright, s.surfaceBright);
    set(QPalette::Midlight, s.surfaceContainerHigh, s.surfaceContainerHigh);
    set(QPalette::Mid, s.outlineVariant, s.outlineVariant);
    set(QPalette::Dark, s.outline, s.outline);
    set(QPalette::Shadow, s.shadow, s.shadow);
    return p;
}

// Builds the role table, then copies the template into `out`, replacing each {name} token with its
// role's colour as CSS.
QString AppTheme::styleSheet(const ColorScheme &s)
{
    // M3 state layers: the content colour over its container at 8 % (hover) and 12 % (pressed).
    const QHash<QString, QColor> roles{
        {QStringLiteral("primary"), s.primary},
        {QStringLiteral("onPrimary"), s.onPrimary},
        {QStringLiteral("primaryHover"), AppColors::composite(s.onPrimary, 0.08, s.primary)},
        {QStringLiteral("primaryPressed"), AppColors::composite(s.onPrimary, 0.12, s.primary)},
        {QStringLiteral("primaryHoverLayer"), AppColors::withOpacity(s.primary, 0.08)},
        {QStringLiteral("inversePrimary"), s.inversePrimary},
        {QStringLiteral("inversePrimaryHoverLayer"), AppColors::withOpacity(s.inversePrimary, 0.12)},
        {QStringLiteral("secondaryContainer"), s.secondaryContainer},
        {QStringLiteral("onSecondaryContainer"), s.onSecondaryContainer},
        {QStringLiteral("error"), s.error},
        {QStringLiteral("onError"), s.onError},
        {QStringLiteral("surface"), s.surface},
        {QStringLiteral("onSurface"), s.onSurface},
        {QStringLiteral("onSurfaceVariant"), s.onSurfaceVariant},
        {QStringLiteral("onSurfaceHover"), AppColors::withOpacity(s.onSurface, 0.08)},
        {QStringLiteral("onSurfacePressed"), AppColors::withOpacity(s.onSurface, 0.12)},
        {QStringLiteral("onSurfaceDisabled"), AppColors::disabledText(s)},
        {QStringLiteral("onSurfaceDisabledContainer"), AppColors::withOpacity(s.onSurface, 0.12)},
        {QStringLiteral("surfaceContainer"), s.surfaceContainer},
        {QStringLiteral("surfaceContainerHigh"), s.surfaceContainerHigh},
        {QStringLiteral("surfaceContainerHighest"), s.surfaceContainerHighest},
        {QStringLiteral("inverseSurface"), s.inverseSurface},
        {QStringLiteral("onInverseSurface"), s.onInverseSurface},
        {QStringLiteral("outline"), s.outline},
        {QStringLiteral("outlineVariant"), s.outlineVariant},
        {QStringLiteral("focusRing"), focusRing(s)},
        {QStringLiteral("dragHandle"), AppColors::withOpacity(s.onSurfaceVariant, 0.4)},
        // A modal sheet sits at elevation 1: its surface takes 5 % of the tint colour.
        {QStringLiteral("sheetSurface"), AppColors::composite(s.surfaceTint, 0.05, s.surface)},
    };
    // The template's rule braces are followed by a space or newline, so `token`, which needs word
    // characters right after the brace, matches only {role} names.
    QString sheet = QString::fromUtf8(kStyleTemplate);
    // Static so the pattern is compiled once, on the first call.
    static const QRegularExpression token(QStringLiteral("\\{(\\w+)\\}"));
    QString out;
    // The reserve only spares reallocations; the output is free to grow past it.
    out.reserve(sheet.size() + 512);
    qsizetype last = 0;
    for (auto it = token.globalMatch(sheet); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const auto role = roles.constFind(m.captured(1));
        // A name missing from `roles` stops a debug build here; a release build writes
        // "transparent" in its place.
        Q_ASSERT_X(role != roles.constEnd(), "AppTheme::styleSheet", "unknown colour role in the style sheet");
        // Copies the template text between the previous token and this one, unchanged.
        out += QStringView(sheet).mid(last, m.capturedStart() - last);
        out += role != roles.constEnd() ? css(*role) : QStringLiteral("transparent");
        last = m.capturedEnd();
    }
    // The template text after the last token.
    out += QStringView(sheet).mid(last);
    return out;
}

Theme AppTheme::build(Brightness brightness, const QString &fontFamily)
{
    Theme theme;
    theme.brightness = brightness;
    theme.scheme = scheme(brightness);
    theme.palette = palette(theme.scheme);
    theme.styleSheet = styleSheet(theme.scheme);
    // Starting from the remembered platform font keeps its size and other settings; only the
    // family list is replaced.
    theme.font = platformFont();
    theme.font.setFamilies(fontFamilies(fontFamily, platformFont().family()));
    return theme;
}

void AppTheme::apply(QApplication &app, Brightness brightness, const QString &fontFamily)
{
    // Called for its side effect: the static copy must be taken before app.setFont below replaces
    // the application font.
    platformFont();
    const Theme theme = build(brightness, fontFamily);
    s_current = brightness;
    // Fusion draws from the palette on every platform, so the scheme shows the same everywhere.
    static bool fusionSet = false;
    if (!fusionSet) {
        if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
            app.setStyle(new SchemeStyle(fusion));
        fusionSet = true;
    }
    // The palette is in place before the sheet, so widgets re-polished by the sheet, and
    // SchemeStyle's drawing, read the new palette.
    app.setPalette(theme.palette);
    app.setFont(theme.font);
    // A new application style sheet re-polishes every widget, and the polish
    // puts back the font a widget had when it was first polished: a font set
    // in code after that (a card's headword sized when its word arrives) would
    // fall back to the body font. Pages are told of the change before their
    // children are re-polished, so they cannot set it again in time; the fonts
    // widgets hold now are put back once the sheet is in place.
    const QList<std::pair<QPointer<QWidget>, QFont>> ownFonts = widgetsWithOwnFont();
    app.setStyleSheet(theme.styleSheet);
    // Widgets deleted while the sheet was applied come back as null and are skipped.
    for (const auto &[widget, font] : ownFonts) {
        if (widget)
            widget->setFont(font);
    }
}
