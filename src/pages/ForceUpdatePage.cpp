#include "pages/ForceUpdatePage.h"

#include "services/UpdateService.h"
#include "theme/AppTheme.h"
#include "widgets/MaterialIcons.h"
#include "widgets/MaxWidthContent.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
const QColor warningRed = QColor::fromRgba(0xFFE53935);
} // namespace

QString ForceUpdatePage::messageFor(const UpdateCheckResult &result)
{
    if (!result.forceMessage.isEmpty())
        return result.forceMessage;
    return QStringLiteral("检测到您的版本 v") + UpdateService::reportedVersion
        + QStringLiteral(" 存在严重问题，为确保正常使用，请立即更新到 v") + result.currentVersion
        + QStringLiteral("。");
}

ForceUpdatePage::ForceUpdatePage(const UpdateCheckResult &result, QWidget *parent)
    : QWidget(parent)
    , m_result(result)
{
    setObjectName(QStringLiteral("forceUpdatePage"));
    setAutoFillBackground(true);
    const ColorScheme &scheme = AppTheme::schemeFor(parent);

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setSpacing(12);

    auto *badge = new QLabel(body);
    badge->setPixmap(MaterialIcons::pixmap(QStringLiteral("warning"), warningRed, 56));
    column->addWidget(badge, 0, Qt::AlignHCenter);

    auto *title = new QLabel(QStringLiteral("需要更新"), body);
    title->setObjectName(QStringLiteral("forceUpdateTitle"));
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    titleFont.setBold(true);
    title->setFont(titleFont);
    column->addWidget(title, 0, Qt::AlignHCenter);

    auto *message = new QLabel(messageFor(result), body);
    message->setObjectName(QStringLiteral("forceUpdateMessage"));
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignCenter);
    message->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 12px; padding: 16px;")
                               .arg(scheme.errorContainer.name(), scheme.onErrorContainer.name()));
    column->addWidget(message);

    if (!result.currentVersion.isEmpty()) {
        auto *version = new QLabel(QStringLiteral("新版本 v") + result.currentVersion, body);
        version->setObjectName(QStringLiteral("forceUpdateVersion"));
        column->addWidget(version, 0, Qt::AlignHCenter);
    }
    for (const QString &note : result.notes) {
        auto *line = new QLabel(QStringLiteral("• ") + note, body);
        line->setObjectName(QStringLiteral("forceUpdateNote"));
        line->setWordWrap(true);
        column->addWidget(line);
    }

    auto *lock = new QLabel(QStringLiteral("更新完成前无法使用应用"), body);
    lock->setObjectName(QStringLiteral("forceUpdateLockNote"));
    lock->setStyleSheet(QStringLiteral("color: %1;").arg(scheme.onSurfaceVariant.name()));
    column->addSpacing(12);
    column->addWidget(lock, 0, Qt::AlignHCenter);
    column->addStretch(1);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setWidget(new MaxWidthContent(body, QMargins(24, 48, 24, 24)));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}
