/*
 * Signs the learner in by phone number with an SMS code, by username and password, or through QQ
 * in the system browser; the WeChat button only shows a hint. The two form panels sit in a stack
 * whose indices equal the ids of the two tab buttons, so selectTab switches both together. Login
 * state comes from the registry's AuthProvider: followAuth mirrors its loading flag and code
 * countdown onto the buttons. Every successful path ends in closeWith, which emits finished once
 * and pops the page. applyColors restyles all parts from the theme, once at build and again on
 * each palette change.
 */
#include "pages/LoginPage.h"

#include "core/Clock.h"
#include "pages/RegisterPage.h"
#include "pages/login/AuthParts.h"
#include "providers/AuthProvider.h"
#include "providers/ProviderRegistry.h"
#include "services/ErrorText.h"
#include "services/MediaNotices.h"
#include "services/QqConnectService.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "utils/FutureWatch.h"
#include "widgets/Labels.h"
#include "widgets/MaterialIcons.h"
#include "widgets/Navigator.h"
#include "widgets/PageFrame.h"
#include "widgets/ReadableAccent.h"
#include "widgets/SnackBar.h"

#include <QAction>
#include <QButtonGroup>
#include <QEvent>
#include <QFontDatabase>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
const QString loginText = QStringLiteral("登录");
// How long, in milliseconds, the snack for a QQ failure stays up.
constexpr int qqSnackMs = 5000;
} // namespace

// Delegates with default Options, so the QQ opener and time limit are whatever those defaults
// hold.
LoginPage::LoginPage(QWidget *parent)
    : LoginPage(Options{}, parent)
{
}

LoginPage::LoginPage(const Options &options, QWidget *parent)
    : QWidget(parent)
    , m_options(options)
{
    setObjectName(QStringLiteral("loginPage"));
    auto *column = createPageColumn(this, loginText);

    auto *content = new QWidget;
    auto *body = new QVBoxLayout(content);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);

    addAuthHeading(body, content, QStringLiteral("岚序单词"));
    body->addSpacing(28);
    body->addWidget(buildTabs());
    body->addSpacing(20);

    m_tabView = new QStackedWidget(content);
    m_tabView->setObjectName(QStringLiteral("loginTabView"));
    m_tabView->addWidget(buildPhoneForm());
    m_tabView->addWidget(buildAccountPanel());
    body->addWidget(m_tabView);
    body->addSpacing(28);
    body->addWidget(buildSocial());
    body->addStretch(1);

    column->addWidget(createPageScroll(content, QMargins(24, 16, 24, 32), this), 1);

    // The phone tab opens first, and the whole page is styled once before any palette change
    // arrives.
    selectTab(0);
    applyColors();
    // Without an installed registry nothing is connected, and followAuth below then shows idle
    // buttons and no countdown.
    if (ProviderRegistry::isInstalled())
        connect(&auth(), &AuthProvider::changed, this, &LoginPage::followAuth);
    followAuth();
}

AuthProvider &LoginPage::auth() const
{
    return ProviderRegistry::instance().authProvider();
}

