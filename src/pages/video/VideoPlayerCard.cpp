/*
 * Builds one page of the video feed around a VideoPlayer. The constructor makes a load-timeout
 * timer, a spinner timer, a hidden failure view and the text overlay, then starts the load. The
 * player's ready, failed, changed and frameChanged signals drive the card's flags. view() turns
 * those flags into Loading, Failed or Playing, and refreshView() makes the spinner, failure view
 * and overlay match that state. finishAttempt() ends a loading attempt that fails and only acts
 * once, whether the timeout, the player or a setup error ends it first.
 */
#include "pages/video/VideoPlayerCard.h"

#include "services/MediaModule.h"
#include "services/VideoPlayer.h"
#include "services/VideoService.h"
#include "widgets/Labels.h"
#include "widgets/MaterialIcons.h"
#include "widgets/wordcard/FlowLayout.h"

#include <QDebug>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The feed is video on black in either theme, so its chrome is white on dark.
const QColor kWhite(255, 255, 255);
constexpr int kSpinnerSize = 36;
constexpr int kSpinStepMs = 30;
constexpr int kWatchedAfterMs = 1000;

// `alpha` is a fraction from 0 to 1, as QColor::setAlphaF takes it.
QColor white(qreal alpha)
{
    QColor color = kWhite;
    color.setAlphaF(float(alpha));
    return color;
}

QString durationText(double seconds)
{
    // Rounds to whole seconds and never goes below zero; for example 125.4 gives 125, shown as
    // "2:05", and a negative length shows as "0:00".
    const qint64 whole = std::max<qint64>(0, std::llround(seconds));
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

QString levelText(const QString &level)
{
    return level == VideoMeta::defaultLevel ? QStringLiteral("全部级别") : level;
}

QLabel *videoWhiteLabel(const QString &text, int pixelSize, QFont::Weight weight, qreal alpha, QWidget *parent)
{
    QLabel *label = createPlainTextLabel(text, parent);
    setSizedFont(label, pixelSize, weight);
    setLabelColor(label, white(alpha));
    return label;
}

QLabel *chip(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    QFont font = label->font();
    font.setPixelSize(13);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("QLabel { color: white; background: rgba(255, 255, 255, 46);"
                                        " border-radius: 11px; padding: 3px 10px; }"));
    return label;
}

// The dark fade under the overlay's texts, so white text reads on any video.
class OverlayPanel : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // The fade goes from clear at the top to alpha 110 at 35% of the height and 190 at the bottom,
    // so the darkest part sits under the lowest texts.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QLinearGradient fade(0, 0, 0, height());
        fade.setColorAt(0, QColor(0, 0, 0, 0));
        fade.setColorAt(0.35, QColor(0, 0, 0, 110));
        fade.setColorAt(1, QColor(0, 0, 0, 190));
        painter.fillRect(rect(), fade);
    }
};

} // namespace

VideoPlayerCard::VideoPlayerCard(const VideoMeta &video, bool active, std::function<void()> onWatched, QWidget *parent)
    : VideoPlayerCard(video, active, std::move(onWatched), Options{}, parent)
{
}

