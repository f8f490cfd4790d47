/*
 * Turns the app window into a floating card that shows words or slang, optionally over a
 * background picture. The constructor fills defaults into the options, builds the card with its
 * content, then changes the window step by step through the window controller. Before changing
 * anything it records size, position, title, minimum size and frame, so that restoreWindow can put
 * them back on close or destruction. Every look change goes through apply, which edits m_state and
 * calls redraw. redraw pushes the state to the card, the content and the settings pane, and starts
 * a background decode when the background path changes.
 */
#include "pages/WallpaperModePage.h"

#include "core/AppPaths.h"
#include "core/WorkPool.h"
#include "pages/wallpaper/WallpaperCard.h"
#include "pages/wallpaper/WallpaperContent.h"
#include "pages/wallpaper/WallpaperSettingsPane.h"
#include "providers/ProviderRegistry.h"
#include "providers/SlangSource.h"
#include "providers/WordProvider.h"
#include "providers/wallpaper/WallpaperBackground.h"
#include "services/ErrorText.h"
#include "services/PictureDecoding.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "utils/FutureWatch.h"
#include "utils/StepScheduler.h"
#include "widgets/Dialogs.h"
#include "widgets/Navigator.h"
#include "widgets/SnackBar.h"
#include "widgets/WindowController.h"

#include <QDebug>
#include <QPainter>
#include <QPainterPath>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

#include <memory>

namespace {

constexpr int kWallpaperSnackMs = 2000;
// A refused picture's cause is read, not glanced at.
constexpr int kRefusalSnackMs = 4000;
// The window is at most 640 x 740; twice that is plenty for a sharp cover.
constexpr int kPictureEdge = 1600;

using Step = std::function<QFuture<void>()>;

// Runs `steps` one after the other on `context`, each once the one before has
// finished well and `goOn` still says so; then `done`, also after a failure.
void runSteps(const QList<Step> &steps, QObject *context, const std::function<bool()> &goOn,
              const std::function<void()> &done, qsizetype index = 0)
{
    // The end is checked before each step starts: the index has reached the list's size, or goOn
    // has turned false. A step already running still finishes.
    if (index == steps.size() || !goOn()) {
        done();
        return;
    }
    // The steps and callbacks are captured by value, so the chain outlives its caller. A failed
    // step calls done and skips all the steps after it.
    whenFinished(steps.at(index)(), context, [steps, context, goOn, done, index](const QFuture<void> &step) {
        if (futureFailure(step)) {
            done();
            return;
        }
        runSteps(steps, context, goOn, done, index + 1);
    });
}

// A step that reads a value and hands it to `keep`; it fails when the read fails.
template <typename T, typename Keep> QFuture<void> remember(const QFuture<T> &read, QObject *context, Keep keep)
{
    // The promise is shared so that the callback can finish it after this function has returned
    // its future.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    whenFinished(read, context, [promise, keep](const QFuture<T> &done) {
        if (const auto failure = futureFailure(done)) {
            // The read's failure is passed into the step's future, which is what makes runSteps
            // stop.
            failPromise(*promise, failure);
            return;
        }
        keep(done.result());
        promise->finish();
    });
    return promise->future();
}

// The same, but a read the controller cannot answer is no failure of the step.
template <typename T, typename Keep> QFuture<void> rememberIfKnown(const QFuture<T> &read, QObject *context, Keep keep)
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    whenFinished(read, context, [promise, keep](const QFuture<T> &done) {
        // A failed read leaves the kept value unset (nullopt), and restoreWindow then adds no step
        // for it.
        if (!futureFailure(done))
            keep(done.result());
        promise->finish();
    });
    return promise->future();
}

// The picture at `path`, at most kPictureEdge on its long side; null when it
// cannot be decoded (then nothing is drawn).
QImage decodeWallpaper(const QString &path)
{
    // Called on the work pool from redraw. A failed decode only logs a warning; the null image is
    // what the caller receives.
    PictureDecoding::Scaled read = PictureDecoding::readWithin(path, kPictureEdge,
                                                               PictureDecoding::Orientation::Upright);
    if (read.picture.isNull())
        qWarning().noquote() << "wallpaper: the background picture cannot be read:" << path << read.error;
    return read.picture;
}