QWidget *LoginPage::buildTabs()
{
    auto *bar = new QFrame;
    bar->setObjectName(QStringLiteral("loginTabs"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(4);
    // Exclusive, so checking one tab unchecks the other. Ids 0 and 1 are also the indices of the
    // phone form and the account panel in m_tabView, and idClicked passes the id straight to
    // selectTab.
    m_tabGroup = new QButtonGroup(bar);
    m_tabGroup->setExclusive(true);
    const QStringList labels{QStringLiteral("手机号登录"), QStringLiteral("账号登录")};
    const QStringList names{QStringLiteral("phoneTab"), QStringLiteral("accountTab")};
    for (int i = 0; i < labels.size(); ++i) {
        auto *tab = new QPushButton(labels.at(i), bar);
        tab->setObjectName(names.at(i));
        tab->setCheckable(true);
        tab->setMinimumHeight(40);
        tab->setCursor(Qt::PointingHandCursor);
        m_tabGroup->addButton(tab, i);
        row->addWidget(tab, 1);
    }
    connect(m_tabGroup, &QButtonGroup::idClicked, this, &LoginPage::selectTab);
    return bar;
}

QWidget *LoginPage::buildPhoneForm()
{
    auto *form = new QWidget;
    form->setObjectName(QStringLiteral("phoneForm"));
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    m_phone = createPhoneField(QStringLiteral("请输入手机号"), form);
    column->addWidget(m_phone);

    const CodeRow code = createCodeRow(form);
    m_code = code.field;
    // The send button is kept so followAuth can drive its countdown.
    m_codeButton = code.button;
    connect(m_codeButton, &QPushButton::clicked, this, &LoginPage::sendCode);
    column->addLayout(code.row);

    column->addSpacing(6);
    m_phoneLogin = new BusyButton(loginText, AccentColors::indigo, form);
    m_phoneLogin->setObjectName(QStringLiteral("phoneLoginButton"));
    connect(m_phoneLogin, &QPushButton::clicked, this, &LoginPage::loginWithPhone);
    column->addWidget(m_phoneLogin);
    column->addStretch(1);
    return form;
}

QWidget *LoginPage::buildAccountPanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("accountPanel"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    m_username = createAuthField(QStringLiteral("usernameEdit"), QStringLiteral("person"), QStringLiteral("用户名"), 0,
                                 panel);
    column->addWidget(m_username);
    m_password = createAuthField(QStringLiteral("passwordEdit"), QStringLiteral("lock"), QStringLiteral("密码"), 0,
                                 panel);
    m_password->setEchoMode(QLineEdit::Password);
    // The eye's icon is first set by applyColors, so the action starts with an empty one here.
    m_eye = m_password->addAction(QIcon(), QLineEdit::TrailingPosition);
    m_eye->setObjectName(QStringLiteral("passwordEye"));
    // Switches between masked and plain echo and reruns applyColors, so the icon and tooltip show
    // the other state.
    connect(m_eye, &QAction::triggered, this, [this] {
        m_obscure = !m_obscure;
        m_password->setEchoMode(m_obscure ? QLineEdit::Password : QLineEdit::Normal);
        applyColors();
    });
    // Enter in the password field submits like the login button does.
    connect(m_password, &QLineEdit::returnPressed, this, &LoginPage::loginWithAccount);
    column->addWidget(m_password);

    column->addSpacing(6);
    m_accountLogin = new BusyButton(loginText, AccentColors::indigo, panel);
    m_accountLogin->setObjectName(QStringLiteral("accountLoginButton"));
    connect(m_accountLogin, &QPushButton::clicked, this, &LoginPage::loginWithAccount);
    column->addWidget(m_accountLogin);

    auto *link = createLinkButton(QStringLiteral("立即注册"), QStringLiteral("registerLink"), panel);
    connect(link, &QPushButton::clicked, this, &LoginPage::openRegister);
    column->addWidget(createLinkRow(QStringLiteral("还没有账号？"), link, panel));
    column->addStretch(1);
    return panel;
}

QWidget *LoginPage::buildSocial()
{
    auto *block = new QWidget;
    block->setObjectName(QStringLiteral("socialBlock"));
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto *divider = new QHBoxLayout;
    divider->setSpacing(12);
    // The empty name marks the middle slot: the two named lines stretch with factor 1 on each side
    // of the caption, and applyColors finds them by these names to color them.
    for (const QString &name : {QStringLiteral("dividerLeft"), QString(), QStringLiteral("dividerRight")}) {
        if (name.isEmpty()) {
            divider->addWidget(
                withColorRole(createSizedLabel(QStringLiteral("第三方登录"), 13, QFont::Normal, block), "variant"));
            continue;
        }
        auto *line = new QFrame(block);
        line->setObjectName(name);
        line->setFixedHeight(1);
        divider->addWidget(line, 1);
    }
    column->addLayout(divider);

    m_qqButton = new BusyButton(QStringLiteral("QQ登录"), QColor::fromRgba(AuthColors::qqBlue), block);
    m_qqButton->setObjectName(QStringLiteral("qqLoginButton"));
    m_qqButton->setIconName(QStringLiteral("chat_bubble"));
    // setQqBusy dims the button to 0.6 opacity through this effect while a QQ attempt runs.
    m_qqFade = new QGraphicsOpacityEffect(m_qqButton);
    m_qqFade->setOpacity(1.0);
    m_qqButton->setGraphicsEffect(m_qqFade);
    connect(m_qqButton, &QPushButton::clicked, this, &LoginPage::loginWithQq);
    column->addWidget(m_qqButton);
    m_qqUnavailable = withColorRole(createSizedLabel(QString(), 13, QFont::Normal, block, true), "variant");
    m_qqUnavailable->setObjectName(QStringLiteral("qqUnavailableText"));
    m_qqUnavailable->hide();
    column->addWidget(m_qqUnavailable);
    // Catches the media module turning unusable after the page is built; the call below covers the
    // state it is in at build time.
    connect(&MediaNotices::instance(), &MediaNotices::mediaUnusable, this, &LoginPage::refreshQqAvailability);
    refreshQqAvailability();

    m_weChatButton = new QPushButton(QStringLiteral("微信登录"), block);
    m_weChatButton->setObjectName(QStringLiteral("weChatLoginButton"));
    m_weChatButton->setMinimumHeight(50);
    m_weChatButton->setCursor(Qt::PointingHandCursor);
    m_weChatButton->setIconSize(QSize(20, 20));
    connect(m_weChatButton, &QPushButton::clicked, this, &LoginPage::loginWithWeChat);
    column->addWidget(m_weChatButton);

    m_logBox = new QFrame(block);
    m_logBox->setObjectName(QStringLiteral("qqStepLog"));
    auto *logColumn = new QVBoxLayout(m_logBox);
    logColumn->setContentsMargins(14, 12, 14, 12);
    m_logText = new QLabel(m_logBox);
    m_logText->setObjectName(QStringLiteral("qqStepLogText"));
    m_logText->setTextFormat(Qt::PlainText);
    m_logText->setWordWrap(true);
    m_logText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(12);
    m_logText->setFont(mono);
    m_logText->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(QColor::fromRgba(AuthColors::logText).name()));
    logColumn->addWidget(m_logText);
    m_logBox->setStyleSheet(QStringLiteral("QFrame#qqStepLog { background: %1; border-radius: 10px; }")
                                .arg(QColor::fromRgba(AuthColors::logBackground).name()));
    // Stays hidden until the first log line; renderLog shows it only while m_log has lines.
    m_logBox->hide();
    column->addWidget(m_logBox);
    return block;
}

void LoginPage::selectTab(int index)
{
    // Takes 0 or 1, the only ids in the group.
    m_tabGroup->button(index)->setChecked(true);
    m_tabView->setCurrentIndex(index);
    // Restyles because the checked tab gets a different sheet and shadow.
    applyColors();
}

void LoginPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A palette change can arrive before the constructor has built every part; m_weChatButton is
    // among the last widgets created, so once it is set, every widget applyColors touches exists.
    if (event->type() == QEvent::PaletteChange && m_weChatButton)
        applyColors();
}

