/*
 * Builds the screen shown when start-up failed: the app mark, the name, an orange error icon, a
 * title, a line giving the cause and a retry button, stacked in a centred column. setCause
 * replaces the cause line, and an empty cause brings back the default advice. The button's click
 * is passed on as retryRequested, and whoever receives that signal decides what a retry does.
 */
#include "pages/StartupErrorScreen.h"

#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "widgets/AppMark.h"
#include "widgets/MaterialIcons.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

StartupErrorScreen::StartupErrorScreen(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("startupErrorScreen"));
    // The screen fills its own background, so nothing drawn under it shows through.
    setAutoFillBackground(true);
    // The light scheme is used whatever the system brightness; only the colour of the cause line
    // reads it.
    const ColorScheme &scheme = AppTheme::scheme(Brightness::Light);

    auto *name = new QLabel(QStringLiteral("岚序单词"), this);
    name->setObjectName(QStringLiteral("errorAppName"));
    QFont nameFont = name->font();
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.5);
    nameFont.setBold(true);
    name->setFont(nameFont);
    name->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::brand().name()));

    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("errorIcon"));
    icon->setPixmap(MaterialIcons::pixmap(QStringLiteral("error_outline"), AccentColors::materialOrange, 48));

    auto *title = new QLabel(QStringLiteral("启动失败"), this);
    title->setObjectName(QStringLiteral("errorTitle"));
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    titleFont.setBold(true);
    title->setFont(titleFont);

    // Start-up opens only local data: the advice names no network.
    auto *hint = new QLabel(QStringLiteral("请稍后重试"), this);
    hint->setObjectName(QStringLiteral("errorHint"));
    hint->setStyleSheet(QStringLiteral("color: %1;").arg(scheme.onSurfaceVariant.name()));
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignCenter);
    hint->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Word wrap on a fixed 520 px width lets a long cause, such as a path, wrap onto more lines
    // instead of widening the window; being selectable lets it be copied.
    hint->setFixedWidth(520);
    m_hint = hint;

    m_retry = new QPushButton(QStringLiteral("重试"), this);
    m_retry->setObjectName(QStringLiteral("retryButton"));
    m_retry->setCursor(Qt::PointingHandCursor);
    connect(m_retry, &QPushButton::clicked, this, &StartupErrorScreen::retryRequested);

    auto *column = new QVBoxLayout(this);
    column->addStretch(1);
    column->addWidget(new AppMark(64, 18, this), 0, Qt::AlignHCenter);
    column->addSpacing(12);
    column->addWidget(name, 0, Qt::AlignHCenter);
    column->addSpacing(32);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addSpacing(12);
    column->addWidget(title, 0, Qt::AlignHCenter);
    column->addSpacing(8);
    column->addWidget(hint, 0, Qt::AlignHCenter);
    column->addSpacing(24);
    column->addWidget(m_retry, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

void StartupErrorScreen::setCause(const QString &cause)
{
    // Falls back to the same text the constructor set, so an empty cause never leaves the line
    // blank.
    m_hint->setText(cause.isEmpty() ? QStringLiteral("请稍后重试") : cause);
}

QString StartupErrorScreen::causeText() const
{
    return m_hint->text();
}
