/*
 * Builds the profile tab's top panel: a centred column with the logo, the name and its edit
 * button, the phone, ID, check-in and reminder lines, then a sign-in or sign-out button, all over
 * a rounded gradient. Every label's text and visibility is set in refresh(), which runs once at
 * the end of the constructor and again on each changed signal of either provider, so all widgets
 * must exist before that first call. refresh() also caches the signed-in state that paintEvent
 * reads to pick the gradient, and asks for a repaint. The login and edit buttons only re-emit
 * signals; sign-out calls the auth provider directly.
 */
#include "pages/profile/ProfileHeader.h"

#include "providers/AuthProvider.h"
#include "providers/CheckinProvider.h"
#include "providers/profile/ProfileTexts.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "theme/FillColors.h"
#include "widgets/AppLogo.h"
#include "widgets/Labels.h"
#include "widgets/MaterialIcons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The header's texts are white, the quieter ones a little see-through; the
// faintest (the account id) is white at this opacity, and the header's
// colours are deepened as far as it needs to read 4.5 : 1 on them.
constexpr qreal kFaintestText = 0.85;

// Makes an empty, centred label in white whose alpha is the opacity scaled to 0–255 and rounded;
// for kFaintestText, 0.85 × 255 = 216.75 rounds to 217.
QLabel *headerWhiteLabel(int pixelSize, QFont::Weight weight, qreal opacity, QWidget *parent)
{
    QLabel *label = createSizedLabel(QString(), pixelSize, weight, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, %1);").arg(qRound(opacity * 255)));
    return label;
}

} // namespace