// A picked picture: decoded and kept, or refused with the learner's cause.
struct Picked
{
    // The path keepCopy returned; it is what becomes the stored background path.
    QString path;
    QImage picture;
    // Set only when decoding failed. The picture is then null, and a null picture is how the
    // caller recognises a refusal.
    QString refusal;
};

// Ignores the outcome of a window request.
template <typename T> void fireAndForget(const QFuture<T> &future, QObject *context)
{
    // Waits on the future with an empty callback, so neither its result nor a failure is acted on.
    whenFinished(future, context, [](const QFuture<T> &) {});
}

} // namespace

WallpaperModePage::WallpaperModePage(QWidget *parent)
    : WallpaperModePage(Options{}, parent)
{
}

WallpaperModePage::WallpaperModePage(const Options &options, QWidget *parent)
    : QWidget(parent)
    , m_options(options)
    , m_window(options.window ? *options.window : WindowController::instance())
    , m_random(options.seed ? QRandomGenerator(*options.seed) : QRandomGenerator::securelySeeded())
{
    setObjectName(QStringLiteral("wallpaperModePage"));
    // Each source left unset in the options falls back to the app's providers, scheduler and
    // support folder, so the content and background code always receive one.
    if (!m_options.slang)
        m_options.slang = &SlangSource::providerSource();
    if (!m_options.scheduler)
        m_options.scheduler = &StepScheduler::standard();
    if (!m_options.allWords)
        m_options.allWords = [] { return ProviderRegistry::instance().wordProvider().getAllWordTexts(); };
    if (!m_options.wordById)
        m_options.wordById = [](qint64 id) { return ProviderRegistry::instance().wordProvider().getWordById(id); };
    if (m_options.supportDir.isEmpty())
        m_options.supportDir = AppPaths::appSupportDir();

    // The card starts in the application's theme: a white card with black
    // texts in the light theme, the dark card with white texts in the dark one.
    if (AppTheme::currentBrightness() == Brightness::Dark) {
        m_state.themeMode = QStringLiteral("dark");
        m_state.cardColor = QColor::fromRgba(WallpaperLook::darkCardColor);
        m_state.textColor = QColor(Qt::white);
    }
    m_card = new WallpaperCard(this);
    connect(m_card, &WallpaperCard::moveRequested, this, &WallpaperModePage::startMove);
    connect(m_card, &WallpaperCard::resizeBy, this, &WallpaperModePage::resizeCardBy);
    // showContent runs before redraw, so redraw's first pass already gives the content its
    // colours.
    showContent();
    redraw();

    // setupWindow returns at once and its steps run as the controller answers, while loadPrefs
    // below applies the saved background straight away.
    setupWindow();
    applyWindowEffect();
    loadPrefs();
}

WallpaperModePage::~WallpaperModePage()
{
    // Gone without the close control: the window is put back all the same.
    if (!m_restored)
        restoreWindow(false);
}

void WallpaperModePage::open(QWidget *from)
{
    // Pushes a new page onto the navigator that holds `from`; if there is none, nothing opens.
    if (Navigator *navigator = Navigator::of(from))
        navigator->push(new WallpaperModePage);
}

WallpaperContent *WallpaperModePage::content() const
{
    return m_content;
}

WallpaperSettingsPane *WallpaperModePage::settingsPane() const
{
    return m_pane;
}

QWidget *WallpaperModePage::card() const
{
    return m_card;
}

// ----- window -----

