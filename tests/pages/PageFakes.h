#pragma once

#include "core/SecretStore.h"
#include "pages/RootView.h"
#include "pages/StudyPage.h"
#include "providers/ProviderRegistry.h"
#include "services/ApiConfig.h"
#include "services/SyncScheduler.h"
#include "services/SyncService.h"
#include "services/SystemThemeDetector.h"
#include "support/FakeBackend.h"
#include "support/TestDatabase.h"
#include "support/ui/ScopedAppTheme.h"
#include "widgets/Navigator.h"
#include "widgets/WindowController.h"

#include <QList>

// Records the always-on-top requests; can be told to fail them.
class FakeWindowController : public WindowController
{
    Q_OBJECT
public:
    using WindowController::WindowController;

    QFuture<void> init() override { return QtFuture::makeReadyFuture(); }
    void attach(QWidget *) override { }
    QFuture<void> setAlwaysOnTop(bool onTop) override
    {
        requests.append(onTop);
        if (fails)
            return QtFuture::makeExceptionalFuture(std::make_exception_ptr(std::runtime_error("no window manager")));
        return QtFuture::makeReadyFuture();
    }

    QList<bool> requests;
    bool fails = false;
};

// The system's brightness as the test sets it.
class FakeThemeDetector : public SystemThemeDetector
{
    Q_OBJECT
public:
    using SystemThemeDetector::SystemThemeDetector;

    bool isDark() const override { return m_dark; }
    void setDark(bool dark)
    {
        if (dark == m_dark)
            return;
        m_dark = dark;
        emit darkChanged(dark);
    }

private:
    bool m_dark = false;
};

// A secret store on a machine where no keychain answers: every read, write
// and removal fails, so secrets last for this run only. With `failAtLoad`
// false the failure is found only at the first write.
class NoKeychainSecretStore : public SecretStore
{
    Q_OBJECT
public:
    explicit NoKeychainSecretStore(bool failAtLoad = true)
    {
        if (failAtLoad)
            noteBackingAnswered(false);
    }

protected:
    QFuture<QString> readBacking(const QString &) override
    {
        noteBackingAnswered(false);
        return QtFuture::makeReadyFuture(QString());
    }
    QFuture<bool> writeBacking(const QString &, const QString &) override
    {
        noteBackingAnswered(false);
        return QtFuture::makeReadyFuture(false);
    }
    QFuture<bool> removeBacking(const QString &) override
    {
        noteBackingAnswered(false);
        return QtFuture::makeReadyFuture(false);
    }
};

// A fresh app-support folder, main database and secret store; drops the
// process-wide state holders, the sync session and the resume callback
// afterwards, and puts the application's look back.
class PageTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        SecretStore::setInstance(std::make_unique<SecretStore>());
        // The video tab asks for its catalogue as soon as the home screen is
        // built; a local server that knows no route keeps that off the network.
        ApiConfig::setBaseUrlOverride(quietBackend.baseUrl());
    }
    void TearDown() override
    {
        // A page that signed in handed the app's sync service its token, and
        // a change it saved scheduled an upload: signed out and with nothing
        // pending, the service sends nothing to the next test's backend.
        SyncService::instance().cancelPendingUpload();
        SyncService::instance().setToken(std::nullopt);
        SyncScheduler::instance().setOnAppResume({});
        ProviderRegistry::uninstall();
        SecretStore::setInstance(std::make_unique<SecretStore>());
        ApiConfig::setBaseUrlOverride({});
    }

    FakeBackend quietBackend;
    // The home screen applies the learner's theme and font, and some tests
    // switch themes themselves: the look goes back once the test's widgets
    // are gone.
    ScopedAppTheme look;
};

// The home screen is shown in `root`, and its study tab, when built with the
// screen and in sight (its parts come in the turns after its first paint), is
// whole.
inline bool homeShownWhole(const RootView &root)
{
    if (root.shownScreen() != RootView::Screen::Home || !root.navigator() || !root.navigator()->isVisible())
        return false;
    const auto *study = root.findChild<StudyPage *>();
    return !study || study->isBuilt() || !study->isVisible();
}
