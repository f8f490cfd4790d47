#pragma once

#include "pages/sleepmode/SleepSetupView.h"
#include "providers/sleepmode/SleepLibrary.h"

#include <QRandomGenerator>
#include <QWidget>

#include <optional>

class AppBar;
class QStackedWidget;
class SleepPlayback;
class SleepPlayingView;
class SlangSource;
class StepScheduler;

// "睡眠模式": reads words or TV-show slang aloud, each followed by its Chinese
// meaning, for a chosen time or until stopped. One page with two views, the
// setup and the dark playing view. Nothing is stored; every opening starts
// from the defaults.
class SleepModePage : public QWidget
{
    Q_OBJECT
public:
    // Tests hand in the timing source, the slang source, the word lists and
    // the seed of the shuffles; empty fields take the application's own.
    struct Options
    {
        StepScheduler *scheduler = nullptr;
        SlangSource *slang = nullptr;
        std::optional<SleepLibrary::WordSource> words;
        std::optional<quint32> seed;
    };

    explicit SleepModePage(QWidget *parent = nullptr);
    explicit SleepModePage(const Options &options, QWidget *parent = nullptr);
    ~SleepModePage() override;

    static QString title();

    SleepLibrary &library() { return *m_library; }
    SleepPlayback &playback() { return *m_playback; }
    const SleepSetupState &setupState() const { return m_state; }
    bool isPlaying() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void startSleepMode();
    void chooseMode(SleepModeType mode);
    void showView();
    void redraw();

    SleepSetupState m_state;
    QRandomGenerator m_random;
    SleepLibrary *m_library = nullptr;
    SleepPlayback *m_playback = nullptr;
    AppBar *m_bar = nullptr;
    QStackedWidget *m_views = nullptr;
    SleepSetupView *m_setup = nullptr;
    SleepPlayingView *m_playing = nullptr;
    bool m_loadsStarted = false;
    bool m_darkShown = false;
};
