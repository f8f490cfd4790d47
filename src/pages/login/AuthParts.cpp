/*
 * Builds the widgets the sign-in and register pages share: the heading, rounded text fields, the
 * code row, link rows and two self-styling buttons. BusyButton and CodeButton rebuild their style
 * sheets from the current ColorScheme. Setting a style sheet causes a palette change, so each
 * compares the new sheet with the current one and sets it only when it differs; otherwise the two
 * would keep triggering each other. requestSmsCode() connects the code row to AuthProvider: it
 * checks the provider's countdown and the phone length, then reports the result of sendSmsCode()
 * as a snack on the page. The styling helpers have overloads that take a page's scheme, for use
 * during a theme switch.
 */
#include "pages/login/AuthParts.h"

#include "providers/AppProvider.h"
#include "providers/AuthProvider.h"
#include "providers/ProviderRegistry.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "theme/FillColors.h"
#include "utils/FutureWatch.h"
#include "widgets/AppLogo.h"
#include "widgets/BusyRing.h"
#include "widgets/Labels.h"
#include "widgets/MaterialIcons.h"
#include "widgets/SnackBar.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {
// A development-mode code stays on screen for 10 000 ms, that is 10 seconds.
constexpr int devCodeSnackMs = 10000;
} // namespace

QLabel *addAuthHeading(QVBoxLayout *body, QWidget *content, const QString &title)
{
    auto *logo = new AppLogo(72, true, content);
    logo->setObjectName(QStringLiteral("appLogo"));
    // The dark-logo choice is read only when the provider registry is installed; otherwise AppLogo
    // keeps the default it was given.
    if (ProviderRegistry::isInstalled())
        logo->setUseDarkLogo(ProviderRegistry::instance().appProvider().useDarkLogo());
    body->addSpacing(8);
    body->addWidget(logo, 0, Qt::AlignHCenter);
    body->addSpacing(12);
    QLabel *heading = withColorRole(createSizedLabel(title, 24, QFont::Bold, content), "onSurface");
    heading->setAlignment(Qt::AlignCenter);
    body->addWidget(heading);
    return heading;
}

// m_label keeps the text so setBusy(false) can restore it after the busy state cleared it.
BusyButton::BusyButton(const QString &text, QColor color, QWidget *parent)
    : QPushButton(text, parent)
    , m_label(text)
    // White text on the colour: a shade deeper where white needs it.
    , m_color(FillColors::behind(color, Qt::white))
{
    setMinimumHeight(50);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // The spinner sits centred in the button's own layout, over the space where the label was, and
    // stays hidden until the button is busy.
    m_spinner = new BusyRing(22, this);
    m_spinner->setObjectName(QStringLiteral("busySpinner"));
    m_spinner->setColor(Qt::white);
    m_spinner->setStroke(2.5);
    m_spinner->hide();
    row->addWidget(m_spinner, 0, Qt::AlignCenter);
    QFont font = this->font();
    font.setPixelSize(16);
    font.setWeight(QFont::DemiBold);
    setFont(font);
    // Applies the first style sheet, icon and cursor.
    refresh();
}

void BusyButton::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    // m_busy is set before setEnabled(false), because the EnabledChange that follows runs
    // refresh(). That refresh must see the button as busy, giving a faded face rather than the
    // grey one.
    setEnabled(!busy);
    // The text is cleared so only the spinner shows while busy.
    setText(busy ? QString() : m_label);
    m_spinner->setVisible(busy);
    refresh();
}

void BusyButton::setIconName(const QString &iconName)
{
    m_iconName = iconName;
    refresh();
}

void BusyButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        refresh();
    // A theme switch reaches the button as a palette change, maybe before its
    // parent's, whose colours refresh() reads: it looks once every widget has
    // its new palette. The style sheet set in refresh() makes a palette change
    // too, so it is set again only when it changed.
    if (event->type() == QEvent::PaletteChange && !m_refreshQueued) {
        // The flag merges several palette changes that arrive before the event loop runs into one
        // queued refresh.
        m_refreshQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_refreshQueued = false;
                refresh();
            },
            Qt::QueuedConnection);
    }
}

