#include "pages/RootView.h"

#include "core/FailureNotices.h"
#include "core/Preferences.h"
#include "pages/ForceUpdatePage.h"
#include "pages/HomePage.h"
#include "pages/SplashScreen.h"
#include "pages/StartupErrorScreen.h"
#include "providers/AppProvider.h"
#include "providers/ProviderRegistry.h"
#include "services/MediaNotices.h"
#include "services/SystemThemeDetector.h"
#include "theme/AppTheme.h"
#include "widgets/Navigator.h"
#include "widgets/SnackBar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPainter>
#include <QStackedLayout>
#include <QTimer>
#include <QVariantAnimation>

#include <utility>

namespace {
constexpr int updateNoticeMs = 3000;
constexpr int mediaNoticeMs = 6000;
constexpr int themeFadeMs = 200;

// A picture of the window in its old theme laid over the new one and faded
// out, so a theme change blends instead of flashing.
class ThemeFade : public QWidget
{
public:
    ThemeFade(const QPixmap &before, QWidget *parent)
        : QWidget(parent)
        , m_before(before)
    {
        setObjectName(QStringLiteral("themeFade"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(parent->rect());
        auto *fade = new QVariantAnimation(this);
        fade->setStartValue(1.0);
        fade->setEndValue(0.0);
        fade->setDuration(themeFadeMs);
        connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_opacity = value.toReal();
            update();
        });
        connect(fade, &QVariantAnimation::finished, this, &QObject::deleteLater);
        show();
        raise();
        fade->start();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setOpacity(m_opacity);
        painter.drawPixmap(rect(), m_before);
    }

private:
    QPixmap m_before;
    qreal m_opacity = 1.0;
};
} // namespace

RootView::RootView(StartupSeams seams, SystemThemeDetector *detector, WindowController *windowController,
                   QWidget *parent)
    : QWidget(parent)
    , m_initializer(new AppInitializer(std::move(seams), this))
    , m_detector(detector ? detector : new PlatformThemeDetector(this))
    , m_windowController(windowController)
{
    setObjectName(QStringLiteral("rootView"));
    setWindowTitle(QStringLiteral("岚序单词"));
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_snackBars = new SnackBarHost(this);

    connect(m_initializer, &AppInitializer::stateChanged, this, &RootView::syncWithInitializer);
    connect(m_initializer, &AppInitializer::forceUpdateRequired, this, &RootView::showForceUpdate);
    // The update notice is shown when it comes, also over a notice that
    // waits for the learner (that one comes back after it).
    connect(m_initializer, &AppInitializer::updateNotice, this, [this](const QString &text) {
        m_snackBars->showFirst({text, updateNoticeMs});
    });
    connect(m_detector, &SystemThemeDetector::darkChanged, this, &RootView::applyTheme);
    // Sound that cannot work is told once per cause, wherever it was asked for.
    connect(&MediaNotices::instance(), &MediaNotices::notice, this,
            [this](const QString &text) { m_snackBars->show(text, mediaNoticeMs); });
    // A failure the learner must know about (settings or progress that could
    // not be written, ...) is told here once, whichever store or page met it.
    connect(&FailureNotices::instance(), &FailureNotices::told, this,
            [this](FailureNotices::Topic topic, const QString &text) {
                m_failureShown.insert(topic, text);
                // Lost progress goes on screen at once, ahead of a snack that
                // confirmed the same action (its page takes that one back) or
                // a settings notice, which shows again after it.
                showFailureNotice(
                    text, topic == FailureNotices::Topic::UnsavedProgress ? NoticePlace::First : NoticePlace::Queued);
            });
    connect(&FailureNotices::instance(), &FailureNotices::amended, this,
            [this](FailureNotices::Topic topic, const QString &previous, const QString &text) {
                m_failureShown.insert(topic, text);
                // Only the notice still on screen or waiting is brought up to
                // date, in its place; one the learner has closed is not told again.
                if (m_snackBars->isShowing() && m_snackBars->currentText() == previous) {
                    showFailureNotice(text, NoticePlace::InPlace);
                } else if (m_snackBars->queuedTexts().contains(previous)) {
                    m_snackBars->withdraw(previous);
                    showFailureNotice(text);
                }
            });
    connect(&FailureNotices::instance(), &FailureNotices::resolved, this, [this](FailureNotices::Topic topic) {
        // Everything is written again: a notice saying otherwise goes, and
        // what waited behind it shows.
        const QString shown = m_failureShown.take(topic);
        if (!shown.isEmpty())
            m_snackBars->withdraw(shown);
    });

    // Books the start could not import are told over the home screen, ahead
    // of a settings notice: they are what the learner misses there. A later
    // list (the remaining books) takes the place of the one still shown.
    connect(m_initializer, &AppInitializer::booksNotImported, this, [this](const QString &text) {
        const QString previous = std::exchange(m_booksNotice, text);
        if (!previous.isEmpty() && m_snackBars->isShowing() && m_snackBars->currentText() == previous) {
            showFailureNotice(text, NoticePlace::InPlace);
            return;
        }
        if (!previous.isEmpty())
            m_snackBars->withdraw(previous);
        showFailureNotice(text, NoticePlace::First);
    });

    applyTheme();
    showSplash();
}