VideoPlayerCard::VideoPlayerCard(const VideoMeta &video, bool active, std::function<void()> onWatched,
                                 const Options &options, QWidget *parent)
    : QWidget(parent)
    , m_video(video)
    , m_active(active)
    , m_onWatched(std::move(onWatched))
    , m_options(options)
{
    setObjectName(QStringLiteral("videoPlayerCard"));
    // paintEvent fills the whole rect with black on every paint, so Qt need not clear the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);

    m_loadTimer = new QTimer(this);
    m_loadTimer->setObjectName(QStringLiteral("videoLoadTimer"));
    m_loadTimer->setSingleShot(true);
    m_loadTimer->setInterval(m_options.loadTimeoutMs);
    // Shown in seconds: the default 15000 ms reads as "15 s".
    connect(m_loadTimer, &QTimer::timeout, this, [this] {
        finishAttempt(QStringLiteral("the video did not load within %1 s").arg(m_options.loadTimeoutMs / 1000.0));
    });

    m_spinTimer = new QTimer(this);
    m_spinTimer->setInterval(kSpinStepMs);
    connect(m_spinTimer, &QTimer::timeout, this, [this] {
        // 12 degrees every 30 ms makes one full turn of the spinner in 30 steps, that is 900 ms.
        m_spinAngle = (m_spinAngle + 12) % 360;
        update();
    });

    m_failure = new QWidget(this);
    m_failure->setObjectName(QStringLiteral("videoFailure"));
    auto *failureColumn = new QVBoxLayout(m_failure);
    failureColumn->setAlignment(Qt::AlignCenter);
    failureColumn->setSpacing(12);
    auto *failureIcon = new QLabel(m_failure);
    failureIcon->setPixmap(MaterialIcons::pixmap(QStringLiteral("error_outline"), white(0.54), 48));
    failureIcon->setAlignment(Qt::AlignCenter);
    failureColumn->addWidget(failureIcon);
    m_failureText = videoWhiteLabel(QStringLiteral("视频加载失败"), 15, QFont::Normal, 0.7, m_failure);
    m_failureText->setObjectName(QStringLiteral("videoFailureText"));
    m_failureText->setAlignment(Qt::AlignCenter);
    m_failureText->setWordWrap(true);
    failureColumn->addWidget(m_failureText);
    // The failure view stays hidden until refreshView sees the Failed state.
    m_failure->hide();

    // The overlay and failure widgets must exist before refreshView sets their visibility, and
    // initPlayer can call refreshView through finishAttempt.
    buildOverlay();
    refreshView();
    initPlayer();
}

VideoPlayerCard::~VideoPlayerCard()
{
    // The player is destroyed after this body by its unique_ptr. Disconnecting first keeps any
    // signal it sends while shutting down from reaching this half-destroyed card.
    cancelOverlayTimer();
    if (m_player)
        m_player->disconnect(this);
}

VideoPlayerCard::View VideoPlayerCard::view() const
{
    // Until the attempt is finished, neither failure nor success is shown. After that, the card
    // counts as Playing only if no failure came and the player says it is initialized.
    if (!m_attemptFinished)
        return View::Loading;
    return !m_failed && m_player && m_player->isInitialized() ? View::Playing : View::Failed;
}

void VideoPlayerCard::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    // A card that is still loading only records the flag; the ready handler plays it then if it is
    // active.
    if (view() != View::Playing)
        return;
    if (active) {
        play();
    } else {
        m_player->pause();
        cancelOverlayTimer();
        // A card scrolled away stays paused with its overlay up, so it shows the titles when it
        // comes back into view.
        m_overlayShown = true;
        refreshView();
    }
}

void VideoPlayerCard::togglePlayback()
{
    if (view() != View::Playing)
        return;
    m_overlayShown = true;
    // Asks the player itself rather than m_playing, which only follows the player's changed
    // signal.
    if (m_player->isPlaying()) {
        cancelOverlayTimer();
        m_player->pause();
    } else {
        play();
    }
    refreshView();
}

void VideoPlayerCard::initPlayer()
{
    // Without the media module nothing can play: say so at once, not after a spinner.
    if (MediaModule::isUnusable(MediaModule::status())) {
        // This goes straight to the failure view, without creating a player or starting the load
        // timer.
        finishAttempt(MediaModule::missingText());
        return;
    }
    QString why;
    // When there is no playable URL, `why` carries the reason that the failure view and the log
    // get.
    const std::optional<QUrl> url = VideoService::playableUrl(m_video.videoUrl, &why);
    if (!url) {
        finishAttempt(why);
        return;
    }
    m_player = VideoPlayer::create();
    VideoPlayer *player = m_player.get();
    // All handlers are connected before load() is called, so no signal from the load is missed.
    connect(player, &VideoPlayer::ready, this, [this] {
        // A ready that comes after the timeout has already ended the attempt is dropped.
        if (m_attemptFinished)
            return;
        m_attemptFinished = true;
        m_loadTimer->stop();
        refreshView();
        if (m_active)
            play();
    });
    connect(player, &VideoPlayer::failed, this, [this](const QString &message) {
        if (!m_attemptFinished) {
            finishAttempt(message);
            return;
        }
        // Failing after it had loaded (the stream broke off): the same failure view.
        qWarning().noquote() << "Video init error:" << message;
        // The player is kept here. Setting m_failed alone makes view() return Failed.
        m_failed = true;
        showFailureReason(message);
        refreshView();
    });
    connect(player, &VideoPlayer::changed, this, &VideoPlayerCard::onPlayerUpdate);
    connect(player, &VideoPlayer::frameChanged, this, qOverload<>(&QWidget::update));
    // The timer starts before the load, so a player that never signals either way still ends as a
    // failure after loadTimeoutMs.
    m_loadTimer->start();
    player->load(*url);
}

