/*
 * Builds the feedback page: a form with an intro, a notice, a card holding nickname, email,
 * feedback-type chips, the content field with its counter and a submit button, then a contact card
 * when a mailbox is known, plus a success view that replaces the form after sending. submit checks
 * the content with FeedbackService::check, swaps the button label for a spinner, builds a
 * FeedbackEntry, adds the account when signed in and hands it to FeedbackService::submit; the
 * outcome decides whether the kept note appears, and keptNoteText picks its wording. Labels carry
 * colour role names that applyColors resolves against the current scheme, and it runs again on
 * each palette change.
 */
#include "pages/FeedbackPage.h"

#include "core/Clock.h"
#include "core/SecretStore.h"
#include "providers/AuthProvider.h"
#include "providers/ProviderRegistry.h"
#include "providers/legal/LegalDocs.h"
#include "services/FeedbackService.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "utils/FutureWatch.h"
#include "widgets/Card.h"
#include "widgets/FilterChipBar.h"
#include "widgets/Labels.h"
#include "widgets/LoadingPane.h"
#include "widgets/MaterialIcons.h"
#include "widgets/Navigator.h"
#include "widgets/PageFrame.h"
#include "widgets/SnackBar.h"

#include <QClipboard>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QColor kAmber(0xFFFFA000);
// Kept as a constant because the button's label is cleared while sending and has to be put back
// afterwards.
const QString submitText = QStringLiteral("提交反馈");

// Maps the role names given to withColorRole: "variant" and "amber" get their own colours, and any
// other name, including "onSurface", falls back to onSurface.
QColor roleColor(const ColorScheme &scheme, const QByteArray &role)
{
    if (role == "variant")
        return scheme.onSurfaceVariant;
    if (role == "amber")
        return AppColors::tag(scheme, kAmber).text;
    return scheme.onSurface;
}

QLabel *fieldLabel(const QString &text, QWidget *parent)
{
    return withColorRole(createSizedLabel(text, 13, QFont::DemiBold, parent), "onSurface");
}

// The session the feedback is written in: its token and its account.
struct Session
{
    std::optional<QString> token;
    QString account;
};

// Without an installed registry the session is empty: there is no token and no account, and submit
// then treats the learner as signed out.
Session currentSession()
{
    if (!ProviderRegistry::isInstalled())
        return {};
    const AuthProvider &auth = ProviderRegistry::instance().authProvider();
    return {auth.token(), auth.accountKey()};
}
} // namespace

FeedbackPage::FeedbackPage(QWidget *parent)
    : QWidget(parent)
    , m_email(LegalDocs::contactEmail().value_or(QString()))
{
    setObjectName(QStringLiteral("feedbackPage"));
    auto *column = createPageColumn(this, QStringLiteral("意见箱"));

    auto *content = new QWidget;
    auto *body = new QVBoxLayout(content);
    body->setContentsMargins(0, 0, 0, 0);
    m_form = buildForm();
    m_success = buildSuccess();
    m_success->hide();
    body->addWidget(m_form);
    body->addWidget(m_success);
    body->addStretch(1);
    column->addWidget(createPageScroll(content, QMargins(16, 16, 16, 24), this), 1);

    // Runs after both views are built, because applyColors looks up the notice and the success
    // badge by object name and then fills the counter.
    applyColors();
    updateCounter();
}

