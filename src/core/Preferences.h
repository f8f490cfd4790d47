#pragma once

#include <QDate>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

class QThreadPool;
class QTimer;

// A typed preference key: its name in the store, and the value read when the
// store has none (or holds something that does not parse as the type).
template <typename T> struct PrefKey
{
    QString name;
    T defaultValue{};
};

// Every preference key of the app, each with its type and default, in one place.
// Keys made from a value (one per day, one per item) are functions.
namespace PrefKeys {
// Start-up, import and migration
inline const PrefKey<bool> booksImportedV8{QStringLiteral("books_imported_v8"), false};
inline const PrefKey<bool> vocabRepairV10Needed{QStringLiteral("vocab_repair_v10_needed"), false};
// Set before stored books are brought in line with newer shipped ones and
// cleared once the search indexes were refilled after that.
inline const PrefKey<bool> booksRefreshIndexPending{QStringLiteral("books_refresh_index_pending"), false};
inline const PrefKey<QString> lastSelectedBook{QStringLiteral("last_selected_book"), {}};
// Catalogue books whose import went through completely (the importer adds each
// one); "books_imported_v8" is set once every catalogue book is in here.
inline const PrefKey<QStringList> importedBookIds{QStringLiteral("imported_book_ids"), {}};
// Display settings
inline const PrefKey<bool> useDarkLogo{QStringLiteral("use_dark_logo"), false};
inline const PrefKey<QString> fontFamily{QStringLiteral("font_family"), QStringLiteral("system")};
inline const PrefKey<QStringList> hiddenFeatures{QStringLiteral("hidden_features"), {}};
// Study
inline const PrefKey<bool> studyDedupEnabled{QStringLiteral("study_dedup_enabled"), false};
inline const PrefKey<int> statsTotalCount{QStringLiteral("stats_total_count"), 0};
inline const PrefKey<int> statsCorrectCount{QStringLiteral("stats_correct_count"), 0};
inline const PrefKey<QString> studyShortcutBindings{QStringLiteral("study_shortcut_bindings_v1"), {}};
inline const PrefKey<QStringList> achievementsUnlocked{QStringLiteral("achievements_unlocked"), {}};
// Vocabulary test: the last result and the saved plan (JSON texts), and the
// study page's two hide flags
inline const PrefKey<QString> vocabTestLastResult{QStringLiteral("vocab_test_last_result"), {}};
inline const PrefKey<QString> vocabTestPlan{QStringLiteral("vocab_test_plan"), {}};
inline const PrefKey<bool> vocabTestNudgeHidden{QStringLiteral("vocab_test_nudge_hidden"), false};
inline const PrefKey<bool> vocabTestPlanBannerHidden{QStringLiteral("vocab_test_plan_banner_hidden"), false};
// Vocabulary test history: JSON texts of finished results, newest first
inline const PrefKey<QStringList> vocabTestHistory{QStringLiteral("vocab_test_history"), {}};
// Account (the token itself lives in the secret store; see SecretStore)
inline const PrefKey<QString> authUsername{QStringLiteral("auth_username"), {}};
inline const PrefKey<QString> authPhone{QStringLiteral("auth_phone"), {}};
inline const PrefKey<QString> authNickname{QStringLiteral("auth_nickname"), {}};
inline const PrefKey<QString> authAvatarUrl{QStringLiteral("auth_avatar_url"), {}};
inline const PrefKey<int> authUserId{QStringLiteral("auth_user_id"), 0};
inline const PrefKey<QString> lastActiveTime{QStringLiteral("last_active_time"), {}};
// Sync: how far the backend's clock is ahead of this one (negative: behind),
// as last accepted from its replies; until a run reads the backend's clock,
// its stamps are this clock plus this offset, provisionally (see ServerTime)
inline const PrefKey<qint64> serverClockOffsetMs{QStringLiteral("server_clock_offset_ms"), 0};
// Sync: the latest time the backend's clock is known to have passed (an
// accepted reading, or a bound taken in a run that had one); 0 before the first
inline const PrefKey<qint64> serverClockPassedMs{QStringLiteral("server_clock_passed_ms"), 0};
// The server's clock (as this installation read it) when the last upload the
// server took was gathered; 0 before the first
inline const PrefKey<qint64> syncLastUploadedMs{QStringLiteral("sync_last_uploaded_ms"), 0};
// Usage ping: the installation id, made on the first ping and kept for good
inline const PrefKey<QString> analyticsDeviceId{QStringLiteral("analytics_device_id"), {}};
// Application settings
// Backend host name only; the scheme is always https. The default is a
// reserved name that never resolves: no backend is contacted (no installation
// id, no update answer) until one is configured here.
inline const PrefKey<QString> apiHost{QStringLiteral("api_host"), QStringLiteral("api.korvane.invalid")};
// Host names (https) of the online word-audio and Chinese speech services
// that pronunciation asks first; host only, the paths are fixed.
inline const PrefKey<QString> wordAudioHost{QStringLiteral("word_audio_host"), QStringLiteral("dict.youdao.com")};
inline const PrefKey<QString> chineseSpeechHost{QStringLiteral("chinese_speech_host"),
                                                QStringLiteral("fanyi.baidu.com")};
// Where the learner gets a personal key for the vision service (shown on the
// feature settings page), and the support mailbox the legal centre and the
// user agreement name. The mailbox default is a reserved name until the
// deployment configures its own, like the backend host.
inline const PrefKey<QString> visionKeyConsoleUrl{QStringLiteral("vision_key_console_url"),
                                                  QStringLiteral("https://platform.deepseek.com/api_keys")};
inline const PrefKey<QString> supportEmail{QStringLiteral("support_email"), QStringLiteral("support@korvane.invalid")};
// The personal-key way of photo recognition: the vision API host (host name
// only, always https) and the vendor's console page that the "balance too
// low" message sends the learner to.
inline const PrefKey<QString> visionApiHost{QStringLiteral("vision_api_host"), QStringLiteral("api.deepseek.com")};
inline const PrefKey<QString> visionConsoleUrl{QStringLiteral("vision_console_url"),
                                               QStringLiteral("https://platform.deepseek.com")};
// Optional folder some loaders try before the shipped files; empty means none.
#ifdef Q_OS_WIN
inline const PrefKey<QString> localDataDir{QStringLiteral("local_data_dir"), QStringLiteral("D:\\korvane_words")};
#else
inline const PrefKey<QString> localDataDir{QStringLiteral("local_data_dir"), {}};
#endif
// Usage tracker: the seconds the app ran on one local day ("usage_20260305").
inline PrefKey<int> usageSeconds(const QDate &date)
{
    return {QStringLiteral("usage_") + date.toString(QStringLiteral("yyyyMMdd")), 0};
}
// Exam essay page: the bookmarked essay titles, in the order they were added
inline const PrefKey<QStringList> cetEssayBookmarks{QStringLiteral("cet_essay_bookmarks"), {}};
// Video tab: where older versions kept the last catalogue reply (JSON text)
// and when it was stored. The catalogue now has a file of its own; these are
// only read to drop them.
inline const PrefKey<QString> videoCatalogCache{QStringLiteral("video_catalog_cache"), {}};
inline const PrefKey<qint64> videoCatalogCacheTime{QStringLiteral("video_catalog_cache_time"), 0};
// Burger mascot: the burger's stored record (compact JSON text)
inline const PrefKey<QString> burgerState{QStringLiteral("burger_state"), {}};
// Feedback that could not be sent: JSON texts of the entries, newest first,
// at most 50; sent once a session exists
inline const PrefKey<QStringList> feedbacks{QStringLiteral("feedbacks"), {}};
// Slang library: the local data folder has been imported once
inline const PrefKey<bool> slangDirImportV1{QStringLiteral("slang_dir_import_v1"), false};
// Wallpaper mode: the background picture (a path), its darkening (0 to 0.8)
// and the window's transparency switch
inline const PrefKey<QString> wallpaperBgPath{QStringLiteral("wallpaper_bg_path"), {}};
inline const PrefKey<double> wallpaperBgDim{QStringLiteral("wallpaper_bg_dim"), 0.3};
inline const PrefKey<bool> wallpaperTransparent{QStringLiteral("wallpaper_transparent"), true};
// The two secrets were once kept here in the clear under their SecretKeys
// names; SecretStore::load moves them out.
} // namespace PrefKeys

