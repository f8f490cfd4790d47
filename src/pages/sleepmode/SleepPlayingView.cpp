/*
 * Shows bedtime playback on a dark gradient and reflects the state of the SleepPlayback it holds
 * by reference. The constructor builds, inside a transparent scroll area, a title block that
 * pulses in opacity, a hidden speech-failure box, the card for the item being read, the
 * pause-or-resume and stop controls, a countdown with a progress bar and a stats line. The view
 * does not update itself: refresh() reads the current item, the halted, paused and endless flags,
 * the time and the progress from the playback and sets every part from them, so it has to be
 * called after each playback change. Control clicks call the playback directly and change nothing
 * on screen until the next refresh().
 */
#include "pages/sleepmode/SleepPlayingView.h"

#include "pages/sleepmode/SleepParts.h"
#include "providers/sleepmode/SleepPlayback.h"
#include "providers/sleepmode/SleepText.h"
#include "theme/AppTheme.h"
#include "widgets/Labels.h"
#include "widgets/LessonKit.h"

#include <QEasingCurve>
#include <QFontDatabase>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QSequentialAnimationGroup>
#include <QVBoxLayout>

namespace {

// The night gradient runs from this colour at the top and bottom to kNightMiddle at half height;
// see paintEvent.
constexpr QRgb kPlayingNight = 0xFF0D1B2A;
constexpr QRgb kNightMiddle = 0xFF1B2838;
// Length of each half of the title pulse, so one full fade up and back down takes 6000 ms.
constexpr int kPulseMs = 3000;
const QColor kMoon = QColor::fromRgb(0x90CAF9);
// kPause tints the control while reading runs, kResume tints it for both continue and retry, and
// kStop tints the stop control and, made faint, the failure box.
const QColor kPause = QColor::fromRgb(0xFFAB40);
const QColor kResume = QColor::fromRgb(0x69F0AE);
const QColor kStop = QColor::fromRgb(0xFF5252);

// White text at `alpha` opacity set through a style sheet, centred and plain so item texts are
// never read as rich text; alpha 0.55, for example, gives rgba(255, 255, 255, 0.55).
QLabel *lightLabel(const QString &text, int pixelSize, QFont::Weight weight, double alpha, QWidget *parent)
{
    QLabel *label = createSizedLabel(text, pixelSize, weight, parent, true);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, %1); background: transparent;").arg(alpha));
    return label;
}

// A rounded, faintly tinted box over the night background; no border when `border` is invalid.
TintBox *sleepTintBox(QWidget *parent, const QColor &fill, const QColor &border, int radius)
{
    auto *box = new TintBox(parent);
    box->setFill(fill);
    if (border.isValid())
        box->setBorder(border);
    box->setRadius(radius);
    return box;
}

} // namespace

