/*
 * Keeps the application's state holders behind one process-wide instance held in a static pointer.
 * Each accessor goes through lazy(), which builds its holder on the first call, stores it and
 * emits holderCreated. Later calls return the same object until the registry is destroyed. The App
 * and Checkin holders are initialised inside their factories. The Auth holder is built from the
 * saved sign-in and wired to resend kept feedback. isCreated answers without building anything.
 */
#include "providers/ProviderRegistry.h"

#include "providers/AppProvider.h"
#include "providers/BurgerService.h"
#include "providers/CheckinProvider.h"
#include "providers/LongSentenceProvider.h"
#include "providers/ReviewProvider.h"
#include "providers/RootProvider.h"
#include "providers/SceneProvider.h"
#include "providers/SlangProvider.h"
#include "providers/SyncProvider.h"
#include "providers/VideoProvider.h"
#include "providers/WordProvider.h"
#include "services/FeedbackService.h"

namespace {
// Owns the registry and through it every holder; uninstall() resets it, which destroys all holders
// built so far.
std::unique_ptr<ProviderRegistry> s_instance;

// Feedback kept under an account goes out once a session of that account
// exists: one restored at start or one created later.
void resendFeedbackOnSignIn(AuthProvider &auth)
{
    // Shared with the connected lambda, which outlives this function; it keeps the previous
    // sign-in state between changed() signals.
    auto wasLoggedIn = std::make_shared<bool>(auth.isLoggedIn());
    if (*wasLoggedIn)
        FeedbackService::resendKept(auth.token().value_or(QString()), auth.accountKey());
    // The provider itself is the context, so the connection ends when the provider is destroyed,
    // and the captured reference is not used after that.
    QObject::connect(&auth, &AuthProvider::changed, &auth, [&auth, wasLoggedIn] {
        const bool loggedIn = auth.isLoggedIn();
        // Only a change from signed out to signed in resends: a second changed() while still
        // signed in finds wasLoggedIn already true and does nothing.
        if (loggedIn && !*wasLoggedIn)
            FeedbackService::resendKept(auth.token().value_or(QString()), auth.accountKey());
        *wasLoggedIn = loggedIn;
    });
}
} // namespace

ProviderRegistry::ProviderRegistry(const SavedSignIn &savedSignIn, QObject *parent)
    : QObject(parent)
    , m_savedSignIn(savedSignIn)
{
}

// Holders go in the reverse order of registration, like members.
ProviderRegistry::~ProviderRegistry() = default;

ProviderRegistry &ProviderRegistry::instance()
{
    // The assertion only fires in builds where Q_ASSERT_X is active.
    Q_ASSERT_X(s_instance, "ProviderRegistry::instance", "install() was not called");
    return *s_instance;
}

bool ProviderRegistry::isInstalled()
{
    return s_instance != nullptr;
}

ProviderRegistry &ProviderRegistry::install(const SavedSignIn &savedSignIn)
{
    // A second call keeps the first registry, and its savedSignIn is ignored.
    if (!s_instance)
        s_instance = std::make_unique<ProviderRegistry>(savedSignIn);
    return *s_instance;
}

void ProviderRegistry::uninstall()
{
    s_instance.reset();
}

// The factory runs only while the slot is empty.
template <typename T, typename Make> T &ProviderRegistry::lazy(std::unique_ptr<T> &slot, Holder holder, Make make)
{
    if (!slot) {
        slot = make();
        // The signal comes after the slot is filled, so a handler that reads the same holder
        // through its accessor gets the stored object rather than building another.
        emit holderCreated(holder);
    }
    return *slot;
}

AppProvider &ProviderRegistry::appProvider()
{
    return lazy(m_app, Holder::App, [] {
        auto provider = std::make_unique<AppProvider>();
        // init() runs before the holder is stored and announced, so listeners to holderCreated see
        // it already initialised.
        provider->init();
        return provider;
    });
}

WordProvider &ProviderRegistry::wordProvider()
{
    return lazy(m_word, Holder::Word, [] { return std::make_unique<WordProvider>(); });
}

ReviewProvider &ProviderRegistry::reviewProvider()
{
    return lazy(m_review, Holder::Review, [] { return std::make_unique<ReviewProvider>(); });
}

CheckinProvider &ProviderRegistry::checkinProvider()
{
    return lazy(m_checkin, Holder::Checkin, [] {
        auto provider = std::make_unique<CheckinProvider>();
        provider->init();
        return provider;
    });
}

SlangProvider &ProviderRegistry::slangProvider()
{
    return lazy(m_slang, Holder::Slang, [] { return std::make_unique<SlangProvider>(); });
}

RootProvider &ProviderRegistry::rootProvider()
{
    return lazy(m_root, Holder::Root, [] { return std::make_unique<RootProvider>(); });
}

SyncProvider &ProviderRegistry::syncProvider()
{
    return lazy(m_sync, Holder::Sync, [] { return std::make_unique<SyncProvider>(); });
}

SceneProvider &ProviderRegistry::sceneProvider()
{
    return lazy(m_scene, Holder::Scene, [] { return std::make_unique<SceneProvider>(); });
}

AuthProvider &ProviderRegistry::authProvider()
{
    return lazy(m_auth, Holder::Auth, [this] {
        // The registry's saved sign-in is copied in at first read; changes made to the registry
        // after that do not reach the provider.
        auto provider = std::make_unique<AuthProvider>(m_savedSignIn);
        // Wired before the provider is stored, so a session restored at construction triggers the
        // resend at once.
        resendFeedbackOnSignIn(*provider);
        return provider;
    });
}

VideoProvider &ProviderRegistry::videoProvider()
{
    return lazy(m_video, Holder::Video, [] { return std::make_unique<VideoProvider>(); });
}

LongSentenceProvider &ProviderRegistry::longSentenceProvider()
{
    return lazy(m_longSentence, Holder::LongSentence, [] { return std::make_unique<LongSentenceProvider>(); });
}

BurgerService &ProviderRegistry::burgerService()
{
    return lazy(m_burger, Holder::Burger, [] { return std::make_unique<BurgerService>(); });
}

bool ProviderRegistry::isCreated(Holder holder) const
{
    // Reads the slots directly, so asking never builds a holder or emits holderCreated.
    switch (holder) {
    case Holder::App:
        return m_app != nullptr;
    case Holder::Word:
        return m_word != nullptr;
    case Holder::Review:
        return m_review != nullptr;
    case Holder::Checkin:
        return m_checkin != nullptr;
    case Holder::Slang:
        return m_slang != nullptr;
    case Holder::Root:
        return m_root != nullptr;
    case Holder::Sync:
        return m_sync != nullptr;
    case Holder::Scene:
        return m_scene != nullptr;
    case Holder::Auth:
        return m_auth != nullptr;
    case Holder::Video:
        return m_video != nullptr;
    case Holder::LongSentence:
        return m_longSentence != nullptr;
    case Holder::Burger:
        return m_burger != nullptr;
    }
    // Only reached for a value outside the enumerators.
    return false;
}
