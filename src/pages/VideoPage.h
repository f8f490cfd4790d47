#pragma once

#include "pages/video/VideoPlayerCard.h"

#include <QString>
#include <QWidget>

class EmptyListState;
class QLabel;
class QPushButton;
class QStackedWidget;
class VideoCategoryBar;
class VideoFeed;
class VideoProvider;

// The video tab: a full-size vertical feed of the catalogue's videos with
// the category pills over its top, or a spinner while the first load runs,
// or an empty state (saying why and offering "重试" when the load failed).
// The catalogue is first asked for once the tab has been shown. A load that
// fails while videos are held (the feed stays) shows a snack with "重试"
// instead, once per error text, only while the tab is shown: a snack over
// another tab would speak of one the learner is not looking at. Leaving the
// tab takes its snack away; coming back shows it again while the error stands.
// No app bar of its own: the home screen titles it.
class VideoPage : public QWidget
{
    Q_OBJECT
public:
    explicit VideoPage(QWidget *parent = nullptr);
    // Tests shorten the cards' time limits.
    explicit VideoPage(const VideoPlayerCard::Options &cardOptions, QWidget *parent = nullptr);

    static QString title();

    VideoFeed *feed() const { return m_feed; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // The pages of the body stack, by index.
    enum BodyPage { LoadingPage = 0, FeedPage = 1, EmptyPage = 2 };

    void afterFirstFrame();
    void rebuild();
    void onProviderUpdate();
    void placeFeedOverlays();
    void restyle();
    void retry();

    VideoProvider &m_provider;
    QStackedWidget *m_body = nullptr;
    QWidget *m_feedArea = nullptr;
    VideoFeed *m_feed = nullptr;
    VideoCategoryBar *m_categoryBar = nullptr;
    QWidget *m_categoryEmpty = nullptr;
    QLabel *m_categoryEmptyIcon = nullptr;
    EmptyListState *m_empty = nullptr;
    QPushButton *m_retry = nullptr;
    // The error text last shown in a snack; empty when none stands.
    QString m_lastShownError;
    // The text of the snack this page put on screen, while it may be there.
    QString m_snackText;
    bool m_listening = false;
};