void WallpaperModePage::setupWindow()
{
    // Each step waits for the one before; a failure, or leaving meanwhile, ends the sequence.
    // The title, the minimum size and the frame are read only so that leaving can put them
    // back: a controller that cannot tell them leaves them as they will be.
    WindowController *window = &m_window;
    // page is a QPointer because the step callbacks may run after this page is deleted; each one
    // checks it before storing a value.
    const QPointer<WallpaperModePage> page(this);
    // alive ends the chain once the page is gone or restoreWindow has begun, so the setup cannot
    // undo a restore in progress.
    const auto alive = [page] { return page && !page->m_restored; };
    // The target is computed once from the card size at the start of the chain.
    const QSize target = WallpaperLook::windowTargetSize(m_state.cardSize());
    // Size and position must be read, through remember, or the chain stops before anything is
    // changed; title, minimum size and frame may stay unknown, through rememberIfKnown. Only then
    // is the frame removed, the title cleared, the window sized to the card and centred.
    runSteps({
                 [window] { return window->init(); },
                 [window, page] {
                     return remember(window->size(), window, [page](QSize v) {
                         if (page)
                             page->m_savedSize = v;
                     });
                 },
                 [window, page] {
                     return remember(window->position(), window, [page](QPoint v) {
                         if (page)
                             page->m_savedPosition = v;
                     });
                 },
                 [window, page] {
                     return rememberIfKnown(window->title(), window, [page](QString v) {
                         if (page)
                             page->m_savedTitle = v;
                     });
                 },
                 [window, page] {
                     return rememberIfKnown(window->minimumSize(), window, [page](QSize v) {
                         if (page)
                             page->m_savedMinimumSize = v;
                     });
                 },
                 [window, page] {
                     return rememberIfKnown(window->isFrameless(), window, [page](bool v) {
                         if (page)
                             page->m_savedFrameless = v;
                     });
                 },
                 [window] { return window->setFrameless(true); },
                 [window] { return window->setTitle(QString()); },
                 [window, target] { return window->setSize(target); },
                 [window] { return window->setMinimumSize(WallpaperLook::minimumWindowSize); },
                 [window] { return window->center(); },
             },
             window, alive, [] {});
}

void WallpaperModePage::applyWindowEffect()
{
    // Translucency follows m_state.isTransparent, and the controller's answer is ignored.
    fireAndForget(m_window.setTranslucent(m_state.isTransparent), this);
}

void WallpaperModePage::loadPrefs()
{
    // The prefs are read synchronously. apply redraws once, which starts the background decode if
    // a path was saved.
    const WallpaperBackground::Prefs prefs = WallpaperBackground::load();
    apply([this, &prefs] {
        m_state.bgImagePath = prefs.bgPath;
        m_state.bgDim = prefs.bgDim;
        m_state.isTransparent = prefs.transparent;
    });
    // Called again here because the saved transparency is known only after the prefs are loaded.
    applyWindowEffect();
}

void WallpaperModePage::saveBgPref()
{
    // Path, dim and transparency are stored together; each setting that changes one of them calls
    // this afterwards.
    WallpaperBackground::save({m_state.bgImagePath, m_state.bgDim, m_state.isTransparent});
}

void WallpaperModePage::restoreWindow(bool closePage)
{
    // Set first so that setupWindow's alive check stops any setup still running, and so that
    // onClose and the destructor do not restore twice.
    m_restored = true;
    // The chain lives on the controller, so it ends also after this page is gone.
    WindowController *window = &m_window;
    const QPointer<WallpaperModePage> page(this);
    // finish runs after the restore chain, whether it succeeded or failed. Only a restore that is
    // closing the page emits restored and goes back, and only while the page is still the
    // navigator's current page.
    const auto finish = [page, closePage] {
        if (!closePage || !page)
            return;
        emit page->restored();
        if (Navigator *navigator = Navigator::of(page); navigator && navigator->currentPage() == page)
            navigator->back();
    };
    // The window is always unpinned. Each remembered value adds one step, so a value never read
    // stays as the window has it.
    QList<Step> steps{[window] { return window->setAlwaysOnTop(false); }};
    if (m_savedSize)
        steps.append([window, size = *m_savedSize] { return window->setSize(size); });
    if (m_savedPosition)
        steps.append([window, position = *m_savedPosition] { return window->setPosition(position); });
    if (m_savedFrameless)
        steps.append([window, frameless = *m_savedFrameless] { return window->setFrameless(frameless); });
    if (m_savedTitle)
        steps.append([window, title = *m_savedTitle] { return window->setTitle(title); });
    if (m_savedMinimumSize)
        steps.append([window, minimum = *m_savedMinimumSize] { return window->setMinimumSize(minimum); });
    // The effect goes off first, whatever it answers; the rest stops at the first failure.
    whenFinished(window->setTranslucent(false), window, [window, steps, finish](const QFuture<void> &) {
        runSteps(
            steps, window, [] { return true; }, finish);
    });
}

