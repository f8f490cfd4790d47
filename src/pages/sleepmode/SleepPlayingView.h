#pragma once

#include <QWidget>

class QGraphicsOpacityEffect;
class QLabel;
class QProgressBar;
class QSequentialAnimationGroup;
class SleepControlButton;
class SleepPlayback;

// The dark view shown while the bedtime mode reads: the pulsing title, the
// item being read, pause or resume and stop, the countdown and the counts.
class SleepPlayingView : public QWidget
{
    Q_OBJECT
public:
    explicit SleepPlayingView(SleepPlayback &playback, QWidget *parent = nullptr);

    void refresh();
    // The opacity of the title block now (0.6 to 1.0).
    double titleOpacity() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SleepPlayback &m_playback;
    QGraphicsOpacityEffect *m_pulseEffect = nullptr;
    QSequentialAnimationGroup *m_pulse = nullptr;
    QLabel *m_titleText = nullptr;
    QLabel *m_subtitle = nullptr;
    QWidget *m_failure = nullptr;
    QLabel *m_failureText = nullptr;
    QLabel *m_failureHint = nullptr;
    QWidget *m_card = nullptr;
    QLabel *m_english = nullptr;
    QLabel *m_definition = nullptr;
    QLabel *m_context = nullptr;
    QLabel *m_meaning = nullptr;
    QWidget *m_meaningBox = nullptr;
    QLabel *m_culture = nullptr;
    SleepControlButton *m_pauseResume = nullptr;
    SleepControlButton *m_stop = nullptr;
    QWidget *m_timeBar = nullptr;
    QLabel *m_time = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_stats = nullptr;
};
