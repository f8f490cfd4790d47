/*
 * Shows a list of videos as full-size pages stacked vertically, turned by the wheel, the arrow and
 * page keys, or a vertical drag. Only the current video and its two neighbours have a card, kept
 * in m_cards by id; syncCards makes and deletes cards when the index or the list changes.
 * layoutCards places each card at its page distance times the height, shifted by m_offset. A turn
 * first moves the offset so nothing jumps on screen, then the slide eases the offset back to zero.
 */
#include "pages/video/VideoFeed.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>

namespace {
// Length of the slide back to rest, in milliseconds.
constexpr int kSlideMs = 220;
// Movement below this is a tap, not a drag.
constexpr int kTapSlop = 8;
// Share of the height a drag must cover to turn the page.
constexpr qreal kTurnShare = 0.18;
// One notch of a mouse wheel.
constexpr int kWheelNotch = 120;
} // namespace

VideoFeed::VideoFeed(const VideoPlayerCard::Options &cardOptions, QWidget *parent)
    : QWidget(parent)
    , m_cardOptions(cardOptions)
{
    setObjectName(QStringLiteral("videoFeed"));
    // StrongFocus lets the arrow, page and space keys reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_slide = new QVariantAnimation(this);
    m_slide->setDuration(kSlideMs);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_offset = value.toReal();
        layoutCards();
    });
}

void VideoFeed::setVideos(const QList<VideoMeta> &videos)
{
    m_videos = videos;
    // For example, a current index of 5 with a new list of three videos gives 2 and emits
    // currentIndexChanged; an empty list gives 0.
    const int clamped = m_videos.isEmpty() ? 0 : std::clamp(m_current, 0, int(m_videos.size()) - 1);
    const bool moved = clamped != m_current;
    m_current = clamped;
    m_slide->stop();
    m_offset = 0;
    syncCards();
    if (moved)
        emit currentIndexChanged(m_current);
}

void VideoFeed::setCurrentIndex(int index)
{
    if (m_videos.isEmpty())
        return;
    const int target = std::clamp(index, 0, int(m_videos.size()) - 1);
    // Same page, as after a short drag: the leftover offset only slides back to zero.
    if (target == m_current) {
        slideFrom(m_offset);
        return;
    }
    // Keep what is on screen where it is, then slide the new page in.
    const qreal from = m_offset + qreal(target - m_current) * height();
    m_current = target;
    m_offset = from;
    syncCards();
    slideFrom(from);
    emit currentIndexChanged(m_current);
}

VideoPlayerCard *VideoFeed::currentCard() const
{
    if (m_current < 0 || m_current >= m_videos.size())
        return nullptr;
    return m_cards.value(m_videos.at(m_current).id);
}

void VideoFeed::turnBy(int step)
{
    setCurrentIndex(m_current + step);
}

void VideoFeed::syncCards()
{
    QSet<QString> wanted;
    for (int i = m_current - 1; i <= m_current + 1; ++i) {
        if (i >= 0 && i < m_videos.size())
            wanted.insert(m_videos.at(i).id);
    }
    // Cards leaving the window are deleted before the missing ones are made, so there are never
    // more than three.
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (!wanted.contains(it.key())) {
            delete it.value();
            it = m_cards.erase(it);
        } else {
            ++it;
        }
    }
    for (int i = m_current - 1; i <= m_current + 1; ++i) {
        if (i < 0 || i >= m_videos.size())
            continue;
        const VideoMeta &video = m_videos.at(i);
        const bool active = i == m_current;
        if (VideoPlayerCard *card = m_cards.value(video.id)) {
            card->setActive(active);
            continue;
        }
        const QString id = video.id;
        // The callback copies the id instead of referring into m_videos, which setVideos may
        // replace.
        auto *card = new VideoPlayerCard(
            video, active, [this, id] { emit watched(id); }, m_cardOptions, this);
        // The feed takes every press, so a drag can start anywhere; a tap is
        // handed to the current card.
        card->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_cards.insert(id, card);
        card->show();
    }
    layoutCards();
}

void VideoFeed::layoutCards()
{
    for (int i = m_current - 1; i <= m_current + 1; ++i) {
        if (i < 0 || i >= m_videos.size())
            continue;
        if (VideoPlayerCard *card = m_cards.value(m_videos.at(i).id)) {
            // For example, a height of 800 and an offset of -100 put the previous card at -900,
            // the current one at -100 and the next one at 700.
            const int top = int(std::lround(qreal(i - m_current) * height() + m_offset));
            card->setGeometry(0, top, width(), height());
        }
    }
}

void VideoFeed::slideFrom(qreal offset)
{
    m_slide->stop();
    if (qFuzzyIsNull(offset)) {
        m_offset = 0;
        layoutCards();
        return;
    }
    m_slide->setStartValue(offset);
    m_slide->setEndValue(0.0);
    m_slide->start();
}

void VideoFeed::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutCards();
}

void VideoFeed::wheelEvent(QWheelEvent *event)
{
    event->accept();
    // One turn per notch; a touchpad's small steps add up to one.
    m_wheelDelta += event->angleDelta().y();
    // Wheel input during a slide is dropped instead of saved, so a fast spin can't queue several
    // turns.
    if (m_slide->state() == QAbstractAnimation::Running) {
        m_wheelDelta = 0;
        return;
    }
    // For example, a touchpad sending -40 three times adds up to -120 and turns forward once; a
    // positive sum turns back.
    if (std::abs(m_wheelDelta) < kWheelNotch)
        return;
    const int step = m_wheelDelta < 0 ? 1 : -1;
    m_wheelDelta = 0;
    turnBy(step);
}

void VideoFeed::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_PageDown:
        turnBy(1);
        return;
    case Qt::Key_Up:
    case Qt::Key_PageUp:
        turnBy(-1);
        return;
    case Qt::Key_Space:
        if (VideoPlayerCard *card = currentCard())
            card->togglePlayback();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void VideoFeed::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    m_slide->stop();
    m_pressed = true;
    m_dragging = false;
    // The press point is stored as if the page were at rest, so a press that stops a slide midway
    // continues the drag from where the page stands.
    m_pressPos = event->position() - QPointF(0, m_offset);
}

void VideoFeed::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    const qreal dy = event->position().y() - m_pressPos.y();
    if (!m_dragging && std::abs(dy) < kTapSlop)
        return;
    m_dragging = true;
    // Past the first or the last page the drag only gives a little.
    const bool pastEnd = (dy > 0 && m_current == 0) || (dy < 0 && m_current == m_videos.size() - 1);
    m_offset = pastEnd ? dy / 4 : dy;
    layoutCards();
}

void VideoFeed::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed || event->button() != Qt::LeftButton)
        return;
    m_pressed = false;
    // A release that never passed the slop is a tap; it toggles the current card's playback, since
    // the cards take no mouse events themselves.
    if (!m_dragging) {
        if (VideoPlayerCard *card = currentCard())
            card->togglePlayback();
        return;
    }
    m_dragging = false;
    // With a height of 800, the drag must pass 144 pixels to turn the page; a shorter drag, or one
    // past the first or last page, slides back.
    if (m_offset < -height() * kTurnShare && m_current < m_videos.size() - 1)
        turnBy(1);
    else if (m_offset > height() * kTurnShare && m_current > 0)
        turnBy(-1);
    else
        slideFrom(m_offset);
}

void VideoFeed::paintEvent(QPaintEvent *)
{
    // WA_OpaquePaintEvent obliges the feed to paint its whole area; black shows between the cards
    // during a drag and when there are no cards.
    QPainter(this).fillRect(rect(), Qt::black);
}