void WallpaperModePage::onClose()
{
    // A second close while the restore is running does nothing.
    if (m_restored)
        return;
    restoreWindow(true);
}

void WallpaperModePage::startMove()
{
    fireAndForget(m_window.startSystemMove(), this);
}

void WallpaperModePage::resizeCardBy(double dw, double dh)
{
    apply([this, dw, dh] {
        // WallpaperLook::resized turns the drag deltas into the new card size, and the window is
        // then sized to fit the card.
        const QSizeF card = WallpaperLook::resized(m_state.cardSize(), dw, dh);
        m_state.cardWidth = card.width();
        m_state.cardHeight = card.height();
    });
    fireAndForget(m_window.setSize(WallpaperLook::windowTargetSize(m_state.cardSize())), this);
}

void WallpaperModePage::togglePin()
{
    apply([this] { m_state.isPinned = !m_state.isPinned; });
    fireAndForget(m_window.setAlwaysOnTop(m_state.isPinned), this);
}

// ----- content and settings -----

void WallpaperModePage::toggleContentMode()
{
    apply([this] {
        // Flips between the two modes; any value other than words becomes words.
        m_state.contentMode = m_state.contentMode == WallpaperMode::words ? WallpaperMode::slang : WallpaperMode::words;
    });
}

void WallpaperModePage::toggleSettings()
{
    // Each opening builds a new pane parented to the card and connects it afresh. Closing hands
    // the pane back to the card and clears m_pane, so redraw stops refreshing it.
    m_state.showSettings = !m_state.showSettings;
    if (m_state.showSettings) {
        auto *pane = new WallpaperSettingsPane(m_card);
        m_pane = pane;
        m_card->showPane(pane);
        connect(pane, &WallpaperSettingsPane::closeRequested, this, &WallpaperModePage::toggleSettings);
        connect(pane, &WallpaperSettingsPane::themeToggled, this, &WallpaperModePage::toggleThemeMode);
        connect(pane, &WallpaperSettingsPane::contentModeToggled, this, &WallpaperModePage::toggleContentMode);
        connect(pane, &WallpaperSettingsPane::transparencyToggled, this, [this] {
            // Transparency also needs the window effect and the saved prefs updated, not only the
            // state.
            apply([this] { m_state.isTransparent = !m_state.isTransparent; });
            applyWindowEffect();
            saveBgPref();
        });
        connect(pane, &WallpaperSettingsPane::pickBackgroundRequested, this, &WallpaperModePage::pickBackground);
        connect(pane, &WallpaperSettingsPane::clearBackgroundRequested, this, &WallpaperModePage::clearBackground);
        connect(pane, &WallpaperSettingsPane::dimChanged, this, [this](double dim) {
            apply([this, dim] { m_state.bgDim = dim; });
            saveBgPref();
        });
        connect(pane, &WallpaperSettingsPane::opacityChanged, this,
                [this](double opacity) { apply([this, opacity] { m_state.cardOpacity = opacity; }); });
        connect(pane, &WallpaperSettingsPane::radiusChanged, this,
                [this](double radius) { apply([this, radius] { m_state.borderRadius = radius; }); });
        // Width and height edits resize the window to fit the card, just as a drag does.
        connect(pane, &WallpaperSettingsPane::widthChanged, this, [this](double width) {
            apply([this, width] { m_state.cardWidth = width; });
            fireAndForget(m_window.setSize(WallpaperLook::windowTargetSize(m_state.cardSize())), this);
        });
        connect(pane, &WallpaperSettingsPane::heightChanged, this, [this](double height) {
            apply([this, height] { m_state.cardHeight = height; });
            fireAndForget(m_window.setSize(WallpaperLook::windowTargetSize(m_state.cardSize())), this);
        });
        connect(pane, &WallpaperSettingsPane::colorChosen, this, &WallpaperModePage::updateColor);
    } else {
        // Back to the word the learner left, with its count.
        m_card->closePane();
        m_pane = nullptr;
        // A content view is built again only when m_content no longer holds one.
        if (!m_content)
            showContent();
    }
    // Runs after either branch, so the new pane or content receives the current state at once.
    redraw();
}

