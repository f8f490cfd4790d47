#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QProgressBar;
class QScrollArea;
class QPushButton;
class QStackedWidget;
class QToolButton;
class RatingButton;
class TagChip;
class WordCard;

// Today's review: the due words of the review queue one at a time with their
// full detail, graded on five buttons or skipped. The queue lives in
// ReviewProvider; the page only shows it and forwards the learner's choice.
class ReviewPage : public QWidget
{
    Q_OBJECT
public:
    explicit ReviewPage(QWidget *parent = nullptr);
    ~ReviewPage() override;

    static QString title();

    // The phonetic shown under the word: US, else UK, else the general one.
    static QString shownPhonetic(const std::optional<QString> &us, const std::optional<QString> &uk,
                                 const QString &general);

protected:
    void changeEvent(QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // The pages of the body stack, by index.
    enum BodyPage { LoadingPage = 0, ReviewingPage = 1, FinishedPage = 2 };

    QWidget *buildLoading();
    QWidget *buildReview();
    QWidget *buildFinished();
    QWidget *buildWordPanel(QWidget *parent);
    QWidget *buildRatingPanel(QWidget *parent);

    void refresh();
    void rate(int quality);
    void skip();
    void speak();
    void applyStyle();
    // A word opens at its top, with the keyboard one Tab from the grades.
    void openWordAtTop();

    // A grade in flight: a second click must not grade the same word again.
    bool m_grading = false;

    QStackedWidget *m_body = nullptr;
    QScrollArea *m_scroll = nullptr;
    // The word on screen, so that a new one starts at the top of the detail.
    std::optional<qint64> m_shownId;
    QString m_shownWord;
    // The learner graded or skipped: whatever word comes (the same one again,
    // when it was the last), it opens at its top.
    bool m_movedOn = false;
    // The grade or "跳过" that had the focus while the queue was read again.
    QPointer<QWidget> m_focusAfterLoad;
    QWidget *m_ratingDock = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QLabel *m_progressText = nullptr;
    QLabel *m_wordLabel = nullptr;
    QToolButton *m_speakButton = nullptr;
    QLabel *m_phoneticLabel = nullptr;
    TagChip *m_posChip = nullptr;
    QLabel *m_definitionLabel = nullptr;
    QWidget *m_cardSlot = nullptr;
    WordCard *m_card = nullptr;
    QList<RatingButton *> m_ratingButtons;
    QPushButton *m_skipButton = nullptr;
    QLabel *m_finishedIcon = nullptr;
};
