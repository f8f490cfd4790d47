#pragma once

#include "services/MediaModule.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

class QThread;

// What the learner is told when sound cannot work: a missing or damaged
// media module, or system speech that fails. Each is told once per run, with
// the cause of its first failure, however often the learner presses a
// speaker and whichever way the same engine fails later; the window
// turns notice() into a snack, and controls that need the module listen to
// mediaUnusable() to say so themselves.
//
// Speaker buttons start a speak call and do not wait for it: they hand the
// call to watchSpeech(), which reports its failure here. Callers that wait
// for their speech (the bedtime mode) show its failure themselves.
class MediaNotices : public QObject
{
    Q_OBJECT
public:
    explicit MediaNotices(QObject *parent = nullptr);
    ~MediaNotices() override;

    // The process-wide instance, made on the UI thread on first use; it
    // hears from MediaModule when the module turns out to be unusable.
    static MediaNotices &instance();

    // Runs `speech` on without waiting for it; a failure goes to the console
    // after `what` and, once per cause, to the learner.
    static void watchSpeech(const QFuture<void> &speech, QObject *context, const char *what);

    // The notice for a speak call that failed with `reason` (the speech
    // service's text): "朗读不可用：" and the cause in words, or the media
    // module's notice when the module is what is missing.
    static QString speechText(const QString &reason);
    // The cause of a failed speak call in the learner's words, from the
    // speech service's `reason`; empty for a reason it does not know.
    static QString speechCause(const QString &reason);

    // A speak call nobody waits for failed with `reason`.
    void speechFailed(const QString &reason);
    // The media module is missing or unusable (MediaModule::Status).
    void moduleUnusable(MediaModule::Status status);
    // Looks at the media module's file on a thread of its own, so a start
    // without a usable module says so at once rather than at the first sound.
    void checkModule();
    // For the close: waits for that look (a few file reads) to end, so its
    // thread does not outlive main.
    void waitForCheck();

    bool isModuleUnusable() const { return m_moduleUnusable; }
    // Tests: tell every cause again.
    void forgetShown();

signals:
    // Show `text` to the learner; emitted once per cause.
    void notice(const QString &text);
    // The media module turned out to be missing or unusable.
    void mediaUnusable();

private:
    void raise(const QString &cause, const QString &text);

    QSet<QString> m_shown;
    bool m_moduleUnusable = false;
    // The look at the module while it runs (it deletes itself once done).
    QPointer<QThread> m_check;
};
