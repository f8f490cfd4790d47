#pragma once

#include "providers/loopquiz/LoopSource.h"
#include "providers/study/StudyDeck.h"
#include "providers/study/StudyWords.h"
#include "services/StudyShortcuts.h"

#include <QFuture>
#include <QWidget>

#include <functional>
#include <optional>

class AppBar;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTimer;
class QToolButton;
class QBoxLayout;
class QHBoxLayout;
class QVBoxLayout;
class StudyActionButton;
class StudyDefinitionView;
class TagChip;

// The study tab: one flash card at a time from the current book, six buttons
// and the learner's study keys to step, mark, open and hear the word, a search
// box over the whole store and the switches of order and de-duplication.
class StudyPage : public QWidget
{
    Q_OBJECT
public:
    // All at once, or a light frame first (a spinner where the card goes)
    // whose bar, card and buttons are built in later turns of the event loop,
    // one part a turn, once the frame has been painted: the screen that
    // opens on the tab shows sooner, and no turn holds the learner's keys
    // and paints for long. The list's read starts with the frame either way.
    enum class Build { atOnce, inTurns };

    static constexpr int searchDebounceMs = 250;
    static constexpr int wideLayoutWidth = 600;
    static constexpr int maxCardWidth = 700;
    // From this size of the card's region on (a laptop's window and up) the
    // card grows with it: wider, with a larger headword and definition.
    static constexpr QSize largeLayoutSize{1000, 640};
    static constexpr int maxLargeCardWidth = 880;
    // On a larger window still the card keeps growing with it, up to this
    // width, where its definition still reads as one line length; its
    // headword and definition grow with it.
    static constexpr int maxGrownCardWidth = 1040;
    // The definition's lines keep to this width on the widest card, centred
    // on its box: a line the eye can follow back to its start.
    static constexpr int maxDefinitionLineWidth = 860;
    // The search field and the row of action buttons keep a width the eye
    // can follow on a wide window.
    static constexpr int maxSearchWidth = 640;
    static constexpr int maxActionBarWidth = 880;
    // Below this height of the card's region the card draws tighter (smaller
    // word, less room), so that at the smallest window it shows whole above
    // the buttons instead of running under them.
    static constexpr int compactLayoutHeight = 520;

    explicit StudyPage(QWidget *parent = nullptr);
    explicit StudyPage(Build build, QWidget *parent = nullptr);
    ~StudyPage() override;

    // Whether the bar, the card and the buttons are there (at once when the
    // page was built all at once).
    bool isBuilt() const { return m_built; }

    static QString title();

    // The slot above the card for the study-plan banner or the vocabulary-test
    // nudge; empty until one is placed in it.
    QVBoxLayout *planSlot() const { return m_planSlot; }
    // Called after "记住" and "熟练"; the plan banner reloads itself through it.
    void setPlanReloadHook(std::function<void()> hook) { m_planReload = std::move(hook); }
    // Where Tab stops on the page, in reading order: the bar (book, search,
    // switches), the plan banner, the card, the action bar.
    QList<QWidget *> tabStops() const;

signals:
    // The page built in turns has its last part: its controls take keys
    // from now on.
    void built();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The pages of the body stack, by index.
    enum BodyPage { LoadingPage = 0, EmptyPage = 1, CardPage = 2 };

    // Builds the next part of the page (a part a call); false once the
    // page is whole.
    bool buildNextPart();
    // Asks for the next part in a later turn of the event loop.
    void scheduleNextPart();
    void buildAppBar();
    QWidget *buildEmptyState();
    QWidget *buildCardArea();
    QWidget *buildActionBar();
    // The last part: the plan banner, the study keys and the first look of
    // the bar and the card.
    void finishBuild();

