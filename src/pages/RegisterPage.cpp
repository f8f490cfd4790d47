/*
 * Builds the registration form and hands it to the auth holder. The constructor lays out the
 * phone, SMS code, optional user name and a password section behind a check box. It then follows
 * AuthProvider::changed, so the register button's busy state and the code button's countdown track
 * the holder. registerAccount checks the inputs locally before calling phoneRegister, and only a
 * true result closes the page through closeWith, which pops it and emits finished once. Colors are
 * applied at build time and again on each palette change.
 */
#include "pages/RegisterPage.h"

#include "pages/login/AuthParts.h"
#include "providers/AuthProvider.h"
#include "providers/ProviderRegistry.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "utils/FutureWatch.h"
#include "widgets/Labels.h"
#include "widgets/Navigator.h"
#include "widgets/PageFrame.h"
#include "widgets/SnackBar.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

RegisterPage::RegisterPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("registerPage"));
    auto *column = createPageColumn(this, QStringLiteral("注册"));

    auto *content = new QWidget;
    auto *body = new QVBoxLayout(content);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);

    addAuthHeading(body, content, QStringLiteral("创建账号"));
    body->addSpacing(6);
    auto *subtitle = withColorRole(
        createSizedLabel(QStringLiteral("注册后可同步学习数据、参与在线对战"), 14, QFont::Normal, content, true),
        "grey");
    subtitle->setAlignment(Qt::AlignCenter);
    body->addWidget(subtitle);
    body->addSpacing(28);

    auto *fields = new QVBoxLayout;
    fields->setSpacing(14);
    m_phone = createPhoneField(QStringLiteral("手机号（必填）"), content);
    fields->addWidget(m_phone);

    const CodeRow code = createCodeRow(content);
    m_code = code.field;
    m_codeButton = code.button;
    // The code button is kept so followAuth can drive its countdown from the holder; its clicks go
    // to sendCode.
    connect(m_codeButton, &QPushButton::clicked, this, &RegisterPage::sendCode);
    fields->addLayout(code.row);

    m_username = createAuthField(QStringLiteral("usernameEdit"), QStringLiteral("person"),
                                 QStringLiteral("用户名（可选，2-20个字符）"), 0, content);
    fields->addWidget(m_username);

    auto *switchRow = new QHBoxLayout;
    switchRow->setSpacing(4);
    m_passwordSwitch = new QCheckBox(content);
    m_passwordSwitch->setObjectName(QStringLiteral("setPasswordCheck"));
    m_passwordSwitch->setCursor(Qt::PointingHandCursor);
    connect(m_passwordSwitch, &QCheckBox::toggled, this, &RegisterPage::setPasswordSwitch);
    switchRow->addWidget(m_passwordSwitch);
    auto *switchText = new QPushButton(QStringLiteral("设置密码（可选，之后可用账号密码登录）"), content);
    switchText->setObjectName(QStringLiteral("setPasswordText"));
    switchText->setFlat(true);
    switchText->setCursor(Qt::PointingHandCursor);
    // Clicking the caption toggles the check box, which then reaches setPasswordSwitch through
    // toggled exactly as a direct click does.
    connect(switchText, &QPushButton::clicked, this, [this] { m_passwordSwitch->toggle(); });
    switchRow->addWidget(switchText);
    switchRow->addStretch(1);
    fields->addLayout(switchRow);

    m_passwordFields = new QWidget(content);
    m_passwordFields->setObjectName(QStringLiteral("passwordFields"));
    auto *passwordColumn = new QVBoxLayout(m_passwordFields);
    passwordColumn->setContentsMargins(0, 0, 0, 0);
    passwordColumn->setSpacing(14);
    m_password = createAuthField(QStringLiteral("passwordEdit"), QStringLiteral("lock"),
                                 QStringLiteral("密码（至少6位）"), 0, m_passwordFields);
    m_password->setEchoMode(QLineEdit::Password);
    passwordColumn->addWidget(m_password);
    m_confirm = createAuthField(QStringLiteral("confirmEdit"), QStringLiteral("lock"), QStringLiteral("确认密码"), 0,
                                m_passwordFields);
    m_confirm->setEchoMode(QLineEdit::Password);
    connect(m_confirm, &QLineEdit::returnPressed, this, &RegisterPage::registerAccount);
    passwordColumn->addWidget(m_confirm);
    m_passwordFields->hide();
    fields->addWidget(m_passwordFields);
    body->addLayout(fields);

    body->addSpacing(24);
    m_registerButton = new BusyButton(QStringLiteral("注册"), AccentColors::indigo, content);
    m_registerButton->setObjectName(QStringLiteral("registerButton"));
    connect(m_registerButton, &QPushButton::clicked, this, &RegisterPage::registerAccount);
    body->addWidget(m_registerButton);
    body->addSpacing(12);
    auto *toLogin = createLinkButton(QStringLiteral("去登录"), QStringLiteral("toLoginLink"), content);
    connect(toLogin, &QPushButton::clicked, this, [this] { closeWith(false); });
    body->addWidget(createLinkRow(QStringLiteral("已有账号？"), toLogin, content));
    body->addStretch(1);

    column->addWidget(createPageScroll(content, QMargins(24, 16, 24, 32), this), 1);

    applyColors();
    // Without an installed registry the page does not follow the holder, and followAuth returns
    // early in that case too.
    if (ProviderRegistry::isInstalled())
        connect(&auth(), &AuthProvider::changed, this, &RegisterPage::followAuth);
    // Called once directly, so a page opened while a request runs or a countdown is active shows
    // that state at once.
    followAuth();
}

