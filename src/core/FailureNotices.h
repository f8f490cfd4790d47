#pragma once

#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>

// Failures the learner must know about, each told once. A failure is reported
// under a topic (what it means for the learner: progress not saved, settings
// not saved, ...) and a source (the store or service that failed). The first
// report of a topic tells the learner (told()); further reports of it stay
// quiet while any of its sources is still failing, and once every source has
// recovered (resolve()) the next failure is told again. So ten marks in a row
// on a full disk give one notice; the settings that fail with them give their
// own, and neither hides the other. A further source joining
// a told topic amends the notice (amended()) instead of telling again, so
// the notice on screen names what failed last. The root view shows each
// told() as one snack bar and updates it on amended(); anything below the
// pages reports here.
// Lives on the application's thread; reports from other threads are queued.
class FailureNotices : public QObject
{
    Q_OBJECT
public:
    enum class Topic {
        // A setting the learner changed was not stored.
        UnsavedChanges,
        // A progress change (a word marked, put into the word book, added to
        // review, rated) was not stored: told ahead of every other snack.
        UnsavedProgress,
        // No keychain keeps the session: it ends with this run.
        SessionThisRunOnly,
    };
    Q_ENUM(Topic)

    // The process-wide board (never destroyed, so a late report is safe).
    static FailureNotices &instance();

    // `source` of `topic` failed; `text` is the notice (Chinese, with the
    // cause). Returns true when this report told the learner.
    bool report(Topic topic, const QString &source, const QString &text);
    // `source` works again; the topic is quiet once none of its sources fails.
    void resolve(Topic topic, const QString &source);

    // Whether some source of `topic` is failing, and the notice it was told with.
    bool isFailing(Topic topic) const;
    QString toldText(Topic topic) const;
    // Forgets every failure (tests).
    void clear();

signals:
    void told(FailureNotices::Topic topic, const QString &text);
    // Another source of the told `topic` failed; `text` replaces the notice.
    void amended(FailureNotices::Topic topic, const QString &previous, const QString &text);
    // Every source of `topic` works again.
    void resolved(FailureNotices::Topic topic);

private:
    explicit FailureNotices(QObject *parent = nullptr);
    bool onOwnThread(const std::function<void()> &call);

    QMap<Topic, QSet<QString>> m_failing;
    QMap<Topic, QString> m_told;
};
