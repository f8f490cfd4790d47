/*
 * Returns the save future unchanged and attaches a watcher: on finishing, a failure reports the
 * unsaved-progress notice with its storage cause, and a success resolves that notice.
 */
#include "providers/ProgressSaves.h"

#include "core/FailureNotices.h"
#include "services/StorageErrorText.h"
#include "utils/FutureWatch.h"

namespace {
// Every watched save uses this one source, so each report and resolve targets the same topic and
// source pair.
const QString progressSource = QStringLiteral("progress");
}

QString progressNotSavedText(const std::exception_ptr &failure)
{
    return QStringLiteral("未能保存学习进度：") + storageFailureCause(failure);
}

QFuture<void> watchProgressSave(const QFuture<void> &saving, QObject *context)
{
    whenFinished(saving, context, [](QFuture<void> done) {
        FailureNotices &notices = FailureNotices::instance();
        if (const auto failure = futureFailure(done))
            notices.report(FailureNotices::Topic::UnsavedProgress, progressSource, progressNotSavedText(failure));
        else
            notices.resolve(FailureNotices::Topic::UnsavedProgress, progressSource);
    });
    return saving;
}