void WallpaperModePage::showContent()
{
    WallpaperContent::Sources sources;
    sources.allWords = m_options.allWords;
    sources.wordById = m_options.wordById;
    sources.slang = m_options.slang;
    sources.scheduler = m_options.scheduler;
    // The page's own generator is shared with the content by pointer.
    sources.random = &m_random;
    auto *content = new WallpaperContent(sources, m_state.contentMode, m_card);
    m_content = content;
    m_card->setContent(content);
    // The content's close control leads to onClose and so to the window restore.
    connect(content, &WallpaperContent::closeRequested, this, &WallpaperModePage::onClose);
    connect(content, &WallpaperContent::settingsRequested, this, &WallpaperModePage::toggleSettings);
    connect(content, &WallpaperContent::modeToggleRequested, this, &WallpaperModePage::toggleContentMode);
    connect(content, &WallpaperContent::pinToggleRequested, this, &WallpaperModePage::togglePin);
}

void WallpaperModePage::toggleThemeMode()
{
    apply([this] {
        // Any theme other than light turns to dark's opposite only from light; that is, light
        // becomes dark and every other value becomes light. The card and text colours reset to
        // that theme's pair, replacing a colour picked from the pane.
        const bool toDark = m_state.themeMode == QLatin1String("light");
        m_state.themeMode = toDark ? QStringLiteral("dark") : QStringLiteral("light");
        m_state.cardColor = QColor::fromRgba(toDark ? WallpaperLook::darkCardColor : 0xFFFFFFFF);
        m_state.textColor = toDark ? QColor(Qt::white) : QColor(Qt::black);
    });
}

void WallpaperModePage::updateColor(const QColor &color)
{
    apply([this, color] {
        m_state.cardColor = color;
        // The text colour is chosen for contrast: black on a colour WallpaperLook counts as light,
        // white otherwise.
        m_state.textColor = WallpaperLook::isLightColor(color) ? QColor(Qt::black) : QColor(Qt::white);
    });
}

QList<QColor> WallpaperModePage::colorOptions() const
{
    // The dark theme has a fixed list; the light list is built from the app scheme's surface and
    // outline colours.
    if (m_state.themeMode == QLatin1String("dark"))
        return WallpaperLook::darkColorOptions();
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    return WallpaperLook::lightColorOptions(scheme.surfaceContainerHighest, scheme.outlineVariant);
}

void WallpaperModePage::pickBackground()
{
    QString chosen;
    try {
        // Dialogs::openFile may throw; its failure becomes a short snack and nothing changes.
        chosen = Dialogs::openFile(this,
                                   {QString(),
                                    {{QStringLiteral("图片"),
                                      {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                       QStringLiteral("gif"), QStringLiteral("bmp"), QStringLiteral("webp")}}}});
    } catch (const std::exception &error) {
        SnackBarHost::showFor(this, QStringLiteral("打开图片失败：") + describeError(error), kWallpaperSnackMs);
        return;
    }
    // With no path chosen, nothing happens.
    if (chosen.isEmpty())
        return;
    // The folder is copied into the lambda, which runs on a worker thread and reads nothing from
    // the page.
    const QString folder = m_options.supportDir;
    // Decoded before anything is copied: a file that is no picture (empty,
    // text, cut short, a picture bomb) is refused with its cause, and the
    // picture shown so far stays.
    const auto keep = [chosen, folder] {
        Picked picked;
        PictureDecoding::Scaled read = PictureDecoding::readWithin(chosen, kPictureEdge,
                                                                   PictureDecoding::Orientation::Upright);
        if (read.picture.isNull()) {
            qWarning().noquote() << "wallpaper: the picked picture is refused:" << chosen << read.error;
            picked.refusal = read.cause;
            return picked;
        }
        picked.picture = std::move(read.picture);
        QString error;
        // keepCopy reports a failed copy only through error; the picture is accepted anyway, and
        // picked.path is what gets stored.
        picked.path = WallpaperBackground::keepCopy(chosen, folder, &error);
        if (!error.isEmpty())
            qWarning().noquote() << "wallpaper: the picture is used where it lies:" << error;
        return picked;
    };
    // Decoding and copying run on the work pool, and the outcome is handled through whenFinished
    // with the page as context.
    whenFinished(QtConcurrent::run(&WorkPool::instance(), keep), this, [this](const QFuture<Picked> &done) {
        // A failure thrown in the worker is shown as a refusal too, with its description as the
        // cause.
        if (const auto failure = futureFailure(done)) {
            SnackBarHost::showFor(this, refusedPictureText(describeError(failure)), kRefusalSnackMs);
            return;
        }
        const Picked picked = done.result();
        if (picked.picture.isNull()) {
            SnackBarHost::showFor(this, refusedPictureText(picked.refusal), kRefusalSnackMs);
            return;
        }
        // The picture just decoded is the one drawn: no second decode.
        m_pictureFor = picked.path;
        setPicture(picked.picture);
        apply([this, &picked] { m_state.bgImagePath = picked.path; });
        saveBgPref();
        emit backgroundChanged();
    });
}

