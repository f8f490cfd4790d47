#pragma once

#include "models/ShowGuide.h"
#include "models/Slang.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

template <typename T> class QPromise;

// Root state holder of the slang library: the shows, seasons and episodes
// there are, which of them is selected, the slang rows of the selection and
// the guides of the selected season. Pages read it and call the select
// operations; changed() follows every step.
//
// Each selection is a numbered cascade (selectShow → selectSeason →
// selectEpisode → loadSlangs). A cascade superseded by a newer call keeps
// running to its end but drops what it loads and leaves isLoading alone, so
// a slow earlier selection never overwrites a later one. Nothing here fails
// towards its caller: errors are console lines and empty values.
class SlangProvider : public QObject
{
    Q_OBJECT
public:
    // Once the local-folder import has run, later starts skip it while the
    // table held at least this many rows before the asset import.
    static constexpr int localImportThreshold = 20;

    explicit SlangProvider(QObject *parent = nullptr);
    ~SlangProvider() override;

    const QList<Slang> &currentSlangs() const { return m_currentSlangs; }
    const QStringList &showNames() const { return m_showNames; }
    const QList<int> &seasonNumbers() const { return m_seasonNumbers; }
    const QList<int> &episodeNumbers() const { return m_episodeNumbers; }
    const std::optional<ShowOverview> &seasonOverview() const { return m_seasonOverview; }
    const QList<ShowTheme> &seasonThemes() const { return m_seasonThemes; }
    const std::optional<CharacterRelationData> &seasonRelations() const { return m_seasonRelations; }
    const QList<ShowQuote> &seasonQuotes() const { return m_seasonQuotes; }
    const std::optional<QString> &selectedShow() const { return m_selectedShow; }
    std::optional<int> selectedSeason() const { return m_selectedSeason; }
    std::optional<int> selectedEpisode() const { return m_selectedEpisode; }
    bool isLoading() const { return m_isLoading; }
    bool isInitialized() const { return m_isInitialized; }

    // Once per process: imports the shipped data (and the local folder, see
    // the README), loads the shows that hold rows, then those the show
    // guides know without rows, and selects the first show. An empty library gets three sample rows. Never fails; when
    // even the recovery step fails, isInitialized stays false and the next
    // call runs again. A call while one runs waits for that one.
    QFuture<void> initialize();
    // Its seasons are those that hold rows and those the show guides list,
    // ascending; a season without rows has no episodes and no slang, but
    // its guides load all the same.
    QFuture<void> selectShow(const QString &name);
    QFuture<void> selectSeason(int season);
    QFuture<void> selectEpisode(int episode);
    QFuture<void> loadSlangs();

    // The three rows added to a library that holds nothing at all.
    static QList<Slang> sampleRows();

signals:
    void changed();

private:
    using Promise = std::shared_ptr<QPromise<void>>;

    QFuture<void> doSelectShow(const QString &name, quint64 cascade);
    QFuture<void> doSelectSeason(int season, quint64 cascade);
    QFuture<void> doSelectEpisode(int episode, quint64 cascade);
    QFuture<void> doLoadSlangs(quint64 cascade);
    // The four guides of (show, season), each load guarded on its own.
    QFuture<void> loadGuides(const QString &show, int season, quint64 cascade);
    // Numbers a new cascade and marks it running until `run` has finished.
    template <typename Run> QFuture<void> startCascade(Run &&run);
    bool isCurrent(quint64 cascade) const { return cascade == m_cascade; }
    // Ends a step: the newest cascade clears isLoading (unless initialize is
    // still running) and notifies.
    void endStep(quint64 cascade, const Promise &promise);

    // Steps of initialize.
    QFuture<void> importLocalFolder(int countBefore);
    QFuture<void> addSampleRowsIfEmpty();
    void recoverInit(const Promise &promise, const QString &error);
    void finishInit(const Promise &promise, bool initialized);

    QList<Slang> m_currentSlangs;
    QStringList m_showNames;
    QList<int> m_seasonNumbers;
    QList<int> m_episodeNumbers;
    std::optional<ShowOverview> m_seasonOverview;
    QList<ShowTheme> m_seasonThemes;
    std::optional<CharacterRelationData> m_seasonRelations;
    QList<ShowQuote> m_seasonQuotes;
    std::optional<QString> m_selectedShow;
    std::optional<int> m_selectedSeason;
    std::optional<int> m_selectedEpisode;
    bool m_isLoading = false;
    bool m_isInitialized = false;

    // The shows and seasons the show guides know, read by initialize.
    ShowSeasonCatalog m_catalog;
    // Number of the newest selection cascade, and whether it is still running.
    quint64 m_cascade = 0;
    bool m_cascadeRunning = false;
    // The running initialize, shared by calls that arrive meanwhile.
    std::optional<QFuture<void>> m_initRun;
};
