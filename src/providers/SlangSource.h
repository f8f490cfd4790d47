#pragma once

#include "models/Slang.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What the ambient modes use of the slang library's state holder: its
// selection steps and the lists they leave behind. The application's source
// is the shared SlangProvider (providerSlangSource); tests pass a scripted one
// whose steps finish when they say.
class SlangSource
{
public:
    virtual ~SlangSource() = default;

    virtual QFuture<void> initialize() = 0;
    virtual QFuture<void> selectShow(const QString &name) = 0;
    virtual QFuture<void> selectSeason(int season) = 0;
    virtual QFuture<void> selectEpisode(int episode) = 0;

    virtual QStringList showNames() const = 0;
    virtual QList<int> seasonNumbers() const = 0;
    virtual QList<int> episodeNumbers() const = 0;
    virtual QList<Slang> currentSlangs() const = 0;
    virtual std::optional<QString> selectedShow() const = 0;
    virtual std::optional<int> selectedSeason() const = 0;

    // The application-wide SlangProvider of the installed ProviderRegistry.
    static SlangSource &providerSource();
};