QString WallpaperModePage::refusedPictureText(const QString &cause)
{
    return QStringLiteral("无法使用这张图片：") + cause;
}

void WallpaperModePage::setPicture(const QImage &picture)
{
    m_picture = picture;
    // The tone is the picture smoothly scaled down to one pixel, which averages it; backdrop uses
    // it as the colour the card lies over.
    m_pictureTone = m_picture.isNull()
        ? QColor()
        : m_picture.scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixelColor(0, 0);
    // The cached cover is dropped, so paintPicture scales the new picture on the next paint.
    m_cover = QImage();
}

void WallpaperModePage::clearBackground()
{
    // The old path is kept before apply clears it, so its stored copy can be removed after the
    // cleared prefs are saved.
    const std::optional<QString> old = m_state.bgImagePath;
    apply([this] { m_state.bgImagePath.reset(); });
    saveBgPref();
    if (old)
        WallpaperBackground::removeCopy(*old, m_options.supportDir);
}

// ----- drawing -----

void WallpaperModePage::apply(const std::function<void()> &change)
{
    // Every state change goes through here, so none is made without a redraw.
    change();
    redraw();
}

void WallpaperModePage::redraw()
{
    m_card->setLook(m_state.cardColor, m_state.cardOpacity, m_state.borderRadius);
    placeCard();
    if (m_content)
        m_content->setInputs(m_state.textColor, cardFace(), m_state.contentMode, m_state.isPinned);
    if (m_pane)
        m_pane->refresh(m_state, colorOptions());
    // The wanted path is compared with the path the picture belongs to. For example, clearing
    // gives an empty path, which drops the picture and starts no decode.
    const QString wanted = m_state.bgImagePath.value_or(QString());
    if (wanted != m_pictureFor) {
        m_pictureFor = wanted;
        m_picture = QImage();
        m_pictureTone = QColor();
        m_cover = QImage();
        if (!wanted.isEmpty())
            whenFinished(QtConcurrent::run(&WorkPool::instance(), decodeWallpaper, wanted), this,
                         [this, wanted](const QFuture<QImage> &done) {
                             // A decode for a path no longer wanted is thrown away. If the learner
                             // picks A and then B, A's late answer finds m_pictureFor equal to B
                             // and is ignored.
                             if (wanted != m_pictureFor || futureFailure(done))
                                 return;
                             setPicture(done.result());
                             // redraw runs again because the card face, and so the text colour
                             // given to the content, depends on the picture's tone.
                             redraw();
                         });
    }
    QWidget::update();
}

