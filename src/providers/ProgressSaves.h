#pragma once

#include <QFuture>
#include <QString>

#include <exception>

class QObject;

// The learner's own progress changes (a word marked, put into the word book,
// added to review, rated) are watched here: one that could not be stored is
// told once (FailureNotices, "未能保存学习进度：" and the real cause), and the
// next one that lands ends the trouble, so a later failure is told again.
// Returns `saving` itself; nothing runs once `context` is gone.
QFuture<void> watchProgressSave(const QFuture<void> &saving, QObject *context);

// The notice for a progress change that was not stored.
QString progressNotSavedText(const std::exception_ptr &failure);