AuthProvider &RegisterPage::auth() const
{
    return ProviderRegistry::instance().authProvider();
}

void RegisterPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The m_registerButton check skips palette changes that arrive during construction: it is
    // assigned after every widget applyColors touches, so non-null means all of them exist.
    if (event->type() == QEvent::PaletteChange && m_registerButton)
        applyColors();
}

void RegisterPage::applyColors()
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    applyRoleColors(this, [&scheme](const QByteArray &role) {
        // Both the grey and variant roles map to onSurfaceVariant; any other role gets onSurface.
        return role == "grey"   ? scheme.onSurfaceVariant
            : role == "variant" ? scheme.onSurfaceVariant
                                : scheme.onSurface;
    });
    for (QLineEdit *field : {m_phone, m_code, m_username, m_password, m_confirm})
        styleAuthField(field, scheme);
    // The caption always carries a 2px border, transparent until its focusMark property is true,
    // when it takes the focus ring color, so marking focus does not change its size.
    findChild<QPushButton *>(QStringLiteral("setPasswordText"))
        ->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; border: 2px solid transparent; border-radius: 6px;"
                           " background: transparent; font-size: 14px; padding: 2px 0px; text-align: left; }"
                           " QPushButton[focusMark=\"true\"] { border-color: %2; }")
                .arg(scheme.onSurfaceVariant.name(), AppTheme::focusRing(scheme).name()));
    if (auto *link = findChild<QPushButton *>(QStringLiteral("toLoginLink")))
        styleLinkButton(link, scheme);
}

void RegisterPage::followAuth()
{
    if (!ProviderRegistry::isInstalled())
        return;
    m_registerButton->setBusy(auth().isLoading());
    m_codeButton->setCountdown(auth().countdown());
}

void RegisterPage::setPasswordSwitch(bool on)
{
    m_setPassword = on;
    // When called from the check box's toggled signal the states already match, so setChecked is
    // skipped and no second toggled is emitted.
    if (m_passwordSwitch->isChecked() != on)
        m_passwordSwitch->setChecked(on);
    // Hiding keeps what was typed; it is just not sent.
    m_passwordFields->setVisible(on);
}

void RegisterPage::sendCode()
{
    // Only the ends are trimmed off the number; checking it and sending the request are left to
    // requestSmsCode.
    requestSmsCode(this, m_phone->text().trimmed(), QStringLiteral("手机号格式不正确，请输入11位手机号"));
}

void RegisterPage::registerAccount()
{
    // A running request makes this a no-op, which also covers Enter in the confirm field while the
    // busy button is showing.
    if (auth().isLoading())
        return;
    const QString phone = m_phone->text().trimmed();
    const QString code = m_code->text().trimmed();
    const QString username = m_username->text().trimmed();
    if (phone.isEmpty() || code.isEmpty()) {
        SnackBarHost::showFor(this, QStringLiteral("请输入手机号和验证码"));
        return;
    }
    // Only the length is checked, after trimming the ends: " 13800000000 " passes, while "138 0000
    // 0000" keeps its inner spaces, is 13 long and is refused.
    if (phone.size() != 11) {
        SnackBarHost::showFor(this, QStringLiteral("请输入正确的手机号"));
        return;
    }
    // The password is read even when the switch is off, but then it is neither checked nor sent.
    const QString password = m_password->text();
    if (m_setPassword) {
        if (password.size() < 6) {
            SnackBarHost::showFor(this, QStringLiteral("密码至少6位"));
            return;
        }
        if (m_confirm->text() != password) {
            SnackBarHost::showFor(this, QStringLiteral("两次密码输入不一致"));
            return;
        }
    }
    // An empty user name and an unset switch both become nullopt, so phoneRegister gets no name or
    // password rather than empty strings.
    const std::optional<QString> name = username.isEmpty() ? std::nullopt : std::optional<QString>(username);
    const std::optional<QString> secret = m_setPassword ? std::optional<QString>(password) : std::nullopt;
    whenFinished(auth().phoneRegister(phone, code, name, secret), this, [this](const QFuture<bool> &future) {
        // Success needs both a future without failure and a true result; anything else shows the
        // holder's error text, or 注册失败 when it has none.
        if (!futureFailure(future) && future.result())
            closeWith(true);
        else
            SnackBarHost::showFor(this, auth().error().value_or(QStringLiteral("注册失败")));
    });
}

void RegisterPage::closeWith(bool registered)
{
    // m_closing makes repeated calls no-ops, so finished is emitted at most once even if the link
    // and a successful registration both arrive.
    if (m_closing)
        return;
    m_closing = true;
    Navigator *navigator = Navigator::of(this);
    // Pops only when this page is on top, so a close while another page covers it does not remove
    // that page instead.
    if (navigator && navigator->currentPage() == this)
        navigator->pop();
    emit finished(registered);
}
