#include "widgets/RestReminder.h"

#include "widgets/Dialogs.h"

#include <QDebug>
#include <QWidget>

namespace {
const QColor kOrange(0xFFF97316);
} // namespace

void showRestReminder(QObject *context, int minutes)
{
    auto *host = qobject_cast<QWidget *>(context);
    if (!host) {
        qWarning("rest reminder: no window to show it over");
        return;
    }
    MessageRequest request;
    request.title = QStringLiteral("学习提醒");
    request.message = QStringLiteral("您今天已经学习超过") + QString::number(minutes)
        + QStringLiteral("分钟了，注意休息哦！长时间用眼要适当放松~");
    request.buttonText = QStringLiteral("知道了");
    request.icon = QStringLiteral("timer");
    request.iconColor = kOrange;
    Dialogs::message(host, request);
}