QColor WallpaperModePage::backdrop() const
{
    const QColor window = AppTheme::schemeFor(this).surface;
    if (!m_picture.isNull() && m_pictureTone.isValid()) {
        // The picture's tone over the window colour, with black at bgDim on top; for example,
        // bgDim 0.3 moves the tone 30% of the way toward black.
        const QColor picture = AppColors::composite(m_pictureTone, m_pictureTone.alphaF(), window);
        return AppColors::composite(QColor(Qt::black), m_state.bgDim, picture);
    }
    // See-through, the card lies over what the window system shows there:
    // the desktop where a compositor blends it (taken as the window colour),
    // else black (the unpainted pixels), and its texts must read on that.
    if (m_state.isTransparent)
        return m_window.blendsSeeThrough() ? window : QColor(Qt::black);
    // On an opaque stage, the stage colour derived from the card colour is laid over the window
    // colour with its own alpha.
    const QColor stage = WallpaperLook::stageColor(m_state.cardColor);
    return AppColors::composite(stage, stage.alphaF(), window);
}

QColor WallpaperModePage::cardFace() const
{
    // The card colour at its opacity over the backdrop; for example, an opacity of 0 gives the
    // backdrop itself.
    return AppColors::composite(m_state.cardColor, m_state.cardOpacity, backdrop());
}

void WallpaperModePage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The see-through card shows the application's window colour of the new theme.
    if (event->type() == QEvent::PaletteChange && m_card)
        redraw();
}

void WallpaperModePage::placeCard()
{
    const QSize card(qRound(m_state.cardWidth), qRound(m_state.cardHeight));
    // Centres the card, with its size rounded. Integer division puts an odd spare pixel on the
    // right or bottom: a 300 px card on a 641 px page sits at x 170, leaving 171 px on the right.
    m_card->setGeometry(QRect(QPoint((width() - card.width()) / 2, (height() - card.height()) / 2), card));
}

void WallpaperModePage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The window is the card now: the app's notices wait until it is left,
    // rather than cover the card's controls.
    if (SnackBarHost *host = SnackBarHost::of(this))
        host->holdWhileShown(this);
}

void WallpaperModePage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeCard();
}

void WallpaperModePage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A transparent page paints no fill, leaving the window's pixels unpainted for the see-through
    // effect; the shadow is drawn in both cases.
    if (!m_state.isTransparent)
        painter.fillRect(rect(), WallpaperLook::stageColor(m_state.cardColor));
    if (!m_picture.isNull())
        paintPicture(painter);
    paintCardShadow(painter);
}

void WallpaperModePage::paintCardShadow(QPainter &painter) const
{
    // A soft shadow below the card, drawn only outside it: the card is see-through,
    // so a shadow under it would darken its face (and a shadow effect on the card
    // itself would blur a shadow under every letter).
    const QRectF card = m_card->geometry();
    const double radius = m_state.borderRadius;
    QPainterPath outside;
    outside.addRect(rect());
    QPainterPath face;
    face.addRoundedRect(card, radius, radius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The clip is the page minus the card's rounded face.
    painter.setClipPath(outside.subtracted(face));
    painter.setPen(Qt::NoPen);
    constexpr int kLayers = 10;
    // There are ten layers, each shifted 4 px down and grown by i px on every side, drawn from the
    // largest down. Each adds black at alpha 7, so next to the card, where all ten overlap, the
    // shadow reaches about 24% and fades outward.
    for (int i = kLayers; i >= 1; --i) {
        const QRectF layer = card.adjusted(-i, -i + 4, i, i + 4);
        painter.setBrush(QColor(0, 0, 0, 7));
        painter.drawRoundedRect(layer, radius + i, radius + i);
    }
    painter.restore();
}

void WallpaperModePage::paintPicture(QPainter &painter)
{
    // Scaled once per window size, not on every paint.
    if (m_cover.isNull() || m_coverFor != size()) {
        m_coverFor = size();
        // KeepAspectRatioByExpanding covers both sides and overflows one of them, and centring
        // crops the overflow equally. For example, a 1600x900 picture on a 640x740 page scales to
        // about 1316x740 and is drawn from x = -338.
        m_cover = m_picture.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    }
    painter.drawImage(QPoint((width() - m_cover.width()) / 2, (height() - m_cover.height()) / 2), m_cover);
    // The dim lies over the whole page as black at bgDim; for example, 0.3 gives an alpha of 77.
    painter.fillRect(rect(), QColor(0, 0, 0, qRound(m_state.bgDim * 255)));
}
