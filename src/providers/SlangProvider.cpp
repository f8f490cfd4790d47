/*
 * Holds the slang library's state and fills it in two kinds of runs. initialize() imports the
 * bundled assets and, when needed, a local folder. It then loads the guide catalog, adds sample
 * rows to an empty table, lists the shows and selects the first. Selections run as numbered
 * cascades: show, then its seasons, then the first season's episodes and guides, then the first
 * episode's slangs. Each step that finds its cascade no longer current only finishes its promise,
 * so the newest selection's results win. Read failures are logged and become empty lists, so the
 * futures handed out finish without failing. Init and cascades share m_isLoading: each clears it
 * only when the other is not running.
 */
#include "providers/SlangProvider.h"

#include "core/Preferences.h"
#include "services/SlangDatabaseService.h"
#include "services/SlangImportService.h"
#include "utils/FutureWatch.h"

#include <QDebug>
#include <QPromise>

#include <algorithm>

namespace {

SlangDatabaseService &db()
{
    return SlangDatabaseService::instance();
}

std::shared_ptr<QPromise<void>> startedVoidPromise()
{
    auto promise = std::make_shared<QPromise<void>>();
    // Started at once, so its future reads as running until a callback calls finish(); shared so
    // those callbacks can hold it.
    promise->start();
    return promise;
}

// The numbers of `list` and those of `extra` it lacks, ascending, each once.
QList<int> mergedSorted(QList<int> list, const QList<int> &extra)
{
    list.append(extra);
    // Sorting puts equal numbers side by side for unique(): {3, 1} with {1, 2} becomes {1, 1, 2,
    // 3}, then {1, 2, 3}.
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    return list;
}

} // namespace

SlangProvider::SlangProvider(QObject *parent)
    : QObject(parent)
{
}

SlangProvider::~SlangProvider() = default;

QList<Slang> SlangProvider::sampleRows()
{
    // Everyday slang with scenes of our own; nothing is taken from the show.
    const auto row = [](int episode, const char *phrase, const char *meaning, const char *context, const char *culture,
                        const char *characters) {
        // Every sample row has the same show and season 1; episode 1 gets one title and plot, any
        // other episode the second pair.
        Slang slang;
        slang.showName = QStringLiteral("The Big Bang Theory");
        slang.season = 1;
        slang.episode = episode;
        slang.episodeTitle = episode == 1 ? QStringLiteral("示例：合租公寓里的一天")
                                          : QStringLiteral("示例：实验室午餐");
        slang.episodePlot = episode == 1 ? QStringLiteral("示例数据：室友之间的日常口语，场景为我们自己编写。")
                                         : QStringLiteral("示例数据：同事午餐时的闲聊，场景为我们自己编写。");
        slang.phrase = QString::fromUtf8(phrase);
        slang.meaning = QString::fromUtf8(meaning);
        slang.context = QString::fromUtf8(context);
        slang.cultureNote = QString::fromUtf8(culture);
        slang.characterIntro = QString::fromUtf8(characters);
        return slang;
    };
    // Three rows, two of them in episode 1 and one in episode 2.
    return {
        row(1, "hang out", "一起玩；待在一起", "Want to hang out after class? 室友下课后约着一起打游戏。",
            "美国年轻人常用 hang out 表示没有明确目的的相处，比 meet 更随意。", "两位合租的研究生室友"),
        row(1, "no big deal", "没什么大不了", "I broke your mug. — No big deal. 打碎杯子后室友并不在意。",
            "用来安慰对方或淡化小事，语气轻松。", "两位合租的研究生室友"),
        row(2, "grab a bite", "随便吃点东西", "Let's grab a bite before the seminar. 研讨会前和同事去吃快餐。",
            "grab 表示动作快、时间短，常用于午餐或课间。", "实验室里的两位同事"),
    };
}