RootView::~RootView() = default;

QString RootView::noticeAction()
{
    return QStringLiteral("知道了");
}

QString RootView::unsavedOnCloseNotice(const QString &cause)
{
    return QStringLiteral("部分设置仍无法保存（%1），再次关闭窗口将丢失这些更改").arg(cause);
}

void RootView::showFailureNotice(const QString &text, NoticePlace place)
{
    // It stays until the learner has seen it: a notice that went by while
    // they looked away would leave them believing their work was kept.
    SnackBarRequest request{text, SnackBarHost::defaultDurationMs, noticeAction(), {}};
    switch (place) {
    case NoticePlace::InPlace:
        m_snackBars->replaceCurrent(std::move(request));
        break;
    case NoticePlace::First:
        m_snackBars->showFirst(std::move(request));
        break;
    case NoticePlace::Queued:
        m_snackBars->show(std::move(request));
        break;
    }
}

void RootView::closeEvent(QCloseEvent *event)
{
    // Settings kept in memory get their last try now, with the store's spare
    // room; when even that fails the learner is told that closing loses them,
    // and the next close goes ahead.
    if (!m_lossTold && Preferences::isOpen() && Preferences::instance().hasUnsavedChanges()
        && !Preferences::instance().saveBeforeClosing()) {
        m_lossTold = true;
        event->ignore();
        // Now, not behind another notice: the next close loses the changes.
        showFailureNotice(unsavedOnCloseNotice(Preferences::instance().saveFailureCause()), NoticePlace::InPlace);
        return;
    }
    QWidget::closeEvent(event);
}

bool RootView::focusNextPrevChild(bool next)
{
    if (m_screen == Screen::Home && m_home && m_home->moveTabFocus(next))
        return true;
    return QWidget::focusNextPrevChild(next);
}

void RootView::syncWithInitializer()
{
    if (m_initializer->initFailed()) {
        if (m_screen != Screen::Error)
            showError();
        return;
    }
    if (m_initializer->initialized()) {
        if (m_screen != Screen::Home)
            showHome();
        return;
    }
    if (m_screen != Screen::Splash)
        showSplash();
    m_splash->setProgress(m_initializer->status(), m_initializer->progress(), m_initializer->total());
}

void RootView::showSplash()
{
    // A new splash each time, so it asks for the routine once after it is shown.
    auto *splash = new SplashScreen(this);
    splash->setProgress(m_initializer->status(), m_initializer->progress(), m_initializer->total());
    connect(splash, &SplashScreen::initRequested, m_initializer, &AppInitializer::run);
    // While the start-up works off the interface thread, the home screen's
    // fonts are loaded here, a step a turn, rather than all in its first frame.
    connect(splash, &SplashScreen::initRequested, this,
            [this, splash] { warmUpWhileSplashStands(splash, HomePage::firstFrameWarmUps()); });
    setScreen(splash, Screen::Splash);
    m_splash = splash;
}

void RootView::warmUpWhileSplashStands(SplashScreen *splash, QList<std::function<void()>> steps)
{
    if (steps.isEmpty())
        return;
    // Queued behind what came meanwhile (the start-up's answers, the keys):
    // one step a turn, and none once the splash has made way.
    QTimer::singleShot(0, splash, [this, splash, steps = std::move(steps)]() mutable {
        if (m_splash != splash)
            return;
        steps.takeFirst()();
        warmUpWhileSplashStands(splash, std::move(steps));
    });
}