void BusyButton::refresh()
{
    // The button's own palette takes its face from the style sheet below.
    const ColorScheme &scheme = AppTheme::schemeFor(parentWidget() ? parentWidget() : this);
    // A busy button keeps its colour, faded, so the spinner reads as progress;
    // one that is off for good (not busy) turns grey, as every disabled button.
    const bool off = !isEnabled() && !m_busy;
    QColor face = m_color;
    QColor label = Qt::white;
    if (m_busy)
        face.setAlphaF(0.6);
    if (off) {
        face = scheme.surfaceContainerHighest;
        label = scheme.onSurfaceVariant;
    }
    setCursor(off ? Qt::ArrowCursor : Qt::PointingHandCursor);
    // No icon is shown while busy or without a name. The icon is tinted with the label colour, so
    // it greys along with the text.
    setIcon(m_iconName.isEmpty() || m_busy ? QIcon() : MaterialIcons::icon(m_iconName, label));
    setIconSize(QSize(20, 20));
    // The disabled rule repeats the face and label colours, so the style sheet decides how a
    // disabled button looks. Hover darkens m_color by 8%, and a focusMark property set to true
    // colours the transparent border with the focus ring.
    const QString sheet = QStringLiteral(
                              "QPushButton { background: %1; color: white; border: 2px solid transparent;"
                              " border-radius: 12px; padding: 0 14px; } QPushButton:hover { background: %2; } "
                              "QPushButton[focusMark=\"true\"] { border-color: %3; } "
                              "QPushButton:disabled { background: %1; color: %4; }")
                              .arg(face.name(QColor::HexArgb), m_color.darker(108).name(),
                                   AppTheme::focusRing(scheme).name(), label.name(QColor::HexArgb));
    if (sheet != styleSheet())
        setStyleSheet(sheet);
}

CodeButton::CodeButton(QWidget *parent)
    : QPushButton(parent)
{
    setObjectName(QStringLiteral("codeButton"));
    setMinimumHeight(50);
    setMinimumWidth(112);
    setCursor(Qt::PointingHandCursor);
    QFont font = this->font();
    font.setPixelSize(14);
    font.setWeight(QFont::DemiBold);
    setFont(font);
    // m_countdown starts at -1, so this call is not skipped by the equality check and applies the
    // first label, enabled state and style.
    setCountdown(0);
}

void CodeButton::setCountdown(int seconds)
{
    if (seconds == m_countdown)
        return;
    m_countdown = seconds;
    const bool counting = seconds > 0;
    // For example, 42 shows "42s" and disables the button; zero or a negative value shows the
    // request label and enables it.
    setText(counting ? QString::number(seconds) + QStringLiteral("s") : QStringLiteral("获取验证码"));
    setEnabled(!counting);
    restyle();
}

void CodeButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    // restyle() reads the scheme and sets a new sheet only when it differs, so the palette change
    // its own sheet causes does not loop.
    if (event->type() == QEvent::PaletteChange)
        restyle();
}

void CodeButton::restyle()
{
    const bool counting = m_countdown > 0;
    // The orange in the app's tag colours (as its chips take it), greyed as
    // every disabled control while the countdown runs.
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    // The orange passes through AppColors::tag, so it gets the same background and text pairing as
    // the app's orange chips.
    const TagColors orange = AppColors::tag(scheme, QColor::fromRgba(AuthColors::codeOrange));
    const QColor face = counting ? AppColors::disabledFill(scheme) : orange.background;
    const QColor ink = counting ? AppColors::disabledText(scheme) : orange.text;
    const QString sheet = QStringLiteral("QPushButton { background: %1; color: %2; border: 2px solid transparent;"
                                         " border-radius: 12px; padding: 0 12px; }"
                                         " QPushButton[focusMark=\"true\"] { border-color: %3; }"
                                         " QPushButton:disabled { background: %1; color: %2; }")
                              .arg(face.name(), ink.name(), AppTheme::focusRing(scheme).name());
    // A new sheet changes the palette in turn: set only what differs.
    if (sheet != styleSheet())
        setStyleSheet(sheet);
}

QLineEdit *createAuthField(const QString &objectName, const QString &iconName, const QString &hint, int maxLength,
                           QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setPlaceholderText(hint);
    // The icon name is stored in the "authIcon" property and the action is named objectName +
    // "Icon". styleAuthField() uses both later to find and re-tint the icon.
    field->setProperty("authIcon", iconName);
    // A maxLength of zero or less leaves QLineEdit's default limit in place.
    if (maxLength > 0)
        field->setMaxLength(maxLength);
    field->setMinimumHeight(50);
    QFont font = field->font();
    font.setPixelSize(15);
    field->setFont(font);
    // The leading action starts without an icon; styleAuthField() gives it one in the current
    // scheme's colour.
    auto *icon = field->addAction(QIcon(), QLineEdit::LeadingPosition);
    icon->setObjectName(objectName + QStringLiteral("Icon"));
    styleAuthField(field);
    return field;
}

