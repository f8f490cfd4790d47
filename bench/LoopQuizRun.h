#pragma once

// One round of the loop quiz over every word, as a learner meets it: the page
// pushed onto a navigator, from its creation to the first question on screen;
// then 60 words rated "记住了" (the auto-mark switch off, so the store stays as
// it was), the reads behind them settled; then the page left. It reads the
// process's resident memory before the page, while it is open, its peak
// (reset first through /proc/self/clear_refs) and after leaving. Shared by
// loopquiz_bench and growth_bench; it uses only what the page shows.

#include "BenchSupport.h"
#include "data/WordCounts.h"
#include "pages/LoopQuizPage.h"
#include "widgets/Navigator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace LoopQuizRun {

inline double statusMb(const QByteArray &key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// Resets the peak resident size to the current one (Linux 4.0 and later).
inline void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

inline void press(QWidget *target, int key)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &down);
}

// Every job queued on the database worker before now has run, and what they
// answered has been handed on.
inline void settle()
{
    wait(WordCounts::getWordCount());
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// spinUntil with a deadline: a page that never shows its next word is a
// fault of the page, reported with what it shows instead of a hang.
template <typename Pred> void waitFor(Pred done, QWidget *page)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(20);
        if (timer.elapsed() > 30000) {
            const auto shown = [page](const char *name) {
                const auto *label = page->findChild<QLabel *>(QString::fromLatin1(name));
                return label ? label->text() + (label->isVisible() ? QString() : QStringLiteral(" (hidden)"))
                             : QString();
            };
            std::fprintf(stderr, "loop quiz: no next word after 30 s (%s; %s; word %s)\n",
                         qPrintable(shown("progressCount")), qPrintable(shown("remainingLabel")),
                         qPrintable(shown("wordLabel")));
            std::exit(2);
        }
    }
}

struct Round
{
    double firstMs = 0;
    double before = 0;
    double open = 0;
    double peak = 0;
    double after = 0;
};

// `navigator` is shown; the current book is unset (every word).
inline Round run(Navigator *navigator)
{
    settle();
    Round round;
    round.before = statusMb("VmRSS:");
    resetPeak();
    QElapsedTimer timer;
    timer.start();
    QPointer<LoopQuizPage> page = new LoopQuizPage(LoopSource::currentBook);
    navigator->push(page);
    auto *word = page->findChild<QLabel *>(QStringLiteral("wordLabel"));
    spinUntil([&] { return word->isVisible() && !word->text().isEmpty(); });
    round.firstMs = double(timer.nsecsElapsed()) / 1e6;

    page->findChild<QAbstractButton *>(QStringLiteral("autoMarkSwitch"))->click();
    QWidget *quiz = page->findChild<QWidget *>(QStringLiteral("quizArea"));
    // The list read behind the first question (if any) arrives first.
    settle();
    auto *progress = page->findChild<QLabel *>(QStringLiteral("progressCount"));
    for (int i = 0; i < 60; ++i) {
        // By the count of known words: a store holds the same word in
        // several books, so the next word may read as the one before.
        const QString before = progress->text();
        press(quiz, Qt::Key_Space);
        press(quiz, Qt::Key_1);
        // The next word's card may still be on its way.
        waitFor([&] { return progress->text() != before && word->isVisible(); }, page);
    }
    settle();
    round.open = statusMb("VmRSS:");
    round.peak = statusMb("VmHWM:");

    navigator->back();
    // The navigator deletes the page from the event loop; with no loop
    // running here, its deferred delete is sent by hand.
    spinUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return page.isNull();
    });
    settle();
    round.after = statusMb("VmRSS:");
    return round;
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace LoopQuizRun