void RootView::dropUnshownHome()
{
    // A home screen made but not shown yet gives way to the screen shown instead.
    if (!m_navigator || m_stack->indexOf(m_navigator) >= 0)
        return;
    m_navigator->deleteLater();
    m_navigator = nullptr;
    m_home = nullptr;
}

void RootView::showError()
{
    dropUnshownHome();
    auto *error = new StartupErrorScreen(this);
    error->setCause(m_initializer->failureNotice());
    connect(error, &StartupErrorScreen::retryRequested, m_initializer, &AppInitializer::retry);
    setScreen(error, Screen::Error);
    m_error = error;
}

void RootView::showHome()
{
    dropUnshownHome();
    ProviderRegistry &registry = ProviderRegistry::install(m_initializer->savedSignIn());
    AppProvider &app = registry.appProvider();
    connect(&app, &AppProvider::themeModeChanged, this, &RootView::applyTheme);
    connect(&app, &AppProvider::fontFamilyChanged, this, &RootView::applyTheme);
    m_screen = Screen::Home;
    applyTheme();

    // The home page is made where it stays, in the navigator: moving a built
    // page to another parent restyles every widget in it under the app's
    // style sheet, which held up the first frame of home by tens of ms.
    m_navigator = new Navigator(nullptr, this);
    m_navigator->setObjectName(QStringLiteral("rootNavigator"));
    m_home = new HomePage(m_windowController, m_navigator);
    // A first start's import runs beside the home screen: the hidden tabs wait for its end.
    m_home->holdHiddenTabs(m_initializer->importingBooks());
    connect(m_initializer, &AppInitializer::booksImportEnded, m_home, [home = m_home] { home->holdHiddenTabs(false); });
    m_initializer->homeCreated(m_home);
    connect(m_home, &HomePage::firstFrameShown, m_initializer, [this] { m_initializer->homeFirstFrame(m_home); });
    m_navigator->setRoot(m_home);
    // Its styles are worked out in a turn of their own and it is shown in
    // the next (its layout and its texts' faces): together with its making
    // these held the interface thread for tens of ms on a busy machine,
    // while the splash stands and answers in between.
    QTimer::singleShot(0, m_navigator, [this, navigator = m_navigator] {
        if (m_navigator != navigator || m_screen != Screen::Home)
            return;
        navigator->ensurePolished();
        QTimer::singleShot(0, navigator, [this, navigator] {
            if (m_navigator != navigator || m_screen != Screen::Home)
                return;
            setScreen(navigator, Screen::Home);
            // A missing or damaged media module is told now, not at the first sound.
            MediaNotices::instance().checkModule();
        });
    });
}

void RootView::setScreen(QWidget *widget, Screen screen)
{
    QWidget *old = m_stack->currentWidget();
    m_stack->addWidget(widget);
    m_stack->setCurrentWidget(widget);
    if (old && old != widget) {
        m_stack->removeWidget(old);
        old->deleteLater();
    }
    if (old == m_splash)
        m_splash = nullptr;
    if (old == m_error)
        m_error = nullptr;
    m_screen = screen;
    emit screenChanged(screen);
}

void RootView::applyTheme()
{
    bool dark = false;
    QString font = QStringLiteral("system");
    if (m_screen == Screen::Home && ProviderRegistry::isInstalled()) {
        const AppProvider &app = ProviderRegistry::instance().appProvider();
        dark = themeModeIsDark(app.themeMode(), m_detector->isDark());
        font = app.fontFamily();
    }
    if (m_themeApplied && dark == m_appliedDark && font == m_appliedFont)
        return;
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    const bool fade = m_themeApplied && isVisible() && !size().isEmpty();
    const QPixmap before = fade ? grab() : QPixmap();
    AppTheme::apply(*app, dark ? Brightness::Dark : Brightness::Light, font);
    if (fade)
        new ThemeFade(before, this);
    m_themeApplied = true;
    m_appliedDark = dark;
    m_appliedFont = font;
}

void RootView::showForceUpdate(const UpdateCheckResult &result)
{
    if (!m_navigator)
        return;
    auto *page = new ForceUpdatePage(result);
    Navigator::PushOptions options;
    // Held only where the page can install the update by itself.
    options.leavable = !page->locksWindow();
    m_navigator->push(page, options);
}