void styleAuthField(QLineEdit *field)
{
    // This overload reads the scheme from the field's own palette.
    styleAuthField(field, AppTheme::schemeFor(field));
}

void styleAuthField(QLineEdit *field, const ColorScheme &scheme)
{
    const QString iconName = field->property("authIcon").toString();
    // If no action has the expected name, only the style sheet is applied.
    if (auto *icon = field->findChild<QAction *>(field->objectName() + QStringLiteral("Icon")))
        icon->setIcon(MaterialIcons::icon(iconName, scheme.onSurfaceVariant));
    // The border turns 2 px indigo while the field has focus.
    field->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3; "
                                        "border-radius: 12px; padding: 0 10px; } "
                                        "QLineEdit:focus { border: 2px solid %4; }")
                             .arg(scheme.surfaceContainerHighest.name(), scheme.onSurface.name(),
                                  scheme.outlineVariant.name(), AccentColors::indigo.name()));
}

QLineEdit *createPhoneField(const QString &hint, QWidget *parent)
{
    // The field holds at most 11 characters, the length requestSmsCode() requires.
    QLineEdit *field = createAuthField(QStringLiteral("phoneEdit"), QStringLiteral("phone"), hint, 11, parent);
    field->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    return field;
}

CodeRow createCodeRow(QWidget *parent)
{
    CodeRow code;
    // The row layout has no parent yet; the caller adds it to a layout of its own.
    code.row = new QHBoxLayout;
    code.row->setSpacing(12);
    code.field = createAuthField(QStringLiteral("codeEdit"), QStringLiteral("key"), QStringLiteral("验证码"), 6,
                                 parent);
    code.field->setInputMethodHints(Qt::ImhDigitsOnly);
    // The pattern \d* accepts an empty field or digits only. Together with the 6-character limit,
    // this allows up to six digits.
    code.field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), code.field));
    code.row->addWidget(code.field, 1);
    code.button = new CodeButton(parent);
    code.row->addWidget(code.button);
    return code;
}

void requestSmsCode(QWidget *page, const QString &phone, const QString &badNumberText)
{
    AuthProvider &auth = ProviderRegistry::instance().authProvider();
    // While the provider's countdown runs, the request is dropped silently.
    if (auth.countdown() > 0)
        return;
    // Only the length is checked here. For example, a 10-character number gets badNumberText and
    // sends nothing.
    if (phone.size() != 11) {
        SnackBarHost::showFor(page, badNumberText);
        return;
    }
    whenFinished(auth.sendSmsCode(phone), page, [page](const QFuture<std::optional<QString>> &future) {
        // A failed future is treated the same as an empty result. A value means the provider
        // returned the code itself, in development mode.
        const std::optional<QString> devCode = futureFailure(future) ? std::nullopt : future.result();
        if (devCode)
            SnackBarHost::showFor(page, QStringLiteral("验证码：") + *devCode + QStringLiteral("（开发模式）"),
                                  devCodeSnackMs);
        else
            SnackBarHost::showFor(
                page, ProviderRegistry::instance().authProvider().error().value_or(QStringLiteral("验证码已发送")));
    });
}

QPushButton *createLinkButton(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *link = new QPushButton(text, parent);
    link->setObjectName(objectName);
    // A flat button; styleLinkButton() supplies its colours, hover underline and focus border.
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    styleLinkButton(link);
    return link;
}

void styleLinkButton(QPushButton *link)
{
    styleLinkButton(link, AppTheme::schemeFor(link));
}

void styleLinkButton(QPushButton *link, const ColorScheme &scheme)
{
    // The accent is adjusted through AppColors::readable against the scheme's surface before use.
    link->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; border: 2px solid transparent; border-radius: 6px;"
                       " background: transparent; font-weight: 600; padding: 2px 4px; } "
                       "QPushButton:hover { text-decoration: underline; } "
                       "QPushButton[focusMark=\"true\"] { border-color: %2; }")
            .arg(AppColors::readable(AccentColors::indigo, scheme.surface).name(), AppTheme::focusRing(scheme).name()));
}

QWidget *createLinkRow(const QString &prompt, QPushButton *link, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Equal stretches on both sides centre the prompt and link together.
    layout->addStretch(1);
    layout->addWidget(withColorRole(createSizedLabel(prompt, 14, QFont::Normal, row), "variant"));
    // The link is re-parented into the row so it lives and hides with the row.
    link->setParent(row);
    layout->addWidget(link);
    layout->addStretch(1);
    return row;
}
