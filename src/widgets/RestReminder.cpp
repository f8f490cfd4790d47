/*
 * Builds the study-break notice for the minutes reached and shows it through Dialogs::message,
 * parented to the widget given as context; any other context only logs a warning.
 */
#include "widgets/RestReminder.h"

#include "theme/AppColors.h"
#include "widgets/Dialogs.h"

#include <QDebug>
#include <QWidget>

void showRestReminder(QObject *context, int minutes)
{
    // qobject_cast yields null both for a null context and for an object that is not a widget, so
    // both cases take the warning path.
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
    request.iconColor = AccentColors::orange;
    Dialogs::message(host, request);
}
