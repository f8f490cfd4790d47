#pragma once

#include "models/Video.h"
#include "pages/video/VideoPlayerCard.h"

#include <QHash>
#include <QList>
#include <QWidget>

class QVariantAnimation;

// The vertical pager of the video tab: one card per full page, turned by the
// mouse wheel, by dragging, and by the Up/Down (and Page Up/Down) keys. Only
// the current page and its two neighbours have cards, so players exist only
// for what may come into view; cards are kept by video id across updates.
class VideoFeed : public QWidget
{
    Q_OBJECT
public:
    explicit VideoFeed(const VideoPlayerCard::Options &cardOptions, QWidget *parent = nullptr);

    // Keeps the current index, clamped into the new list.
    void setVideos(const QList<VideoMeta> &videos);
    int count() const { return int(m_videos.size()); }
    int currentIndex() const { return m_current; }
    // Turns to `index` (clamped), sliding the pages.
    void setCurrentIndex(int index);
    VideoPlayerCard *currentCard() const;
    // The card of a video while it is built; nullptr otherwise.
    VideoPlayerCard *cardFor(const QString &videoId) const { return m_cards.value(videoId); }

signals:
    void currentIndexChanged(int index);
    void watched(const QString &videoId);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void turnBy(int step);
    void syncCards();
    void layoutCards();
    void slideFrom(qreal offset);

    VideoPlayerCard::Options m_cardOptions;
    QList<VideoMeta> m_videos;
    QHash<QString, VideoPlayerCard *> m_cards;
    int m_current = 0;
    // Vertical shift of every page while dragging or sliding.
    qreal m_offset = 0;
    QVariantAnimation *m_slide = nullptr;
    bool m_pressed = false;
    bool m_dragging = false;
    QPointF m_pressPos;
    int m_wheelDelta = 0;
};