void LoginPage::applyColors()
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    // Labels tagged "variant" through withColorRole get the muted color, and every other tagged
    // label gets the normal text color.
    applyRoleColors(this, [&scheme](const QByteArray &role) {
        return role == "variant" ? scheme.onSurfaceVariant : scheme.onSurface;
    });
    for (QLineEdit *field : {m_phone, m_code, m_username, m_password})
        styleAuthField(field, scheme);
    m_eye->setIcon(MaterialIcons::icon(m_obscure ? QStringLiteral("visibility_off") : QStringLiteral("visibility"),
                                       scheme.onSurfaceVariant));
    m_eye->setToolTip(m_obscure ? QStringLiteral("显示密码") : QStringLiteral("隐藏密码"));

    auto *bar = findChild<QFrame *>(QStringLiteral("loginTabs"));
    bar->setStyleSheet(QStringLiteral("QFrame#loginTabs { background: %1; border-radius: 14px; }")
                           .arg(scheme.surfaceContainerHighest.name()));
    // Indigo adjusted to stay readable on the surface color; it becomes the checked tab's text
    // color.
    const QString accent = AppColors::readable(AccentColors::indigo, scheme.surface).name();
    if (auto *link = findChild<QPushButton *>(QStringLiteral("registerLink")))
        styleLinkButton(link, scheme);
    for (QAbstractButton *tab : m_tabGroup->buttons()) {
        const bool selected = tab->isChecked();
        const QString ring = AppTheme::focusRing(scheme).name();
        // The transparent 2px border keeps both tabs the same size; the focusMark rule only colors
        // that border with the focus ring.
        tab->setStyleSheet(
            selected
                ? QStringLiteral("QPushButton { background: %1; color: %2; border: 2px solid transparent; "
                                 "border-radius: 11px; font-weight: 600; font-size: 15px; }"
                                 " QPushButton[focusMark=\"true\"] { border-color: %3; }")
                      .arg(scheme.surface.name(), accent, ring)
                : QStringLiteral("QPushButton { background: transparent; color: %1; border: 2px solid transparent; "
                                 "border-radius: 11px; font-size: 15px; }"
                                 " QPushButton[focusMark=\"true\"] { border-color: %2; }")
                      .arg(scheme.onSurfaceVariant.name(), ring));
        if (selected) {
            // setGraphicsEffect deletes the widget's previous effect, so each restyle replaces the
            // shadow instead of stacking them. The alpha is 90 on a dark theme and 36 on a light
            // one, which keeps the shadow visible against the darker surface.
            auto *shadow = new QGraphicsDropShadowEffect(tab);
            shadow->setBlurRadius(10);
            shadow->setOffset(0, 2);
            shadow->setColor(QColor(0, 0, 0, AppTheme::currentBrightness() == Brightness::Dark ? 90 : 36));
            tab->setGraphicsEffect(shadow);
        } else {
            tab->setGraphicsEffect(nullptr);
        }
    }
    for (const QString &name : {QStringLiteral("dividerLeft"), QStringLiteral("dividerRight")})
        findChild<QFrame *>(name)->setStyleSheet(QStringLiteral("background: %1;").arg(scheme.outlineVariant.name()));
    // The brand green goes through readableAccent with the icon contrast ratio, so the icon stays
    // visible against the current scheme.
    m_weChatButton->setIcon(MaterialIcons::icon(
        QStringLiteral("chat"),
        SchemeColors::readableAccent(QColor::fromRgba(AuthColors::weChatGreen), 0.0, AppColors::iconRatio)(scheme)));
    m_weChatButton->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid "
                       "%2; border-radius: 12px; font-size: 16px; font-weight: 600; } "
                       "QPushButton:hover { background: %3; }")
            .arg(scheme.onSurface.name(), scheme.outlineVariant.name(), scheme.surfaceContainerHighest.name()));
}