QFuture<void> SlangProvider::initialize()
{
    // A finished initialisation is not repeated.
    if (m_isInitialized)
        return QtFuture::makeReadyFuture();
    // A run in progress is shared: a second caller waits on the same future instead of starting
    // another import.
    if (m_initRun)
        return *m_initRun;
    m_isLoading = true;
    emit changed();
    const Promise promise = startedVoidPromise();
    // Set before the chain starts, so a cascade step ending meanwhile sees init running and leaves
    // m_isLoading set.
    m_initRun = promise->future();
    // Holds the row count read before the asset import, for importLocalFolder's threshold check
    // after it.
    auto countBefore = std::make_shared<int>(0);
    const QFuture<void> main = db().getSlangCount()
                                   .then(this,
                                         [countBefore](int count) {
                                             *countBefore = count;
                                             // An asset import failure is logged and swallowed so
                                             // the local folder, catalog and show steps still run.
                                             return SlangImportService::importFromAssets()
                                                 .then([](int) {})
                                                 .onFailed([](const std::exception &error) {
                                                     qWarning().noquote() << "Slang asset import error: "
                                                             + QString::fromUtf8(error.what());
                                                 });
                                         })
                                   .unwrap()
                                   .then(this, [this, countBefore] { return importLocalFolder(*countBefore); })
                                   .unwrap()
                                   .then(this, [] { return SlangImportService::loadShowSeasonCatalog(); })
                                   .unwrap()
                                   .then(this,
                                         [this](const ShowSeasonCatalog &catalog) {
                                             // Stored before the later steps, since the show list
                                             // and every season selection merge the catalog in.
                                             m_catalog = catalog;
                                             return addSampleRowsIfEmpty();
                                         })
                                   .unwrap()
                                   .then(this, [] { return db().getShowNames(); })
                                   .unwrap()
                                   .then(this,
                                         [this](QStringList names) {
                                             // Then the shows the guides know without rows, so
                                             // every shipped guide can be opened.
                                             for (const QString &show : m_catalog.shows()) {
                                                 // Database shows keep their order; catalog-only
                                                 // shows follow, each once.
                                                 if (!names.contains(show))
                                                     names.append(show);
                                             }
                                             m_showNames = names;
                                             // With no show at all, nothing is selected and init
                                             // finishes. Otherwise the first show's cascade is
                                             // awaited, so it ends before finishInit runs.
                                             return names.isEmpty() ? QtFuture::makeReadyFuture()
                                                                    : selectShow(names.first());
                                         })
                                   .unwrap();
    // A failure at any step of the chain skips the rest and goes to recovery instead.
    whenFinished(main, this, [this, promise](QFuture<void> done) {
        if (const auto failure = futureFailure(done))
            recoverInit(promise, failureText(failure));
        else
            finishInit(promise, true);
    });
    return promise->future();
}

QFuture<void> SlangProvider::importLocalFolder(int countBefore)
{
    // With preferences closed, the folder counts as not imported yet.
    const bool imported = Preferences::isOpen() && Preferences::instance().get(PrefKeys::slangDirImportV1);
    // Imports again when the flag is set but the count read before the asset import is below the
    // threshold.
    if (imported && countBefore >= localImportThreshold)
        return QtFuture::makeReadyFuture();
    const auto markDone = [] {
        if (Preferences::isOpen())
            Preferences::instance().set(PrefKeys::slangDirImportV1, true);
    };
    const QStringList roots = SlangImportService::localSlangRoots();
    // Both roots are needed for the fallback below. With fewer, the import is marked done without
    // reading anything.
    if (roots.size() < 2) {
        markDone();
        return QtFuture::makeReadyFuture();
    }
    return SlangImportService::importFromDirectory(roots.at(0))
        .onFailed([] { return 0; })
        .then(this,
              [roots](int rows) {
                  // Rows from the first root make the second unnecessary.
                  if (rows != 0)
                      return QtFuture::makeReadyFuture(rows);
                  return SlangImportService::importFromDirectory(roots.at(1)).onFailed([] { return 0; });
              })
        .unwrap()
        .then(this, [markDone](int) { markDone(); });
}

QFuture<void> SlangProvider::addSampleRowsIfEmpty()
{
    return db()
        .getSlangCount()
        .then(this,
              [](int count) {
                  // Counted again after the imports, so sample rows are added only when every
                  // import left the table empty.
                  if (count != 0)
                      return QtFuture::makeReadyFuture();
                  const QList<Slang> rows = sampleRows();
                  return db().insertSlangs(rows).then([count = rows.size()] {
                      qInfo().noquote() << "Added test data: " + QString::number(count) + " slangs";
                  });
              })
        .unwrap();
}

void SlangProvider::recoverInit(const Promise &promise, const QString &error)
{
    qWarning().noquote() << "SlangProvider init error: " + error;
    // Recovery retries only the sample rows and the show list. The imports and catalog are not
    // repeated, and the show list is not merged with the catalog here.
    const QFuture<void> recovery = addSampleRowsIfEmpty()
                                       .then(this, [] { return db().getShowNames(); })
                                       .unwrap()
                                       .then(this,
                                             [this](const QStringList &names) {
                                                 m_showNames = names;
                                                 return names.isEmpty() ? QtFuture::makeReadyFuture()
                                                                        : selectShow(names.first());
                                             })
                                       .unwrap();
    whenFinished(recovery, this, [this, promise](QFuture<void> done) {
        if (const auto failure = futureFailure(done)) {
            // Left uninitialised, so the next call tries the whole sequence again.
            qWarning().noquote() << "SlangProvider init recovery failed: " + failureText(failure);
            finishInit(promise, false);
            return;
        }
        finishInit(promise, true);
    });
}