void VideoPlayerCard::play()
{
    if (m_player)
        m_player->play();
    // Each play restarts the countdown, so the overlay hides overlayHideMs after the latest play,
    // not the first.
    startOverlayTimer();
}

void VideoPlayerCard::startOverlayTimer()
{
    cancelOverlayTimer();
    m_overlayTimer = new QTimer(this);
    m_overlayTimer->setObjectName(QStringLiteral("videoOverlayTimer"));
    m_overlayTimer->setSingleShot(true);
    connect(m_overlayTimer, &QTimer::timeout, this, [this] {
        // If playback is paused or has not begun when the time runs out, the overlay stays up. It
        // is shown again by a tap or by deactivation.
        if (!m_playing)
            return;
        m_overlayShown = false;
        refreshView();
    });
    m_overlayTimer->start(m_options.overlayHideMs);
}

void VideoPlayerCard::cancelOverlayTimer()
{
    if (!m_overlayTimer)
        return;
    m_overlayTimer->stop();
    // The pointer is cleared so the next startOverlayTimer makes a fresh timer.
    m_overlayTimer->deleteLater();
    m_overlayTimer = nullptr;
}

void VideoPlayerCard::onPlayerUpdate()
{
    if (!m_player)
        return;
    const bool playing = m_player->isPlaying();
    // The view is only refreshed when the playing state flips, not on every changed signal.
    if (playing != m_playing) {
        m_playing = playing;
        refreshView();
    }
    if (!m_watchedReported && m_player->positionMs() >= kWatchedAfterMs) {
        // The flag is set before the callback runs, so the callback is made once per card even if
        // changed keeps arriving past one second.
        m_watchedReported = true;
        if (m_onWatched)
            m_onWatched();
    }
}

void VideoPlayerCard::finishAttempt(const QString &error)
{
    if (m_attemptFinished)
        return;
    qWarning().noquote() << "Video init error:" << error;
    m_attemptFinished = true;
    m_failed = true;
    showFailureReason(error);
    m_loadTimer->stop();
    // A player that never answered lets go of its stream now.
    if (m_player) {
        m_player->disconnect(this);
        m_player.release()->deleteLater();
    }
    refreshView();
}

void VideoPlayerCard::showFailureReason(const QString &error)
{
    // Only a missing media module is worth more than "视频加载失败": the
    // learner can do something about it, and no other video will play either.
    if (MediaModule::isMissingText(error))
        m_failureText->setText(MediaModule::learnerReason(MediaModule::status()) + QStringLiteral("，无法播放视频"));
}

void VideoPlayerCard::refreshView()
{
    const View shown = view();
    // The spinner timer only runs while loading, so a loaded or failed card does no periodic
    // repaints.
    if (shown == View::Loading)
        m_spinTimer->start();
    else
        m_spinTimer->stop();
    m_failure->setVisible(shown == View::Failed);
    // m_overlayShown starts true, so the overlay appears as soon as the video is ready.
    m_overlay->setVisible(shown == View::Playing && m_overlayShown);
    update();
}