void LoginPage::followAuth()
{
    // Both login buttons share one flag, so a running phone login also shows the account button as
    // busy.
    const bool loading = ProviderRegistry::isInstalled() && auth().isLoading();
    m_phoneLogin->setBusy(loading);
    m_accountLogin->setBusy(loading);
    m_codeButton->setCountdown(ProviderRegistry::isInstalled() ? auth().countdown() : 0);
}

void LoginPage::sendCode()
{
    requestSmsCode(this, m_phone->text().trimmed(), QStringLiteral("请输入正确的手机号"));
}

void LoginPage::loginWithPhone()
{
    // Returns while a sign-in is running, so a second click or Enter does not start another
    // request.
    if (auth().isLoading())
        return;
    const QString phone = m_phone->text().trimmed();
    const QString code = m_code->text().trimmed();
    // Only emptiness is checked here; for example, a phone field holding only spaces trims to
    // empty and gets the snack.
    if (phone.isEmpty() || code.isEmpty()) {
        SnackBarHost::showFor(this, QStringLiteral("请输入手机号和验证码"));
        return;
    }
    whenFinished(auth().phoneLogin(phone, code), this, [this](const QFuture<bool> &future) {
        // A future that ended in an exception counts as failure, just like a false result.
        finishSignIn(!futureFailure(future) && future.result(), QStringLiteral("登录失败"));
    });
}

void LoginPage::loginWithAccount()
{
    if (auth().isLoading())
        return;
    const QString username = m_username->text().trimmed();
    // The password is sent as typed, spaces included, while a username such as " alice " becomes
    // "alice".
    const QString password = m_password->text();
    if (username.isEmpty() || password.isEmpty()) {
        SnackBarHost::showFor(this, QStringLiteral("请输入用户名和密码"));
        return;
    }
    whenFinished(auth().login(username, password), this, [this](const QFuture<bool> &future) {
        finishSignIn(!futureFailure(future) && future.result(), QStringLiteral("登录失败"));
    });
}

void LoginPage::finishSignIn(bool ok, const QString &fallback)
{
    // The fallback text shows only when the provider has no error of its own.
    if (ok)
        closeWith(true);
    else
        SnackBarHost::showFor(this, auth().error().value_or(fallback));
}