QWidget *FeedbackPage::buildForm()
{
    auto *form = new QWidget;
    form->setObjectName(QStringLiteral("feedbackForm"));
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    column->addWidget(
        withColorRole(createSizedLabel(QStringLiteral("我们非常重视您的意见"), 22, QFont::Bold, form), "onSurface"));
    column->addWidget(withColorRole(
        createSizedLabel(QStringLiteral("请告诉我们您的想法，帮助我们做得更好"), 14, QFont::Normal, form, true),
        "variant"));

    // Inset like the cards below (their shadow margin), so the edges line up.
    auto *noticeHolder = new QWidget(form);
    auto *noticeInset = new QVBoxLayout(noticeHolder);
    // Card::margin on both sides matches the cards' own margins, so the notice's edges line up
    // with them.
    noticeInset->setContentsMargins(Card::margin, 0, Card::margin, 0);
    auto *notice = new QFrame(noticeHolder);
    noticeInset->addWidget(notice);
    notice->setObjectName(QStringLiteral("feedbackNotice"));
    auto *noticeRow = new QHBoxLayout(notice);
    noticeRow->setContentsMargins(14, 12, 14, 12);
    noticeRow->setSpacing(10);
    auto *gift = new QLabel(notice);
    gift->setObjectName(QStringLiteral("feedbackNoticeIcon"));
    noticeRow->addWidget(gift);
    noticeRow->addWidget(withColorRole(createSizedLabel(QStringLiteral("感谢你的反馈，我们会认真对待每一条建议！"), 13,
                                                        QFont::Medium, notice, true),
                                       "amber"),
                         1);
    column->addWidget(noticeHolder);

    auto *card = new Card(form);
    auto *fields = new QVBoxLayout(card);
    fields->setContentsMargins(Card::margin + 16, Card::margin + 16, Card::margin + 16, Card::margin + 16);
    fields->setSpacing(8);

    fields->addWidget(fieldLabel(QStringLiteral("您的昵称（可选）"), card));
    m_nickname = new QLineEdit(card);
    m_nickname->setObjectName(QStringLiteral("nicknameEdit"));
    fields->addWidget(m_nickname);
    fields->addSpacing(6);

    fields->addWidget(fieldLabel(QStringLiteral("邮箱地址（可选，用于回复）"), card));
    m_emailEdit = new QLineEdit(card);
    m_emailEdit->setObjectName(QStringLiteral("emailEdit"));
    m_emailEdit->setPlaceholderText(QStringLiteral("建议填写QQ邮箱，方便我们联系您"));
    m_emailEdit->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    fields->addWidget(m_emailEdit);
    fields->addSpacing(6);

    fields->addWidget(fieldLabel(QStringLiteral("反馈类型"), card));
    m_types = new FilterChipBar(card);
    m_types->setObjectName(QStringLiteral("feedbackTypeChips"));
    QList<FilterChipBar::Entry> entries;
    // Each feedback type is used both as the chip's key and as its label, so selectedKey() returns
    // the type text itself.
    for (const QString &type : FeedbackService::types)
        entries.append({type, type});
    m_types->setEntries(entries);
    // The first type is preselected, and resetForm restores the same choice.
    m_types->setSelectedKey(FeedbackService::types.constFirst());
    fields->addWidget(m_types);
    fields->addSpacing(6);

    fields->addWidget(fieldLabel(QStringLiteral("反馈内容"), card));
    m_content = new QPlainTextEdit(card);
    m_content->setObjectName(QStringLiteral("contentEdit"));
    m_content->setPlaceholderText(QStringLiteral("请详细描述您的建议或遇到的问题..."));
    m_content->setTabChangesFocus(true);
    // Six lines of text plus the field's padding.
    m_content->setFixedHeight(QFontMetrics(m_content->font()).lineSpacing() * 6 + 28);
    connect(m_content, &QPlainTextEdit::textChanged, this, &FeedbackPage::updateCounter);
    fields->addWidget(m_content);
    m_counter = createSizedLabel(QString(), 12, QFont::Normal, card);
    m_counter->setObjectName(QStringLiteral("contentCounter"));
    fields->addWidget(m_counter, 0, Qt::AlignRight);

    m_submit = new QPushButton(submitText, card);
    m_submit->setObjectName(QStringLiteral("submitButton"));
    m_submit->setMinimumHeight(48);
    // The layout is placed on the button itself, so the spinner is centred over the button while
    // its text is cleared during sending.
    auto *spinnerRow = new QHBoxLayout(m_submit);
    m_spinner = new QProgressBar(m_submit);
    m_spinner->setObjectName(QStringLiteral("submitSpinner"));
    // A range of 0 to 0 puts QProgressBar into its busy mode with no progress value, and the
    // spinner is used that way here.
    m_spinner->setRange(0, 0);
    m_spinner->setTextVisible(false);
    m_spinner->setFixedSize(48, 4);
    m_spinner->hide();
    spinnerRow->addWidget(m_spinner, 0, Qt::AlignCenter);
    connect(m_submit, &QPushButton::clicked, this, &FeedbackPage::submit);
    fields->addSpacing(4);
    fields->addWidget(m_submit);
    column->addWidget(card);

    // A placeholder mailbox reaches no one: no card without a real one.
    if (!m_email.isEmpty())
        column->addWidget(buildContactCard());
    return form;
}