void SlangProvider::finishInit(const Promise &promise, bool initialized)
{
    // A failed recovery leaves the flag unset while still finishing the promise.
    if (initialized)
        m_isInitialized = true;
    // Cleared before the promise finishes, so a caller reacting to the finish can start a fresh
    // run.
    m_initRun.reset();
    // A selection made meanwhile clears the flag itself when it ends.
    if (!m_cascadeRunning)
        m_isLoading = false;
    emit changed();
    promise->finish();
}

void SlangProvider::endStep(quint64 cascade, const Promise &promise)
{
    // A superseded cascade changes no state and emits nothing; its promise still finishes.
    if (isCurrent(cascade)) {
        // During initialisation the flag stays set; finishInit clears it.
        if (!m_initRun)
            m_isLoading = false;
        emit changed();
    }
    promise->finish();
}

template <typename Run> QFuture<void> SlangProvider::startCascade(Run &&run)
{
    // Each call takes a new number, and every step of the run is checked against it through
    // isCurrent.
    const quint64 cascade = ++m_cascade;
    m_cascadeRunning = true;
    const Promise promise = startedVoidPromise();
    // The run's own result is ignored: the returned future only says the cascade is over.
    whenFinished(run(cascade), this, [this, cascade, promise](QFuture<void>) {
        // Only the newest cascade clears the flag, so an older one ending late leaves a newer one
        // marked as running.
        if (isCurrent(cascade))
            m_cascadeRunning = false;
        promise->finish();
    });
    return promise->future();
}

QFuture<void> SlangProvider::selectShow(const QString &name)
{
    return startCascade([this, name](quint64 cascade) { return doSelectShow(name, cascade); });
}

QFuture<void> SlangProvider::selectSeason(int season)
{
    return startCascade([this, season](quint64 cascade) { return doSelectSeason(season, cascade); });
}

QFuture<void> SlangProvider::selectEpisode(int episode)
{
    return startCascade([this, episode](quint64 cascade) { return doSelectEpisode(episode, cascade); });
}

QFuture<void> SlangProvider::loadSlangs()
{
    return startCascade([this](quint64 cascade) { return doLoadSlangs(cascade); });
}

QFuture<void> SlangProvider::doSelectShow(const QString &name, quint64 cascade)
{
    // The old selection is cleared before the read, so listeners see no stale season or episode
    // while it runs.
    m_selectedShow = name;
    m_selectedSeason.reset();
    m_selectedEpisode.reset();
    m_episodeNumbers = {};
    m_isLoading = true;
    emit changed();
    const Promise promise = startedVoidPromise();
    whenFinished(db().getSeasons(name), this, [this, name, cascade, promise](QFuture<QList<int>> done) {
        if (!isCurrent(cascade))
            return promise->finish();
        if (const auto failure = futureFailure(done)) {
            qWarning().noquote() << "Error selecting show: " + failureText(failure);
            m_seasonNumbers = {};
            m_currentSlangs = {};
            return endStep(cascade, promise);
        }
        // With the seasons the guides know: one without rows opens on its guide.
        m_seasonNumbers = mergedSorted(done.result(), m_catalog.seasons(name));
        if (m_seasonNumbers.isEmpty()) {
            m_currentSlangs = {};
            return endStep(cascade, promise);
        }
        // Runs under the same cascade number, so a newer selection also stops this nested season
        // step.
        whenFinished(doSelectSeason(m_seasonNumbers.first(), cascade), this,
                     [this, cascade, promise](QFuture<void>) { endStep(cascade, promise); });
    });
    return promise->future();
}