void LoginPage::openRegister()
{
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        return;
    auto *page = new RegisterPage;
    connect(page, &RegisterPage::finished, this, [this](bool registered) {
        // A registration that ends signed in closes this page as well; closeWith pops it only if
        // it is then the top page.
        if (registered)
            closeWith(true);
    });
    navigator->push(page);
}

void LoginPage::loginWithWeChat()
{
    SnackBarHost::showFor(this, QStringLiteral("请在微信App中完成授权登录"));
}

void LoginPage::loginWithQq()
{
    if (m_qqBusy)
        return;
    // Each attempt starts with an empty log, so lines from an earlier attempt never mix with the
    // new ones.
    m_log.clear();
    setQqBusy(true);
    addLog(QStringLiteral("已打开系统浏览器，请在浏览器中完成 QQ 授权..."));

    // A child of the page: leaving the page closes the listener with it.
    auto *service = new QqConnectService(m_options.opener, this);
    // Passed on to the service as the time limit for the browser step.
    service->setTimeLimit(m_options.qqTimeLimit);
    whenFinished(service->login(), this, [this, service](const QFuture<QJsonObject> &future) {
        // Deleted once control returns to the event loop rather than inside its own callback.
        service->deleteLater();
        // An empty error description falls back to a generic hint. The button is reset and
        // availability is checked again, so a media module that became unusable during the attempt
        // disables it.
        if (const std::exception_ptr failure = futureFailure(future)) {
            const QString text = describeError(failure);
            addLog(QStringLiteral("异常: ") + text);
            SnackBarHost::showFor(this, text.isEmpty() ? QStringLiteral("QQ登录失败，请确认已安装QQ") : text,
                                  qqSnackMs);
            setQqBusy(false);
            refreshQqAvailability();
            return;
        }
        addLog(QStringLiteral("已拿到授权结果，正在写入登录状态..."));
        // The JSON from the browser step goes to the provider. The outcome is logged before the
        // page closes or shows a snack, so a provider error stays readable in the log.
        whenFinished(auth().qqCallbackLogin(future.result()), this, [this](const QFuture<bool> &signedIn) {
            const bool ok = !futureFailure(signedIn) && signedIn.result();
            addLog(ok ? QStringLiteral("登录成功!")
                      : QStringLiteral("登录失败: ") + auth().error().value_or(QString()));
            setQqBusy(false);
            finishSignIn(ok, QStringLiteral("登录失败，请重试"));
        });
    });
}

void LoginPage::addLog(const QString &message)
{
    // A message added at 14:03:09 local time becomes "[14:03:09] message".
    const QString time = Clock::current().now().toLocalTime().toString(QStringLiteral("HH:mm:ss"));
    m_log.append(QStringLiteral("[") + time + QStringLiteral("] ") + message);
    renderLog();
}

void LoginPage::renderLog()
{
    m_logText->setText(m_log.join(QLatin1Char('\n')));
    // The box is visible only while the log has lines.
    m_logBox->setVisible(!m_log.isEmpty());
}

void LoginPage::refreshQqAvailability()
{
    // Returns early only when both the module status and MediaNotices report the module usable; if
    // either reports it unusable, the button is disabled and the reason is shown.
    if (!MediaModule::isUnusable(MediaModule::status()) && !MediaNotices::instance().isModuleUnusable())
        return;
    const QString why = QqConnectService::unavailableText();
    m_qqButton->setEnabled(false);
    m_qqButton->setToolTip(why);
    m_qqUnavailable->setText(why);
    m_qqUnavailable->show();
}

void LoginPage::setQqBusy(bool busy)
{
    m_qqBusy = busy;
    m_qqButton->setBusy(busy);
    m_qqFade->setOpacity(busy ? 0.6 : 1.0);
    // Rendering on busy shows the just-cleared log at once, which hides the previous attempt's
    // lines before the first new one is added.
    if (busy)
        renderLog();
}

void LoginPage::closeWith(bool signedIn)
{
    // finished is emitted only once, even if both a registration and a login finish reach this
    // point.
    if (m_closing)
        return;
    m_closing = true;
    // A session that only lasts for this run (no keychain) is told by the
    // account holder once its token write has answered, not here: a snack of
    // this page would go with it.
    emit finished(signedIn);
    Navigator *navigator = Navigator::of(this);
    // Pops only when this page is on top; if another page lies above it, the navigator is left
    // unchanged.
    if (navigator && navigator->currentPage() == this)
        navigator->pop();
}