// One typed facade over the preference store: an INI file in the app-support
// folder, loaded once per process and written through on every change.
// Each write replaces the whole file atomically (a new file, then a rename),
// so the old file stays whole when a write fails. A write that fails (a full
// disk) keeps the values in memory and is tried again every
// retryIntervalMs, and once more on close, until it lands; the learner is told
// once (FailureNotices). For that last try the store keeps a little room of
// its own on the disk (a spare file beside it, made at the first write that
// lands), which it gives up when the disk is full at close, so the kept
// changes reach the next start.
class Preferences : public QObject
{
    Q_OBJECT
public:
    static constexpr int retryIntervalMs = 5000;

    explicit Preferences(const QString &iniPath, QObject *parent = nullptr);
    ~Preferences() override;

    // The process-wide store. open() must have been called (start-up, tests).
    static Preferences &instance();
    static bool isOpen();
    // Opens (or re-opens, for tests) the process-wide store at `iniPath`.
    static void open(const QString &iniPath);
    // Writes what is still unsaved (saveBeforeClosing) and closes the store.
    // Call it while the toolkit still runs, never from a static destructor.
    static void close();

    QString path() const;
    bool contains(const QString &name) const;
    template <typename T> bool contains(const PrefKey<T> &key) const { return contains(key.name); }
    void remove(const QString &name);
    template <typename T> void remove(const PrefKey<T> &key) { remove(key.name); }
    QStringList allKeys() const;