QWidget *FeedbackPage::buildContactCard()
{
    auto *card = new Card;
    card->setObjectName(QStringLiteral("contactCard"));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(Card::margin + 16, Card::margin + 14, Card::margin + 16, Card::margin + 14);
    column->setSpacing(10);
    column->addWidget(withColorRole(createSizedLabel(QStringLiteral("联系我们"), 16, QFont::Bold, card), "onSurface"));
    column->addWidget(withColorRole(
        createSizedLabel(QStringLiteral("如有紧急问题，可直接发送邮件到以下地址"), 13, QFont::Normal, card, true),
        "variant"));

    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    auto *mailIcon = new QLabel(card);
    mailIcon->setObjectName(QStringLiteral("contactMailIcon"));
    row->addWidget(mailIcon);
    row->addWidget(withColorRole(createSizedLabel(QStringLiteral("QQ邮箱"), 13, QFont::DemiBold, card), "onSurface"));
    auto *email = createSizedLabel(m_email, 13, QFont::Normal, card);
    email->setObjectName(QStringLiteral("supportEmailLabel"));
    email->setTextFormat(Qt::PlainText);
    email->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(withColorRole(email, "variant"), 1);
    auto *copy = new QToolButton(card);
    copy->setObjectName(QStringLiteral("copyEmailButton"));
    copy->setToolTip(QStringLiteral("复制邮箱"));
    copy->setAutoRaise(true);
    copy->setIconSize(QSize(20, 20));
    connect(copy, &QToolButton::clicked, this, &FeedbackPage::copyEmail);
    row->addWidget(copy);
    column->addLayout(row);

    auto *note = withColorRole(
        createSizedLabel(QStringLiteral("通常我们会在1-3个工作日内回复您的反馈"), 12, QFont::Normal, card, true),
        "variant");
    note->setAlignment(Qt::AlignCenter);
    column->addWidget(note);
    return card;
}

QWidget *FeedbackPage::buildSuccess()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("feedbackSuccess"));
    auto *column = new QVBoxLayout(view);
    column->setSpacing(12);
    column->addSpacing(60);
    auto *badge = new QLabel(view);
    badge->setObjectName(QStringLiteral("successBadge"));
    badge->setFixedSize(96, 96);
    badge->setAlignment(Qt::AlignCenter);
    column->addWidget(badge, 0, Qt::AlignHCenter);
    column->addSpacing(8);
    const auto centred = [view, column](const QString &text, int size, QFont::Weight weight, const char *role) {
        auto *label = withColorRole(createSizedLabel(text, size, weight, view, true), role);
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label);
        return label;
    };
    centred(QStringLiteral("感谢您的反馈！"), 22, QFont::Bold, "onSurface");
    centred(QStringLiteral("您的建议对我们非常重要，\n我们会认真听取每一条意见"), 14, QFont::Normal, "variant");
    // Left empty here; submit fills it with the wording from keptNoteText before showing the
    // success view.
    m_keptNote = centred(QString(), 13, QFont::Medium, "amber");
    m_keptNote->setObjectName(QStringLiteral("keptNote"));
    column->addSpacing(16);

    auto *again = new QPushButton(QStringLiteral("继续反馈"), view);
    again->setObjectName(QStringLiteral("continueButton"));
    again->setMinimumWidth(200);
    connect(again, &QPushButton::clicked, this, &FeedbackPage::resetForm);
    column->addWidget(again, 0, Qt::AlignHCenter);
    auto *back = new QPushButton(QStringLiteral("返回"), view);
    back->setObjectName(QStringLiteral("backButton"));
    back->setFlat(true);
    // If no Navigator is found for the page, the back button does nothing.
    connect(back, &QPushButton::clicked, this, [this] {
        if (Navigator *navigator = Navigator::of(this))
            navigator->back();
    });
    column->addWidget(back, 0, Qt::AlignHCenter);
    return view;
}

void FeedbackPage::applyColors()
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    applyRoleColors(this, [&scheme](const QByteArray &role) { return roleColor(scheme, role); });
    const TagColors amber = AppColors::tag(scheme, kAmber);
    // buildForm always creates the notice and its icon, and buildSuccess always creates the badge,
    // so these three lookups are used without a null check.
    auto *notice = findChild<QFrame *>(QStringLiteral("feedbackNotice"));
    // The border uses HexArgb to keep its alpha, while the background uses name(), which gives
    // #RRGGBB without alpha.
    notice->setStyleSheet(QStringLiteral("QFrame#feedbackNotice { background: %1; border: 1px solid %2; "
                                         "border-radius: 12px; }")
                              .arg(amber.background.name(), AppColors::blockBorder(kAmber).name(QColor::HexArgb)));
    findChild<QLabel *>(QStringLiteral("feedbackNoticeIcon"))
        ->setPixmap(MaterialIcons::pixmap(QStringLiteral("card_giftcard"), amber.text, 22));
    // The contact card is there only with a real mailbox.
    if (auto *mailIcon = findChild<QLabel *>(QStringLiteral("contactMailIcon")))
        mailIcon->setPixmap(MaterialIcons::pixmap(QStringLiteral("mail"), scheme.primary, 20));
    if (auto *copy = findChild<QToolButton *>(QStringLiteral("copyEmailButton")))
        copy->setIcon(MaterialIcons::icon(QStringLiteral("content_copy"), scheme.onSurfaceVariant));
    auto *badge = findChild<QLabel *>(QStringLiteral("successBadge"));
    badge->setPixmap(MaterialIcons::pixmap(QStringLiteral("check_circle"), AccentColors::materialGreen, 56));
    badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 48px;")
                             .arg(AppColors::tag(scheme, AccentColors::materialGreen).background.name()));
    updateCounter();
}