void VideoPlayerCard::buildOverlay()
{
    m_overlay = new OverlayPanel(this);
    m_overlay->setObjectName(QStringLiteral("videoOverlay"));
    auto *column = new QVBoxLayout(m_overlay);
    column->setContentsMargins(20, 48, 20, 24);
    column->setSpacing(6);
    // The stretch pushes the texts to the bottom of the panel, above the fade's darkest part.
    column->addStretch(1);

    // The parts are joined with spaced dots. Category and duration are left out when empty or not
    // positive, for example "Food  ·  <level>  ·  1:35" for 95 seconds.
    QStringList metaParts;
    if (!m_video.categoryCn.isEmpty())
        metaParts.append(m_video.categoryCn);
    metaParts.append(levelText(m_video.level));
    if (m_video.durationSec > 0)
        metaParts.append(durationText(m_video.durationSec));
    QLabel *meta = videoWhiteLabel(metaParts.join(QStringLiteral("  ·  ")), 13, QFont::Medium, 0.8, m_overlay);
    meta->setObjectName(QStringLiteral("videoMeta"));
    column->addWidget(meta);

    QLabel *titleCn = videoWhiteLabel(m_video.titleCn, 20, QFont::Bold, 1.0, m_overlay);
    titleCn->setObjectName(QStringLiteral("videoTitleCn"));
    titleCn->setVisible(!m_video.titleCn.isEmpty());
    column->addWidget(titleCn);
    QLabel *titleEn = videoWhiteLabel(m_video.titleEn, 15, QFont::Normal, 0.85, m_overlay);
    titleEn->setObjectName(QStringLiteral("videoTitleEn"));
    titleEn->setVisible(!m_video.titleEn.isEmpty());
    column->addWidget(titleEn);

    if (!m_video.vocabWords.isEmpty()) {
        auto *words = new QWidget(m_overlay);
        words->setObjectName(QStringLiteral("videoVocab"));
        auto *flow = new FlowLayout(words, 8, 8);
        flow->setContentsMargins(0, 6, 0, 0);
        for (const VocabWord &word : m_video.vocabWords) {
            // A chip shows the English word and, when there is one, its Chinese after two spaces.
            const QString text = word.cn.isEmpty() ? word.en : word.en + QStringLiteral("  ") + word.cn;
            flow->addWidget(chip(text, QStringLiteral("vocabChip"), words));
        }
        column->addWidget(words);
    }
}

void VideoPlayerCard::placeChildren()
{
    m_failure->setGeometry(rect());
    // When the overlay's layout gives no height for the width (-1), its minimum height is used.
    // The result is capped at the card's height and the overlay is pinned to the bottom.
    const int overlayHeight = std::min(
        height(), std::max(m_overlay->heightForWidth(width()), m_overlay->layout()->minimumSize().height()));
    m_overlay->setGeometry(0, height() - overlayHeight, width(), overlayHeight);
}

void VideoPlayerCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeChildren();
}

void VideoPlayerCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Qt::black);
    const View shown = view();
    if (shown == View::Loading) {
        const QRectF ring(width() / 2.0 - kSpinnerSize / 2.0, height() / 2.0 - kSpinnerSize / 2.0, kSpinnerSize,
                          kSpinnerSize);
        QPen pen(kWhite, 3.5);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        // Angles are in sixteenths of a degree. The start moves clockwise as m_spinAngle grows,
        // and the arc always covers 270 degrees.
        painter.drawArc(ring, -m_spinAngle * 16, 270 * 16);
        return;
    }
    if (shown != View::Playing)
        return;
    // In the Failed view only black is painted here; the failure child widget draws over it.
    const QImage frame = m_player->currentFrame();
    if (!frame.isNull()) {
        QSizeF fitted = frame.size();
        // Scaled to fit and centred: a 1920×1080 frame in a 400×800 card becomes 400×225 at y
        // 287.5.
        fitted.scale(size(), Qt::KeepAspectRatio);
        const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, frame);
    }
    // While paused or buffering, a play icon is drawn in the centre on top of the frame.
    if (!m_playing) {
        constexpr int kPlaySize = 72;
        MaterialIcons::paint(
            painter, QRectF(width() / 2.0 - kPlaySize / 2.0, height() / 2.0 - kPlaySize / 2.0, kPlaySize, kPlaySize),
            QStringLiteral("play_arrow"), white(0.75));
    }
}