SleepPlayingView::SleepPlayingView(SleepPlayback &playback, QWidget *parent)
    : QWidget(parent)
    , m_playback(playback)
{
    setObjectName(QStringLiteral("sleepPlayingView"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area and its viewport paint nothing, so the gradient painted by this widget shows
    // behind all the content.
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);
    auto *content = new QWidget(scroll);
    scroll->setWidget(content);
    // setWidget turns the fill on; the gradient below has to show through.
    // (A translucent attribute instead would mark the content opaque without
    // painting it, so the setup view shown before stayed on screen.)
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 32, 24, 32);
    column->setSpacing(28);

    auto *title = new QWidget(content);
    title->setObjectName(QStringLiteral("sleepTitleBlock"));
    auto *titleColumn = new QVBoxLayout(title);
    titleColumn->setSpacing(8);
    auto *moon = new IconGlyph(QStringLiteral("bedtime"), SchemeColors::fixed(kMoon), 56, title);
    titleColumn->addWidget(moon, 0, Qt::AlignHCenter);
    m_titleText = lightLabel(QStringLiteral("睡眠模式运行中"), 22, QFont::DemiBold, 0.92, title);
    m_titleText->setObjectName(QStringLiteral("sleepTitle"));
    titleColumn->addWidget(m_titleText);
    m_subtitle = lightLabel(QStringLiteral("放下手机，安心入睡"), 14, QFont::Normal, 0.55, title);
    m_subtitle->setObjectName(QStringLiteral("sleepSubtitle"));
    titleColumn->addWidget(m_subtitle);
    column->addWidget(title);

    // Shown in place of the calm lines when speech has failed: why, and what
    // the learner can do about it.
    // The stop control's red, faint.
    QColor failureFill = kStop;
    failureFill.setAlpha(40);
    QColor failureBorder = kStop;
    failureBorder.setAlpha(110);
    m_failure = sleepTintBox(content, failureFill, failureBorder, 16);
    m_failure->setObjectName(QStringLiteral("sleepSpeechFailure"));
    auto *failure = new QVBoxLayout(m_failure);
    failure->setContentsMargins(18, 14, 18, 14);
    failure->setSpacing(6);
    // Both failure labels get their texts in refresh() from the playback's speech error; the hint
    // starts with the advice for an empty error.
    m_failureText = lightLabel(QString(), 16, QFont::DemiBold, 0.95, m_failure);
    m_failureText->setObjectName(QStringLiteral("sleepSpeechError"));
    failure->addWidget(m_failureText);
    m_failureHint = lightLabel(SleepText::speechAdvice(QString()), 13, QFont::Normal, 0.7, m_failure);
    m_failureHint->setObjectName(QStringLiteral("sleepSpeechAdvice"));
    failure->addWidget(m_failureHint);
    m_failure->hide();
    column->addWidget(m_failure);
    // One opacity effect fades the whole title block, icon included, and titleOpacity() reads it
    // back.
    m_pulseEffect = new QGraphicsOpacityEffect(title);
    m_pulseEffect->setOpacity(0.6);
    title->setGraphicsEffect(m_pulseEffect);
    m_pulse = new QSequentialAnimationGroup(this);
    // Two steps, 0.6 to 1.0 and then back, each kPulseMs long with a sine ease, so the opacity
    // turns smoothly at both ends; a loop count of -1 repeats the pair until it is stopped.
    for (const auto &[from, to] : {std::pair{0.6, 1.0}, std::pair{1.0, 0.6}}) {
        auto *step = new QPropertyAnimation(m_pulseEffect, "opacity", m_pulse);
        step->setDuration(kPulseMs);
        step->setStartValue(from);
        step->setEndValue(to);
        step->setEasingCurve(QEasingCurve::InOutSine);
        m_pulse->addAnimation(step);
    }
    m_pulse->setLoopCount(-1);
    m_pulse->start();

    // The card stays hidden until refresh() finds a current item.
    m_card = sleepTintBox(content, QColor(255, 255, 255, 18), QColor(255, 255, 255, 28), 20);
    m_card->setObjectName(QStringLiteral("sleepItemCard"));
    auto *card = new QVBoxLayout(m_card);
    card->setContentsMargins(24, 24, 24, 24);
    card->setSpacing(12);
    m_english = lightLabel(QString(), 32, QFont::Bold, 0.96, m_card);
    m_english->setObjectName(QStringLiteral("sleepItemText"));
    card->addWidget(m_english);
    m_definition = lightLabel(QString(), 17, QFont::Normal, 0.7, m_card);
    m_definition->setObjectName(QStringLiteral("sleepItemDefinition"));
    card->addWidget(m_definition);
    // Context and culture lines are not wrapped by their labels; refresh() clamps their text to at
    // most 4 and 3 lines at the card's inner width instead.
    m_context = lightLabel(QString(), 14, QFont::Normal, 0.6, m_card);
    m_context->setObjectName(QStringLiteral("sleepItemContext"));
    m_context->setWordWrap(false);
    card->addWidget(m_context);
    // A blue box for the meaning, shown only for slang items in place of the plain definition
    // line; it has no border because QColor() is invalid.
    m_meaningBox = sleepTintBox(m_card, QColor(0x42, 0xA5, 0xF5, 46), QColor(), 12);
    auto *meaning = new QVBoxLayout(m_meaningBox);
    meaning->setContentsMargins(14, 10, 14, 10);
    m_meaning = lightLabel(QString(), 17, QFont::Medium, 0.9, m_meaningBox);
    m_meaning->setObjectName(QStringLiteral("sleepItemMeaning"));
    meaning->addWidget(m_meaning);
    card->addWidget(m_meaningBox);
    m_culture = lightLabel(QString(), 13, QFont::Normal, 0.5, m_card);
    m_culture->setObjectName(QStringLiteral("sleepItemCulture"));
    m_culture->setWordWrap(false);
    card->addWidget(m_culture);
    column->addWidget(m_card);

    auto *controls = new QHBoxLayout;
    controls->setSpacing(40);
    // Stretches on both sides centre the two controls, which stand 40 px apart.
    controls->addStretch(1);
    m_pauseResume = new SleepControlButton(QStringLiteral("pause"), QStringLiteral("暂停"), kPause, content);
    m_pauseResume->setObjectName(QStringLiteral("pauseResumeButton"));
    m_stop = new SleepControlButton(QStringLiteral("stop"), QStringLiteral("停止"), kStop, content);
    m_stop->setObjectName(QStringLiteral("stopButton"));
    controls->addWidget(m_pauseResume);
    controls->addWidget(m_stop);
    controls->addStretch(1);
    column->addLayout(controls);
    connect(m_pauseResume, &QAbstractButton::clicked, this, [this] {
        // One button serves three cases, checked in this order: a halted reading is retried, a
        // paused one resumes, and anything else pauses; refresh() relabels the button to match.
        if (m_playback.isHalted())
            m_playback.retryReading();
        else if (m_playback.isPaused())
            m_playback.resumeSleepMode();
        else
            m_playback.pauseSleepMode();
    });
    connect(m_stop, &QAbstractButton::clicked, this, [this] { m_playback.stopSleepMode(); });

    m_timeBar = new QWidget(content);
    auto *timeColumn = new QVBoxLayout(m_timeBar);
    timeColumn->setContentsMargins(24, 0, 24, 0);
    timeColumn->setSpacing(10);
    m_time = lightLabel(QString(), 40, QFont::Light, 0.92, m_timeBar);
    m_time->setObjectName(QStringLiteral("sleepRemaining"));
    // The system fixed-width font keeps the countdown's digits from shifting sideways as they
    // change.
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(40);
    mono.setWeight(QFont::Light);
    m_time->setFont(mono);
    timeColumn->addWidget(m_time);
    m_progress = new QProgressBar(m_timeBar);
    m_progress->setObjectName(QStringLiteral("sleepProgress"));
    // A range of 0 to 1000 gives the bar per-mille steps; refresh() scales the playback's progress
    // fraction to it.
    m_progress->setRange(0, 1000);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(4);
    m_progress->setStyleSheet(QStringLiteral("QProgressBar { background: rgba(255, 255, 255, 30); border: none; "
                                             "border-radius: 2px; } QProgressBar::chunk { background: #6366F1; "
                                             "border-radius: 2px; }"));
    timeColumn->addWidget(m_progress);
    column->addWidget(m_timeBar);

    m_stats = lightLabel(QString(), 13, QFont::Normal, 0.5, content);
    m_stats->setObjectName(QStringLiteral("sleepStats"));
    column->addWidget(m_stats);
    column->addStretch(1);
}

