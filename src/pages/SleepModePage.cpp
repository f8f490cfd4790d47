/*
 * Builds the sleep-mode page: a library of words and slang and a playback engine share one step
 * scheduler, and a stacked widget switches between the setup view and the playing view. Setup
 * signals edit m_state, which is handed back to the setup view on every refresh. Starting turns
 * the library's words or slangs into SleepItems for playback. Playback's changed signal drives
 * redraw, which picks the view and darkens the app bar while playing. A stop asks the library to
 * reshuffle, and the lists are read once, after the first paint.
 */
#include "pages/SleepModePage.h"

#include "pages/sleepmode/SleepPlayingView.h"
#include "providers/ProviderRegistry.h"
#include "providers/SlangSource.h"
#include "providers/WordProvider.h"
#include "providers/sleepmode/SleepPlayback.h"
#include "theme/AppTheme.h"
#include "utils/StepScheduler.h"
#include "widgets/AppBar.h"
#include "widgets/SnackBar.h"

#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr QRgb kNight = 0xFF0D1B2A;
} // namespace

SleepModePage::SleepModePage(QWidget *parent)
    : SleepModePage(Options{}, parent)
{
}

SleepModePage::SleepModePage(const Options &options, QWidget *parent)
    : QWidget(parent)
    , m_random(options.seed ? QRandomGenerator(*options.seed) : QRandomGenerator::securelySeeded())
{
    setObjectName(QStringLiteral("sleepModePage"));
    // Each Options field left empty falls back to the application's own scheduler, slang source or
    // word provider.
    StepScheduler &scheduler = options.scheduler ? *options.scheduler : StepScheduler::standard();
    SlangSource &slang = options.slang ? *options.slang : SlangSource::providerSource();
    SleepLibrary::WordSource words = options.words
        ? *options.words
        : SleepLibrary::WordSource::fromProvider(ProviderRegistry::instance().wordProvider());
    // Both are parented to the page, so they are deleted with it, and both run on the same
    // scheduler.
    m_library = new SleepLibrary(std::move(words), slang, scheduler, m_random, this);
    m_playback = new SleepPlayback(scheduler, this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_bar = new AppBar(title(), this);
    column->addWidget(m_bar);
    m_views = new QStackedWidget(this);
    m_setup = new SleepSetupView(*m_library, m_views);
    m_playing = new SleepPlayingView(*m_playback, m_views);
    m_views->addWidget(m_setup);
    m_views->addWidget(m_playing);
    column->addWidget(m_views, 1);

    connect(m_library, &SleepLibrary::changed, this, [this] {
        // While playing, library changes are not pushed to the setup view; the next redraw after a
        // stop refreshes it instead.
        if (!m_playback->isPlaying())
            m_setup->refresh(m_state);
    });
    connect(m_playback, &SleepPlayback::changed, this, [this] { redraw(); });
    // After each stop the library is asked to reshuffle, so the setup view it refreshes reflects
    // the new order.
    connect(m_playback, &SleepPlayback::stopped, this, [this] { m_library->reshuffle(); });
    connect(m_setup, &SleepSetupView::modeChosen, this, &SleepModePage::chooseMode);
    connect(m_setup, &SleepSetupView::durationChosen, this, [this](int minutes) {
        m_state.durationMinutes = minutes;
        // Choosing a duration switches endless looping off, so the two settings never hold
        // together.
        m_state.infiniteLoop = false;
        redraw();
    });
    connect(m_setup, &SleepSetupView::endlessChanged, this, [this](bool endless) {
        m_state.infiniteLoop = endless;
        redraw();
    });
    connect(m_setup, &SleepSetupView::startRequested, this, &SleepModePage::startSleepMode);
    // Shows the setup view with the default state before any signal arrives.
    redraw();
}

SleepModePage::~SleepModePage() = default;

QString SleepModePage::title()
{
    return QStringLiteral("睡眠模式");
}

bool SleepModePage::isPlaying() const
{
    return m_playback->isPlaying();
}

void SleepModePage::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (m_loadsStarted)
        return;
    // Set before the timer fires, so later repaints never queue a second load.
    m_loadsStarted = true;
    // After the first frame, so the page shows before the lists are read.
    QTimer::singleShot(0, this, [this] {
        m_library->loadBooks();
        m_library->loadShows();
    });
}

void SleepModePage::chooseMode(SleepModeType mode)
{
    m_state.mode = mode;
    // A new mode restarts playback from its first item.
    m_playback->resetPosition();
    redraw();
}

void SleepModePage::startSleepMode()
{
    QList<SleepItem> items;
    if (m_state.mode == SleepModeType::words) {
        items.reserve(m_library->words().size());
        for (const WordText &word : m_library->words())
            items.append(SleepItem::fromWord(word));
    } else {
        items.reserve(m_library->slangs().size());
        for (const Slang &slang : m_library->slangs())
            items.append(SleepItem::fromSlang(slang));
    }
    // With no words or slangs, a snack bar explains why and playback is never started.
    if (items.isEmpty()) {
        SnackBarHost::showFor(this,
                              m_state.mode == SleepModeType::words ? QStringLiteral("暂无单词数据，请先导入词库")
                                                                   : QStringLiteral("暂无美剧俚语数据"));
        return;
    }
    m_playback->startSleepMode(items, m_state.infiniteLoop, m_state.durationMinutes);
}

void SleepModePage::redraw()
{
    showView();
    if (m_playback->isPlaying())
        m_playing->refresh();
    else
        m_setup->refresh(m_state);
}

void SleepModePage::showView()
{
    const bool playing = m_playback->isPlaying();
    m_views->setCurrentWidget(playing ? static_cast<QWidget *>(m_playing) : m_setup);
    // The palette and style sheet are only touched when the playing state flips; m_darkShown
    // starts false, matching the setup view shown first.
    if (playing == m_darkShown)
        return;
    m_darkShown = playing;
    if (playing) {
        // The night colours hold whatever the theme, so the bar follows the dark scheme.
        QPalette night = AppTheme::palette(AppTheme::scheme(Brightness::Dark));
        // Only the window colour is replaced by kNight, the same colour the style sheet repeats
        // for the bar's background.
        night.setColor(QPalette::Window, QColor::fromRgba(kNight));
        m_bar->setPalette(night);
        m_bar->setStyleSheet(QStringLiteral("AppBar { background: #0D1B2A; } "
                                            "QLabel#appBarTitle { color: rgba(255, 255, 255, 0.92); }"));
    } else {
        // An empty palette and style sheet hand the bar back to the inherited theme.
        m_bar->setPalette(QPalette());
        m_bar->setStyleSheet(QString());
    }
}
