#pragma once

#include "core/FailureNotices.h"
#include "providers/AppInitializer.h"

#include <QList>
#include <QMap>
#include <QWidget>

#include <functional>

class HomePage;
class Navigator;
class QStackedLayout;
class SnackBarHost;
class SplashScreen;
class StartupErrorScreen;
class SystemThemeDetector;
class WindowController;

// The app's window content. Shows the splash while the start-up routine
// runs, then the home screen, or the error screen when start-up failed.
// Applies the theme: light until start-up is done, then the one the app
// settings choose, following the system's brightness in "system" mode.
class RootView : public QWidget
{
    Q_OBJECT
public:
    enum class Screen { Splash, Home, Error };

    // `detector` and `windowController` default to the platform ones.
    explicit RootView(StartupSeams seams, SystemThemeDetector *detector = nullptr,
                      WindowController *windowController = nullptr, QWidget *parent = nullptr);
    ~RootView() override;

    Screen shownScreen() const { return m_screen; }
    AppInitializer &initializer() { return *m_initializer; }
    // The splash while it tells the start-up's progress; none once another
    // screen is decided (it may stand a turn or two longer while home is
    // made ready).
    SplashScreen *splash() const { return m_screen == Screen::Splash ? m_splash : nullptr; }
    StartupErrorScreen *errorScreen() const { return m_error; }
    HomePage *homePage() const { return m_home; }
    Navigator *navigator() const { return m_navigator; }
    SnackBarHost *snackBars() const { return m_snackBars; }
    // The action of a failure notice, which stays until it is tapped.
    static QString noticeAction();
    // Said when the window is closed while settings still cannot be written
    // (`cause`: why, as the store tells it); closing it once more lets them go.
    static QString unsavedOnCloseNotice(const QString &cause);
    // Whether the dark theme is in force.
    bool isDarkThemeApplied() const { return m_appliedDark; }

signals:
    void screenChanged(RootView::Screen screen);

protected:
    // On the home screen Tab follows the screen's reading order, the window's
    // snack bar included.
    bool focusNextPrevChild(bool next) override;

    void closeEvent(QCloseEvent *event) override;

private:
    // Where a notice goes: behind the snacks that wait, in place of the
    // snack on screen, or on screen at once with that snack waiting behind it.
    enum class NoticePlace { Queued, InPlace, First };
    // A notice that stays until closed.
    void showFailureNotice(const QString &text, NoticePlace place = NoticePlace::Queued);
    void syncWithInitializer();
    void showSplash();
    // Runs `steps` one per turn of the event loop while `splash` is shown.
    void dropUnshownHome();
    void warmUpWhileSplashStands(SplashScreen *splash, QList<std::function<void()>> steps);
    void showError();
    void showHome();
    void setScreen(QWidget *widget, Screen screen);
    void applyTheme();
    void showForceUpdate(const UpdateCheckResult &result);

    AppInitializer *m_initializer = nullptr;
    SystemThemeDetector *m_detector = nullptr;
    WindowController *m_windowController = nullptr;
    QStackedLayout *m_stack = nullptr;
    SplashScreen *m_splash = nullptr;
    StartupErrorScreen *m_error = nullptr;
    Navigator *m_navigator = nullptr;
    HomePage *m_home = nullptr;
    SnackBarHost *m_snackBars = nullptr;
    Screen m_screen = Screen::Splash;
    bool m_themeApplied = false;
    bool m_appliedDark = false;
    // The learner was told at a close that unsaved settings would be lost.
    bool m_lossTold = false;
    // The text each failure topic has on screen, to take it away once resolved.
    QMap<FailureNotices::Topic, QString> m_failureShown;
    // The last notice of books this start could not import.
    QString m_booksNotice;
    QString m_appliedFont;
};
