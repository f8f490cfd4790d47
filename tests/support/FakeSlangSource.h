/*
 * Holds a slang library in memory (show, then season, then episode, then rows) and plays the
 * SlangSource steps against it. Every step goes through step(), which logs its name in `calls` and
 * either applies the change at once or, with `holdSteps`, queues it until finish() is called.
 * Applying a show or season cascades down: it clears what lies below and picks the first season
 * and first episode that exist, so after any finished step the selection points at real rows where
 * the library has them. The selection changes only when a step is applied, so the accessors show
 * the old state while steps are held.
 */
#pragma once

#include "providers/SlangSource.h"

#include <QFuture>
#include <QList>
#include <QMap>
#include <QPromise>

#include <functional>
#include <memory>
#include <utility>

// A slang library in memory behind the SlangSource steps. Each step changes
// the selection when it finishes, like the shared holder; with `holdSteps`
// the steps wait until the test finishes them, oldest first (or by index).
class FakeSlangSource : public SlangSource
{
public:
    // show → season → episode → rows.
    using Library = QMap<QString, QMap<int, QMap<int, QList<Slang>>>>;

    // Builds a row whose meaning is the phrase plus a fixed suffix, so each phrase gets its own
    // meaning.
    static Slang row(const QString &show, int season, int episode, const QString &phrase)
    {
        Slang slang;
        slang.showName = show;
        slang.season = season;
        slang.episode = episode;
        slang.phrase = phrase;
        slang.meaning = phrase + QStringLiteral("的意思");
        return slang;
    }

    Library library;
    bool holdSteps = false;
    // The name of every step in request order, such as "season 2". A step is logged when it is
    // requested, even while it is held.
    QStringList calls;

    QFuture<void> initialize() override
    {
        return step(QStringLiteral("initialize"), [this] {
            m_shows = library.keys();
            // A show chosen before initialize() is kept. Otherwise the first key is taken, and
            // QMap keys are sorted, so this is the smallest show name.
            if (!m_show && !m_shows.isEmpty())
                applyShow(m_shows.first());
        });
    }
    QFuture<void> selectShow(const QString &name) override
    {
        return step(QStringLiteral("show ") + name, [this, name] { applyShow(name); });
    }
    QFuture<void> selectSeason(int season) override
    {
        return step(QStringLiteral("season %1").arg(season), [this, season] { applySeason(season); });
    }
    QFuture<void> selectEpisode(int episode) override
    {
        return step(QStringLiteral("episode %1").arg(episode), [this, episode] { applyEpisode(episode); });
    }

    QStringList showNames() const override { return m_shows; }
    QList<int> seasonNumbers() const override { return m_seasons; }
    QList<int> episodeNumbers() const override { return m_episodes; }
    QList<Slang> currentSlangs() const override { return m_rows; }
    std::optional<QString> selectedShow() const override { return m_show; }
    std::optional<int> selectedSeason() const override { return m_season; }

    int heldSteps() const { return int(m_held.size()); }
    // Finishes the held step at `index` (0: the oldest); false when there is none.
    bool finish(int index = 0)
    {
        // Returns false when `index` is past the last held step.
        if (index >= m_held.size())
            return false;
        Held held = m_held.takeAt(index);
        // The change is applied before the promise finishes, so continuations on the future
        // already see the new selection.
        held.apply();
        held.promise->finish();
        return true;
    }

private:
    struct Held
    {
        std::function<void()> apply;
        std::shared_ptr<QPromise<void>> promise;
    };

    QFuture<void> step(const QString &call, std::function<void()> apply)
    {
        calls.append(call);
        // A shared pointer lets a held promise live on in m_held after this call returns.
        auto promise = std::make_shared<QPromise<void>>();
        promise->start();
        QFuture<void> future = promise->future();
        if (holdSteps) {
            m_held.append({std::move(apply), promise});
        } else {
            // When not held, the returned future is already finished.
            apply();
            promise->finish();
        }
        return future;
    }
    void applyShow(const QString &name)
    {
        // For example, if the show has seasons {1, 3}, season 1 and its first episode are then
        // selected.
        m_show = name;
        m_season.reset();
        m_episodes.clear();
        m_seasons = library.value(name).keys();
        m_rows.clear();
        if (!m_seasons.isEmpty())
            applySeason(m_seasons.first());
    }
    void applySeason(int season)
    {
        // A season chosen before any show is ignored.
        if (!m_show)
            return;
        m_season = season;
        m_episodes = library.value(*m_show).value(season).keys();
        m_rows.clear();
        if (!m_episodes.isEmpty())
            applyEpisode(m_episodes.first());
    }
    void applyEpisode(int episode)
    {
        // Empty unless both show and season are set. A missing episode also gives an empty list,
        // because value() returns a default.
        m_rows = m_show && m_season ? library.value(*m_show).value(*m_season).value(episode) : QList<Slang>();
    }

    QStringList m_shows;
    std::optional<QString> m_show;
    std::optional<int> m_season;
    QList<int> m_seasons;
    QList<int> m_episodes;
    QList<Slang> m_rows;
    QList<Held> m_held;
};
