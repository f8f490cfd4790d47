#pragma once

#include "providers/AuthProvider.h"

#include <QObject>

#include <memory>

class AppProvider;
class BurgerService;
class CheckinProvider;
class LongSentenceProvider;
class ReviewProvider;
class RootProvider;
class SceneProvider;
class SlangProvider;
class SyncProvider;
class VideoProvider;
class WordProvider;

// The twelve application-wide state holders. Each is created on its first
// read and then lives as long as the registry, which start-up installs once
// per process when the home screen is about to be shown.
class ProviderRegistry : public QObject
{
    Q_OBJECT
public:
    // The holders in the order they are registered.
    enum class Holder {
        App,
        Word,
        Review,
        Checkin,
        Slang,
        Root,
        Sync,
        Scene,
        Auth,
        Video,
        LongSentence,
        Burger,
    };

    // `savedSignIn` seeds the account holder when it is first read.
    explicit ProviderRegistry(const SavedSignIn &savedSignIn = {}, QObject *parent = nullptr);
    ~ProviderRegistry() override;

    // The process-wide registry; install() must have run.
    static ProviderRegistry &instance();
    static bool isInstalled();
    // Installs the process-wide registry unless one exists; returns it.
    static ProviderRegistry &install(const SavedSignIn &savedSignIn);
    // Drops the process-wide registry (tests only).
    static void uninstall();

    AppProvider &appProvider();
    WordProvider &wordProvider();
    ReviewProvider &reviewProvider();
    CheckinProvider &checkinProvider();
    SlangProvider &slangProvider();
    RootProvider &rootProvider();
    SyncProvider &syncProvider();
    SceneProvider &sceneProvider();
    AuthProvider &authProvider();
    VideoProvider &videoProvider();
    LongSentenceProvider &longSentenceProvider();
    BurgerService &burgerService();

    // Whether a holder has been read already.
    bool isCreated(Holder holder) const;

signals:
    void holderCreated(ProviderRegistry::Holder holder);

private:
    template <typename T, typename Make> T &lazy(std::unique_ptr<T> &slot, Holder holder, Make make);

    SavedSignIn m_savedSignIn;
    std::unique_ptr<AppProvider> m_app;
    std::unique_ptr<WordProvider> m_word;
    std::unique_ptr<ReviewProvider> m_review;
    std::unique_ptr<CheckinProvider> m_checkin;
    std::unique_ptr<SlangProvider> m_slang;
    std::unique_ptr<RootProvider> m_root;
    std::unique_ptr<SyncProvider> m_sync;
    std::unique_ptr<SceneProvider> m_scene;
    std::unique_ptr<AuthProvider> m_auth;
    std::unique_ptr<VideoProvider> m_video;
    std::unique_ptr<LongSentenceProvider> m_longSentence;
    std::unique_ptr<BurgerService> m_burger;
};
