/*
 * Adapts the registry's shared SlangProvider to the SlangSource interface: each call forwards
 * unchanged to the provider the registry holds at that moment, and providerSource hands out one
 * adapter for the whole process.
 */
#include "providers/SlangSource.h"

#include "providers/ProviderRegistry.h"
#include "providers/SlangProvider.h"

namespace {

// The shared holder, read through the installed registry at every call, so a
// registry installed again (tests) is followed.
class ProviderSlangSource : public SlangSource
{
public:
    QFuture<void> initialize() override { return holder().initialize(); }
    QFuture<void> selectShow(const QString &name) override { return holder().selectShow(name); }
    QFuture<void> selectSeason(int season) override { return holder().selectSeason(season); }
    QFuture<void> selectEpisode(int episode) override { return holder().selectEpisode(episode); }

    // The getters return by value, so a caller holds a copy of the list that later selection steps
    // do not change.
    QStringList showNames() const override { return holder().showNames(); }
    QList<int> seasonNumbers() const override { return holder().seasonNumbers(); }
    QList<int> episodeNumbers() const override { return holder().episodeNumbers(); }
    QList<Slang> currentSlangs() const override { return holder().currentSlangs(); }
    std::optional<QString> selectedShow() const override { return holder().selectedShow(); }
    std::optional<int> selectedSeason() const override { return holder().selectedSeason(); }

private:
    static SlangProvider &holder() { return ProviderRegistry::instance().slangProvider(); }
};

} // namespace

SlangSource &SlangSource::providerSource()
{
    // Built on the first call and returned for every later one; it holds no state of its own.
    static ProviderSlangSource source;
    return source;
}