double SleepPlayingView::titleOpacity() const
{
    return m_pulseEffect->opacity();
}

void SleepPlayingView::refresh()
{
    // With no current item the card is hidden, and its labels keep their previous texts.
    const std::optional<SleepItem> item = m_playback.currentItem();
    m_card->setVisible(item.has_value());
    if (item) {
        // The clamping width is the card's width less its 24 px left and right margins, never
        // below 200: a 400 px card gives 352, a 150 px card gives 200.
        const int width = std::max(200, m_card->width() - 48);
        m_english->setText(item->english);
        m_definition->setText(item->chinese);
        // Word items show the Chinese text as a plain definition line; slang items show it in the
        // meaning box instead, with context and culture notes only when they are present.
        m_definition->setVisible(!item->isSlang && !item->chinese.isEmpty());
        m_context->setText(clampToLines(m_context->font(), item->context, 4, width));
        m_context->setVisible(item->isSlang && !item->context.isEmpty());
        m_meaning->setText(item->chinese);
        m_meaningBox->setVisible(item->isSlang);
        m_culture->setText(clampToLines(m_culture->font(), item->cultureNote, 3, width));
        m_culture->setVisible(item->isSlang && !item->cultureNote.isEmpty());
    }
    const bool halted = m_playback.isHalted();
    m_titleText->setText(halted ? QStringLiteral("朗读已停止") : QStringLiteral("睡眠模式运行中"));
    m_subtitle->setVisible(!halted);
    m_failure->setVisible(halted);
    // While reading goes on, the failure text is emptied and the hint falls back to the advice for
    // an empty error, as at construction.
    m_failureText->setText(halted ? SleepText::speechUnavailable(m_playback.speechError()) : QString());
    m_failureHint->setText(SleepText::speechAdvice(halted ? m_playback.speechError() : QString()));
    // A still title says nothing is going on; the pulse resumes with reading.
    if (halted && m_pulse->state() == QAbstractAnimation::Running) {
        m_pulse->stop();
        // Opacity is pinned at full so the halted title does not freeze mid-fade; a later start()
        // runs the pulse again from its first step.
        m_pulseEffect->setOpacity(1.0);
    } else if (!halted && m_pulse->state() != QAbstractAnimation::Running) {
        m_pulse->start();
    }
    if (halted)
        m_pauseResume->set(QStringLiteral("refresh"), QStringLiteral("重试"), kResume);
    else if (m_playback.isPaused())
        m_pauseResume->set(QStringLiteral("play_arrow"), QStringLiteral("继续"), kResume);
    else
        m_pauseResume->set(QStringLiteral("pause"), QStringLiteral("暂停"), kPause);
    // In endless mode there is no end to count down to, so the countdown and the bar are hidden.
    m_timeBar->setVisible(!m_playback.isEndless());
    m_time->setText(SleepText::formatTime(m_playback.remainingSeconds()));
    // The fraction is scaled to the bar's 0 to 1000 range and truncated: 0.4567 becomes 456.
    m_progress->setValue(int(m_playback.progress() * 1000));
    m_stats->setText(m_playback.statsLine());
}

void SleepPlayingView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A vertical gradient over the whole widget, dark at the top and bottom and lighter in the
    // middle, laid out for the current height on every paint.
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, QColor::fromRgba(kPlayingNight));
    gradient.setColorAt(0.5, QColor::fromRgba(kNightMiddle));
    gradient.setColorAt(1, QColor::fromRgba(kPlayingNight));
    painter.fillRect(rect(), gradient);
}
