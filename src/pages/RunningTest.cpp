/*
 * Builds the confirmation for leaving a running test from the shared title and message, and
 * returns whether the learner chose to leave.
 */
#include "pages/RunningTest.h"

#include "widgets/Dialogs.h"

namespace RunningTest {

bool confirmLeave(QWidget *page)
{
    ConfirmRequest request;
    request.title = QString::fromUtf8(leaveTitle);
    request.message = QString::fromUtf8(leaveMessage);
    request.confirmText = QStringLiteral("退出");
    request.cancelText = QStringLiteral("继续测试");
    return Dialogs::confirm(page, request);
}

} // namespace RunningTest