    bool get(const PrefKey<bool> &key) const;
    int get(const PrefKey<int> &key) const;
    qint64 get(const PrefKey<qint64> &key) const;
    double get(const PrefKey<double> &key) const;
    QString get(const PrefKey<QString> &key) const;
    QStringList get(const PrefKey<QStringList> &key) const;

    void set(const PrefKey<bool> &key, bool value);
    void set(const PrefKey<int> &key, int value);
    void set(const PrefKey<qint64> &key, qint64 value);
    void set(const PrefKey<double> &key, double value);
    void set(const PrefKey<QString> &key, const QString &value);
    void set(const PrefKey<QStringList> &key, const QStringList &value);

    // As set, but the value is only kept in memory at first: for a value that
    // changes on a clock (the usage count every few seconds). The file takes
    // it with the next write of any other change, else on the store's own
    // writer thread once `deferredWriteIntervalMs` has passed, and at close at
    // the latest. That timed write of such values alone does not wait for the
    // disk to confirm it (a power cut may cost the last minute of them), so an
    // idle app neither holds the disk nor wakes a thread every few seconds.
    // The name must be letters, digits and '_' only. A failed write is kept
    // and told as any other.
    void setDeferred(const PrefKey<int> &key, int value);
    static constexpr int deferredWriteIntervalMs = 60 * 1000;
    // How long a deferred value waits for its write (tests shorten it).
    void setDeferredWriteInterval(int ms);
    // True while a deferred value is in memory only.
    bool hasDeferredChanges() const;

    // Raw text under a name, for moving values out of the store (legacy secrets).
    QString rawText(const QString &name) const;

    // True while some change is only in memory (its write failed).
    bool hasUnsavedChanges() const { return m_unsaved; }
    // Waits for the write of deferred values under way, and takes in its outcome,
    // so hasUnsavedChanges() tells the truth. On the store's own thread.
    void settleBackgroundWrites();
    // Writes the file now; true when it holds every value.
    bool flush();
    // The last write of a run: like flush(), but when the disk is full it
    // gives up the store's spare room to make the write land. False when the
    // changes still could not be written (they are lost when the app ends).
    bool saveBeforeClosing();
    // The file that holds the store's spare room.
    QString sparePath() const;
    // Size of the spare room (at least twice the store's file).
    static constexpr qint64 spareBytes = 64 * 1024;
    // The notice for the learner when a write failed: the real cause and the path.
    QString saveFailedText() const;
    // That cause alone: a folder without write permission (with its path),
    // else a full disk.
    QString saveFailureCause() const;
    // How long a failed write waits before the next try (tests shorten it).
    void setRetryInterval(int ms);

signals:
    void changed(const QString &name);
    // A write failed and its values are kept in memory until a later write
    // lands: emitted once each time the store goes from saved to unsaved, so
    // the app can tell the learner once.
    void saveFailed();

private:
    void writeThrough(const QString &name, const QString &text);
    QString stored(const QString &name, bool *found) const;
    // Writes every value to a new file beside the store and renames it over
    // the store; false (the old file untouched) when that fails.
    bool writeFile();
    // writeFile's work, with m_fileMutex already held.
    bool writeWholeFile();
    void afterWrite(bool written);
    // Writes the deferred values into the file as it stands, without waiting
    // for the disk; false when that failed or could not be done so (the
    // caller then writes the whole store).
    bool writeDeferredOnly(const QMap<QString, QString> &deferred);
    // Queues the write of the deferred values on the writer thread.
    void writeDeferredSoon();
    // Stores `text` in memory; false when it was there already.
    bool keep(const QString &name, const QString &text);
    // Makes the spare room when it is missing or too small; quietly gives up
    // when the disk has no room for it.
    void keepSpareRoom();
    // The store's folder when it exists and takes no writes; empty otherwise.
    QString deniedFolder() const;

    QString m_path;
    mutable QMutex m_mutex;
    QMap<QString, QString> m_values;
    // Read by the writer thread too.
    std::atomic_bool m_unsaved{false};
    // The spare room was checked after the last write that ended a failure.
    bool m_spareChecked = false;
    QTimer *m_retry = nullptr;
    // One file write at a time, whichever thread writes.
    QMutex m_fileMutex;
    // Names of the values only in memory so far (setDeferred); under m_mutex.
    QSet<QString> m_deferred;
    // Starts with the first deferred value after a write, ends in writeDeferredSoon.
    QTimer *m_deferredTimer = nullptr;
    // One thread for the writes of deferred values.
    QThreadPool *m_writer = nullptr;
};