void FeedbackPage::updateCounter()
{
    // Guards calls that arrive before buildForm has created the counter.
    if (!m_counter)
        return;
    // UTF-16 units, as the limit counts them.
    const qsizetype length = m_content->toPlainText().size();
    // Shows the length against the limit; once the length goes over the limit, the text switches
    // to the scheme's error colour.
    m_counter->setText(QStringLiteral("%1/%2").arg(length).arg(FeedbackService::maxContentLength));
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    const QColor color = length > FeedbackService::maxContentLength ? scheme.error : scheme.onSurfaceVariant;
    m_counter->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
}

void FeedbackPage::submit()
{
    // A second click while a send is still in flight is ignored; showSuccess clears the flag.
    if (m_submitting)
        return;
    const QString content = m_content->toPlainText();
    // A blank or too-long message shows a snackbar and returns before any state changes, so the
    // form and the button stay as they were.
    switch (FeedbackService::check(content)) {
    case FeedbackService::Check::blank:
        SnackBarHost::showFor(this, QStringLiteral("请输入反馈内容"), 4000);
        return;
    case FeedbackService::Check::tooLong:
        SnackBarHost::showFor(this, QStringLiteral("反馈内容不能超过500字"));
        return;
    case FeedbackService::Check::ok:
        break;
    }
    m_submitting = true;
    m_submit->setEnabled(false);
    m_submit->setText(QString());
    m_spinner->show();

    // Stamped with Clock::current().now() when the learner presses submit, not when the send
    // finishes.
    FeedbackEntry entry = FeedbackEntry::make(m_nickname->text(), m_emailEdit->text(), m_types->selectedKey(), content,
                                              Clock::current().now());
    // The submission outlives the page: what could not be sent is kept either way.
    const Session session = currentSession();
    // Signed in means there is a token and it is not empty; an empty token counts as signed out
    // and the entry keeps no account.
    const bool signedIn = session.token && !session.token->isEmpty();
    if (signedIn)
        entry.account = session.account;
    // The entry is captured by value, so the callback can still tell whether an account was
    // attached.
    whenFinished(FeedbackService::submit(session.token, entry), this, [this, signedIn, entry](QFuture<bool> sent) {
        // Feedback counts as kept unless the future holds a result and that result is true; a
        // failed or cancelled future with no result therefore counts as kept.
        const bool kept = !(sent.resultCount() > 0 && sent.result());
        // Asked once the answer is in: the keychain may have failed meanwhile.
        const bool sessionLasts = SecretStore::instance().keepsBeyondThisRun();
        m_keptNote->setText(keptNoteText(signedIn, !entry.account.isEmpty(), sessionLasts));
        showSuccess(kept);
    });
}

// Chooses one of four wordings: signed out, sent without an account, or failed with an account,
// where the last depends on whether the session outlasts this run.
QString FeedbackPage::keptNoteText(bool signedIn, bool hasAccount, bool sessionLasts)
{
    // Written signed out, it is only kept: nothing sends it later.
    if (!signedIn)
        return QStringLiteral("未登录，反馈只保存在本机，不会发送；登录后再次提交即可发给我们");
    // Kept feedback goes out only with a session of its own account.
    if (!hasAccount)
        return QStringLiteral("发送失败，反馈已保存在本机，不会自动重新发送");
    if (sessionLasts)
        return QStringLiteral("发送失败，反馈已保存在本机，下次启动时将以本账号自动重新发送");
    // Without a keychain the session ends with this run.
    return QStringLiteral("发送失败，反馈已保存在本机，下次登录本账号时将自动重新发送");
}

void FeedbackPage::showSuccess(bool kept)
{
    // Restores the button before the form is hidden, so "继续反馈" brings back a form that can be
    // submitted again.
    m_submitting = false;
    m_spinner->hide();
    m_submit->setText(submitText);
    m_submit->setEnabled(true);
    m_keptNote->setVisible(kept);
    m_form->hide();
    m_success->show();
}

void FeedbackPage::resetForm()
{
    // Clears every field and brings back the default type; the content's textChanged signal also
    // resets the counter.
    m_nickname->clear();
    m_emailEdit->clear();
    m_content->clear();
    m_types->setSelectedKey(FeedbackService::types.constFirst());
    m_success->hide();
    m_form->show();
}

void FeedbackPage::copyEmail()
{
    // Copies the address from m_email, the same value the contact card shows.
    QGuiApplication::clipboard()->setText(m_email);
    SnackBarHost::showFor(this, QStringLiteral("QQ邮箱已复制到剪贴板"), 2000);
}

void FeedbackPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // m_success is checked because a palette change can arrive while the constructor is still
    // running, before the views that applyColors looks up exist.
    if (event->type() == QEvent::PaletteChange && m_success)
        applyColors();
}