ProfileHeader::ProfileHeader(AuthProvider &auth, CheckinProvider &checkin, QWidget *parent)
    : QWidget(parent)
    , m_auth(auth)
    , m_checkin(checkin)
{
    setObjectName(QStringLiteral("profileHeader"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 22);
    column->setSpacing(6);

    m_logo = new AppLogo(72, false, this);
    column->addWidget(m_logo, 0, Qt::AlignHCenter);
    column->addSpacing(6);

    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(6);
    nameRow->addStretch(1);
    m_name = headerWhiteLabel(20, QFont::Bold, 1.0, this);
    m_name->setObjectName(QStringLiteral("profileName"));
    // Plain text, so a nickname holding angle brackets is shown as typed rather than read as rich
    // text; the 420 px cap keeps a long one from widening the row.
    m_name->setTextFormat(Qt::PlainText);
    m_name->setMaximumWidth(420);
    nameRow->addWidget(m_name);
    m_edit = new QToolButton(this);
    m_edit->setObjectName(QStringLiteral("editNicknameButton"));
    m_edit->setToolTip(QStringLiteral("修改昵称"));
    m_edit->setAutoRaise(true);
    m_edit->setCursor(Qt::PointingHandCursor);
    m_edit->setIcon(MaterialIcons::icon(QStringLiteral("edit"), Qt::white));
    m_edit->setIconSize(QSize(18, 18));
    // The header is always the coloured gradient, so its focus ring is white too.
    m_edit->setStyleSheet(
        QStringLiteral("QToolButton { border: 2px solid transparent; border-radius: 6px;"
                       " background: transparent; } QToolButton[focusMark=\"true\"] { border-color: white; }"));
    connect(m_edit, &QToolButton::clicked, this, &ProfileHeader::nicknameEditRequested);
    nameRow->addWidget(m_edit);
    nameRow->addStretch(1);
    column->addLayout(nameRow);

    m_phone = headerWhiteLabel(13, QFont::Normal, 0.9, this);
    m_phone->setObjectName(QStringLiteral("profilePhone"));
    column->addWidget(m_phone);
    // The ID line uses kFaintestText, the same value handed to FillColors in refresh and
    // paintEvent, so the header's colours are chosen against this faintest white.
    m_id = headerWhiteLabel(12, QFont::Normal, kFaintestText, this);
    m_id->setObjectName(QStringLiteral("profileId"));
    column->addWidget(m_id);
    m_checkinLine = headerWhiteLabel(13, QFont::Normal, 0.92, this);
    m_checkinLine->setObjectName(QStringLiteral("checkinLine"));
    column->addWidget(m_checkinLine);
    // The reminder is not a white label: its colour is set in refresh from
    // FillColors::profileReminder, which depends on the sign-in state.
    m_reminder = createSizedLabel(QString(), 13, QFont::DemiBold, this);
    m_reminder->setObjectName(QStringLiteral("checkinReminder"));
    m_reminder->setAlignment(Qt::AlignCenter);
    column->addWidget(m_reminder);
    column->addSpacing(10);

    m_login = new QPushButton(QStringLiteral("登录 / 注册"), this);
    m_login->setObjectName(QStringLiteral("loginButton"));
    m_login->setCursor(Qt::PointingHandCursor);
    m_login->setMinimumHeight(44);
    // The theme's raised button: a white one glared out of the dark theme.
    setSizedFont(m_login, 14, QFont::DemiBold);
    connect(m_login, &QPushButton::clicked, this, &ProfileHeader::loginRequested);
    column->addWidget(m_login);

    m_logout = new QPushButton(QStringLiteral("退出登录"), this);
    m_logout->setObjectName(QStringLiteral("logoutButton"));
    m_logout->setFlat(true);
    m_logout->setCursor(Qt::PointingHandCursor);
    m_logout->setStyleSheet(QStringLiteral("QPushButton { color: rgba(255, 255, 255, 230); }"
                                           "QPushButton:hover { background: rgba(255, 255, 255, 30); }"));
    // The header hides nothing itself here; it follows the provider's changed signal like any
    // other change.
    connect(m_logout, &QPushButton::clicked, this, [this] { m_auth.logout(); });
    column->addWidget(m_logout, 0, Qt::AlignHCenter);

    // Both providers feed the same refresh, so a change in either rewrites every line; the call
    // just below fills the labels before the widget is first shown.
    connect(&m_auth, &AuthProvider::changed, this, &ProfileHeader::refresh);
    connect(&m_checkin, &CheckinProvider::changed, this, &ProfileHeader::refresh);
    refresh();
}

QString ProfileHeader::displayName() const
{
    return ProfileTexts::displayName(m_auth.isLoggedIn(), m_auth.nickname(), m_auth.username(), m_auth.phone());
}

void ProfileHeader::refresh()
{
    // Cached so paintEvent draws the gradient for the same state the labels were last set for.
    m_signedIn = m_auth.isLoggedIn();
    m_name->setText(displayName());
    m_edit->setVisible(m_signedIn);
    const std::optional<QString> phone = m_auth.phone();
    m_phone->setText(phone.value_or(QString()));
    // The phone line shows only when signed in with a phone that is present and non-empty; an
    // empty optional or an empty string hides it.
    m_phone->setVisible(m_signedIn && phone && !phone->isEmpty());
    const std::optional<int> id = m_auth.userId();
    // For an id of 42 the line reads "ID: 42"; with no id the label is emptied and hidden.
    m_id->setText(id ? QStringLiteral("ID: %1").arg(*id) : QString());
    m_id->setVisible(m_signedIn && id.has_value());
    m_checkinLine->setText(ProfileTexts::checkinLine(m_signedIn, m_checkin.streak()));
    const QString reminder = ProfileTexts::checkinReminder(m_signedIn, m_checkin.daysSinceLastCheckin());
    m_reminder->setText(reminder);
    // An empty reminder hides its line, so it takes no space in the column.
    m_reminder->setVisible(!reminder.isEmpty());
    m_reminder->setStyleSheet(
        QStringLiteral("color: %1;").arg(FillColors::profileReminder(m_signedIn, kFaintestText).name()));
    m_login->setVisible(!m_signedIn);
    m_logout->setVisible(m_signedIn);
    // Repaints the gradient, since m_signedIn may have flipped.
    update();
}

void ProfileHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    // Dark is found by comparing the scheme's address with the dark scheme's, so it holds only
    // when schemeFor returns that same shared object.
    const bool dark = &AppTheme::schemeFor(this) == &AppTheme::scheme(Brightness::Dark);
    const FillColors::Gradient colors = FillColors::profileHeader(m_signedIn, dark, kFaintestText);
    gradient.setColorAt(0, colors.from);
    gradient.setColorAt(1, colors.to);
    QPainterPath panel;
    // The gradient runs corner to corner; outside the radius-20 rounded path nothing is painted,
    // so the parent shows through the corners.
    panel.addRoundedRect(QRectF(rect()), 20, 20);
    painter.fillPath(panel, gradient);
}