QFuture<void> SlangProvider::doSelectSeason(int season, quint64 cascade)
{
    m_selectedSeason = season;
    m_selectedEpisode.reset();
    m_isLoading = true;
    emit changed();
    const Promise promise = startedVoidPromise();
    // With no show selected nothing is read, and the step ends at once.
    if (!m_selectedShow) {
        endStep(cascade, promise);
        return promise->future();
    }
    // Copied so the callbacks use the show of this call, even if the selection changes meanwhile.
    const QString show = *m_selectedShow;
    whenFinished(db().getEpisodes(show, season), this,
                 [this, show, season, cascade, promise](QFuture<QList<int>> done) {
                     if (!isCurrent(cascade))
                         return promise->finish();
                     if (const auto failure = futureFailure(done)) {
                         qWarning().noquote() << "Error selecting season: " + failureText(failure);
                         m_episodeNumbers = {};
                         m_currentSlangs = {};
                         return endStep(cascade, promise);
                     }
                     m_episodeNumbers = done.result();
                     // Guides are loaded before the episode and even when the season has no
                     // episodes, so a guide-only season still shows them.
                     whenFinished(loadGuides(show, season, cascade), this, [this, cascade, promise](QFuture<void>) {
                         if (!isCurrent(cascade))
                             return promise->finish();
                         // Without episodes there is nothing to select, and the slang list is
                         // emptied.
                         if (m_episodeNumbers.isEmpty()) {
                             m_currentSlangs = {};
                             return endStep(cascade, promise);
                         }
                         whenFinished(doSelectEpisode(m_episodeNumbers.first(), cascade), this,
                                      [this, cascade, promise](QFuture<void>) { endStep(cascade, promise); });
                     });
                 });
    return promise->future();
}

namespace {

// One guide load that never fails: on success `apply(result)`, on failure
// the console line and `apply` of the empty value; nothing for a
// superseded cascade.
template <typename T, typename Current, typename Apply>
QFuture<void> guardedLoad(QFuture<T> load, QObject *context, Current current, const char *errorText, Apply apply)
{
    auto promise = startedVoidPromise();
    whenFinished(load, context, [promise, current, errorText, apply](QFuture<T> done) {
        // Checked when the load ends, so a result that arrives after a newer selection is dropped.
        if (current()) {
            if (const auto failure = futureFailure(done)) {
                qWarning().noquote() << QString::fromUtf8(errorText) + failureText(failure);
                // The empty value is an empty list or an empty optional, so a failed guide clears
                // what an earlier season left.
                apply(T{});
            } else {
                apply(done.result());
            }
        }
        promise->finish();
    });
    return promise->future();
}

} // namespace

// Reads overview, themes, relations and quotes one after another. guardedLoad never fails, so each
// load runs even when the previous one did not succeed.
QFuture<void> SlangProvider::loadGuides(const QString &show, int season, quint64 cascade)
{
    const auto current = [this, cascade] { return isCurrent(cascade); };
    return guardedLoad(SlangImportService::loadSeasonOverview(show, season), this, current, "Error loading overview: ",
                       [this](const std::optional<ShowOverview> &overview) { m_seasonOverview = overview; })
        .then(this,
              [this, show, season, current] {
                  return guardedLoad(
                      SlangImportService::loadSeasonThemes(show, season), this, current,
                      "Error loading themes: ", [this](const QList<ShowTheme> &themes) { m_seasonThemes = themes; });
              })
        .unwrap()
        .then(this,
              [this, show, season, current] {
                  return guardedLoad(
                      SlangImportService::loadCharacterRelations(show, season), this, current,
                      "Error loading character relations: ",
                      [this](const std::optional<CharacterRelationData> &relations) { m_seasonRelations = relations; });
              })
        .unwrap()
        .then(this,
              [this, show, season, current] {
                  return guardedLoad(
                      SlangImportService::loadSeasonQuotes(show, season), this, current,
                      "Error loading quotes: ", [this](const QList<ShowQuote> &quotes) { m_seasonQuotes = quotes; });
              })
        .unwrap();
}

QFuture<void> SlangProvider::doSelectEpisode(int episode, quint64 cascade)
{
    // Stays in the caller's cascade, so the slang read is checked against the same number.
    m_selectedEpisode = episode;
    return doLoadSlangs(cascade);
}

QFuture<void> SlangProvider::doLoadSlangs(quint64 cascade)
{
    m_isLoading = true;
    emit changed();
    const Promise promise = startedVoidPromise();
    // Unset show, season or episode selections are passed as they are.
    whenFinished(db().getSlangs(m_selectedShow, m_selectedSeason, m_selectedEpisode), this,
                 [this, cascade, promise](QFuture<QList<Slang>> done) {
                     if (!isCurrent(cascade))
                         return promise->finish();
                     // A failed read empties the list rather than keeping another selection's
                     // slangs.
                     if (const auto failure = futureFailure(done)) {
                         qWarning().noquote() << "Error loading slangs: " + failureText(failure);
                         m_currentSlangs = {};
                     } else {
                         m_currentSlangs = done.result();
                     }
                     endStep(cascade, promise);
                 });
    return promise->future();
}