    // Reads the list anew through m_words; the card takes the focus back
    // if the load took it.
    void loadWords();
    // A load of m_words is over: the page shows the list from the top.
    void onWordsLoaded();
    void reloadFromStart();
    void pickUpBookChange();
    void refresh();
    void refreshCard();
    void refreshSwitches();
    void refreshKeyBadges();
    void applyWidth();
    bool isLargeLayout() const;
    // The word, its phonetic line and "点击查看完整释义" in one row or stacked.
    void arrangeHead();
    // How far the card has grown past maxLargeCardWidth towards
    // maxGrownCardWidth: 0 up to a laptop's window, 1 on a large one.
    double cardGrowth() const;
    // Gives the definition the room the card's view has left, so the card shows whole.
    void fitCard();
    // Fits the card once the layout in progress is done.
    void queueFitCard();

    void nextWord();
    void prevWord();
    void markAsRemembered();
    void markAsMastered();
    void addToReview();
    void addToWordBook();
    void speak();
    void showWordDetail();
    void openDetailSheet(const Word &word);
    void runAction(StudyAction action);
    // Runs the study action of a key on its way to `receiver`; false leaves
    // the key to the controls.
    bool takesStudyKey(QObject *receiver, QKeyEvent *event);

    void onSearchChanged(const QString &text);
    void runSearch(const QString &query);
    void clearSearch();
    void toggleSortMode();
    void toggleDedup();
    void openLoopQuiz(LoopSource source);
    void snack(const QString &text, LoopSource source);
    // Takes the confirmation `text` of an action off the screen: that action just failed.
    void takeBackConfirmation(const QString &text);

    // The list, its loads and the deck the page shows.
    StudyWords *m_words = nullptr;
    StudyDeck &m_deck;
    bool m_usAccent = true;
    std::function<void()> m_planReload;

    AppBar *m_bar = nullptr;
    QToolButton *m_bookButton = nullptr;
    QLineEdit *m_searchEdit = nullptr;
    QToolButton *m_clearButton = nullptr;
    QToolButton *m_loopButton = nullptr;
    QToolButton *m_keysButton = nullptr;
    QToolButton *m_dedupButton = nullptr;
    QToolButton *m_sortButton = nullptr;
    QTimer *m_searchDebounce = nullptr;

    QStackedWidget *m_body = nullptr;
    QLabel *m_emptyIcon = nullptr;
    QLabel *m_emptyText = nullptr;
    QPushButton *m_emptyButton = nullptr;

    QWidget *m_cardArea = nullptr;
    QVBoxLayout *m_planSlot = nullptr;
    QWidget *m_cardColumn = nullptr;
    QWidget *m_badgeRow = nullptr;
    QBoxLayout *m_headLine = nullptr;
    QHBoxLayout *m_phoneticRow = nullptr;
    // "点击查看完整释义" stands in the word's row (on a low window) rather than under the definition.
    bool m_detailInHeadLine = false;
    TagChip *m_rememberedBadge = nullptr;
    TagChip *m_masteredBadge = nullptr;
    QWidget *m_card = nullptr;
    QLabel *m_wordLabel = nullptr;
    QLabel *m_phoneticLabel = nullptr;
    TagChip *m_accentChip = nullptr;
    TagChip *m_posChip = nullptr;
    QToolButton *m_speakButton = nullptr;
    QLabel *m_definitionLabel = nullptr;
    StudyDefinitionView *m_definitionView = nullptr;
    QScrollArea *m_cardScroll = nullptr;
    QWidget *m_cardViewport = nullptr;
    bool m_fitQueued = false;
    // The padding around the card for the window's size (applyWidth); above
    // and below it gives way where the view is too low for the card.
    int m_regionPadding = 12;
    QPushButton *m_detailButton = nullptr;
    QLabel *m_positionLabel = nullptr;
    QList<QPair<StudyAction, StudyActionButton *>> m_actionButtons;
    bool m_focusAsked = false;
    bool m_refocusAfterLoad = false;
    QVBoxLayout *m_column = nullptr;
    QVBoxLayout *m_cardAreaColumn = nullptr;
    int m_nextPart = 0;
    bool m_partScheduled = false;
    bool m_built = false;
};
