/*
 * Runs a loop-quiz pass over the words of a LoopSource. LoopQuizSession owns the pass, its clock
 * and its cards. It emits changed() for every redraw and passEnded() at the end of a pass, while
 * the page only draws the pass and forwards input. refresh() picks one of four body pages:
 * loading, empty, quiz or stalled. Clicks and key presses reach reveal(), speak() and rate(); keys
 * arrive through an event filter on the quiz area and are mapped by LoopQuizKeys. When a pass
 * ends, a summary dialog either loads a new pass or closes the page through the Navigator.
 */
#include "pages/LoopQuizPage.h"

#include "core/Clock.h"
#include "pages/loopquiz/LoopRatingButton.h"
#include "pages/loopquiz/LoopSourceSheet.h"
#include "providers/ProviderRegistry.h"
#include "providers/ReviewProvider.h"
#include "providers/WordProvider.h"
#include "providers/loopquiz/LoopQuizKeys.h"
#include "providers/loopquiz/LoopQuizSession.h"
#include "services/MediaNotices.h"
#include "services/TtsService.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "utils/FutureWatch.h"
#include "utils/StepScheduler.h"
#include "widgets/AppBar.h"
#include "widgets/BottomSheet.h"
#include "widgets/Card.h"
#include "widgets/DialogCover.h"
#include "widgets/Dialogs.h"
#include "widgets/Labels.h"
#include "widgets/LoadingPane.h"
#include "widgets/MaterialIcons.h"
#include "widgets/Navigator.h"
#include "widgets/TagChip.h"
#include "widgets/ToggleSwitch.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The widest the quiz column grows; any extra window width goes to the outer margins.
constexpr int kMaxColumnWidth = 640;
// Below this height of the page's body the card draws tighter, so that the
// word and its answer fit the card's view without scrolling.
constexpr int kCompactBodyHeight = 560;

// Starts empty. Callers set the text, or refresh() and refreshCard() fill it later.
QLabel *quizLabel(QWidget *parent, const QString &objectName, int pixelSize, bool bold = false)
{
    QLabel *text = createSizedLabel(QString(), pixelSize, bold ? QFont::Bold : QFont::Normal, parent);
    text->setObjectName(objectName);
    return text;
}

// The first phonetic that is present decides; an empty one hides the line.
QString phoneticLine(const Word &word)
{
    // US comes before UK, then the plain phonetic. A word with only a UK phonetic shows that one.
    // If all are missing, the empty plain value hides the label in refreshCard().
    if (word.usPhonetic)
        return *word.usPhonetic;
    if (word.ukPhonetic)
        return *word.ukPhonetic;
    return word.phonetic;
}

} // namespace

// Uses the process-wide random generator and the standard step scheduler. The longer constructors
// let both be supplied.
LoopQuizPage::LoopQuizPage(LoopSource source, QWidget *parent)
    : LoopQuizPage(source, *QRandomGenerator::global(), parent)
{
}

LoopQuizPage::LoopQuizPage(LoopSource source, QRandomGenerator &random, QWidget *parent)
    : LoopQuizPage(source, random, StepScheduler::standard(), parent)
{
}

LoopQuizPage::LoopQuizPage(LoopSource source, QRandomGenerator &random, StepScheduler &scheduler, QWidget *parent)
    : QWidget(parent)
{
    ProviderRegistry &registry = ProviderRegistry::instance();
    // The session is a child of the page and is deleted with it.
    m_quiz = new LoopQuizSession(source, registry.wordProvider(), registry.reviewProvider(), random, scheduler, this);
    // The time a dialog of the page is open ("结束这一轮？") is not time spent on the pass.
    new DialogHold(
        this, [this] { m_quiz->holdClock(); }, [this] { m_quiz->releaseClock(); });
    // Every change of the session redraws the whole page through refresh().
    connect(m_quiz, &LoopQuizSession::changed, this, &LoopQuizPage::refresh);
    // Shown from the event loop, not from inside the click or key handler.
    connect(m_quiz, &LoopQuizSession::passEnded, this, &LoopQuizPage::showSummary, Qt::QueuedConnection);

    setObjectName(QStringLiteral("loopQuizPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_bar = new AppBar(QString(), this);
    // refresh() turns this button off while the session is loading.
    m_pickButton = m_bar->addAction(QStringLiteral("tune"), QStringLiteral("换一组词"));
    m_pickButton->setObjectName(QStringLiteral("pickSourceButton"));
    connect(m_pickButton, &QToolButton::clicked, this, &LoopQuizPage::pickSource);
    m_endButton = m_bar->addAction(QStringLiteral("stop"), QStringLiteral("结束"));
    m_endButton->setObjectName(QStringLiteral("endButton"));
    connect(m_endButton, &QToolButton::clicked, this, &LoopQuizPage::confirmExit);
    column->addWidget(m_bar);

    m_body = new QStackedWidget(this);
    m_body->setObjectName(QStringLiteral("loopQuizBody"));
    // The order of addWidget must match the body indices used in refresh(): loading, empty, quiz,
    // stalled.
    m_body->addWidget(createLoadingPane(m_body));
    m_body->addWidget(buildEmptyState());
    m_body->addWidget(buildQuizArea());
    m_body->addWidget(buildStalledState());
    column->addWidget(m_body, 1);

    refreshColors();
    // Loading starts last, so any changed() it emits finds every widget already built.
    m_quiz->load();
}

QString LoopQuizPage::title()
{
    return QStringLiteral("循环背词");
}

LoopSource LoopQuizPage::source() const
{
    return m_quiz->source();
}

const LoopPass &LoopQuizPage::pass() const
{
    return m_quiz->pass();
}

// ----- building -----

QWidget *LoopQuizPage::buildEmptyState()
{
    auto *empty = new QWidget(m_body);
    empty->setObjectName(QStringLiteral("emptyState"));
    auto *column = new QVBoxLayout(empty);
    column->setContentsMargins(32, 24, 32, 24);
    column->setSpacing(12);
    column->addStretch(1);
    m_emptyIcon = new QLabel(empty);
    m_emptyIcon->setAlignment(Qt::AlignCenter);
    column->addWidget(m_emptyIcon);
    m_emptyText = quizLabel(empty, QStringLiteral("emptyText"), 17, true);
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_emptyText->setWordWrap(true);
    column->addWidget(m_emptyText);
    m_emptyHint = quizLabel(empty, QStringLiteral("emptyHint"), 14);
    m_emptyHint->setAlignment(Qt::AlignCenter);
    m_emptyHint->setWordWrap(true);
    m_emptyHint->setText(QStringLiteral("学习时用「生词本 / 复习 / 记住 / 熟练」把词加进来，就能在这里循环背。"));
    column->addWidget(m_emptyHint);
    m_emptyButton = new QPushButton(QStringLiteral("换一组词"), empty);
    m_emptyButton->setObjectName(QStringLiteral("emptyPickSourceButton"));
    m_emptyButton->setProperty("variant", QStringLiteral("outlined"));
    m_emptyButton->setCursor(Qt::PointingHandCursor);
    connect(m_emptyButton, &QPushButton::clicked, this, &LoopQuizPage::pickSource);
    column->addSpacing(4);
    column->addWidget(m_emptyButton, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return empty;
}

QWidget *LoopQuizPage::buildStalledState()
{
    auto *stalled = new QWidget(m_body);
    stalled->setObjectName(QStringLiteral("stalledState"));
    auto *column = new QVBoxLayout(stalled);
    column->setContentsMargins(32, 24, 32, 24);
    column->setSpacing(12);
    column->addStretch(1);
    m_stalledIcon = new QLabel(stalled);
    m_stalledIcon->setAlignment(Qt::AlignCenter);
    column->addWidget(m_stalledIcon);
    m_stalledText = quizLabel(stalled, QStringLiteral("stalledText"), 17, true);
    m_stalledText->setAlignment(Qt::AlignCenter);
    m_stalledText->setWordWrap(true);
    m_stalledText->setTextFormat(Qt::PlainText);
    // A long unbroken cause wraps within the page rather than widening it.
    m_stalledText->setMinimumWidth(1);
    column->addWidget(m_stalledText);
    m_stalledHint = quizLabel(stalled, QStringLiteral("stalledHint"), 14);
    m_stalledHint->setAlignment(Qt::AlignCenter);
    m_stalledHint->setWordWrap(true);
    m_stalledHint->setText(QStringLiteral("这一轮的进度还在，点「重试」接着背。"));
    column->addWidget(m_stalledHint);
    auto *retry = new QPushButton(QStringLiteral("重试"), stalled);
    retry->setObjectName(QStringLiteral("retryCardsButton"));
    retry->setCursor(Qt::PointingHandCursor);
    // Retry goes straight to the session, whose changed() then picks the page to show.
    connect(retry, &QPushButton::clicked, m_quiz, &LoopQuizSession::retryCards);
    column->addSpacing(4);
    column->addWidget(retry, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return stalled;
}

QWidget *LoopQuizPage::buildQuizArea()
{
    m_quizArea = new QWidget(m_body);
    m_quizArea->setObjectName(QStringLiteral("quizArea"));
    // The quiz area holds the keyboard focus, and the page filters its key presses in
    // eventFilter().
    m_quizArea->setFocusPolicy(Qt::StrongFocus);
    m_quizArea->installEventFilter(this);
    auto *outer = new QHBoxLayout(m_quizArea);
    outer->setContentsMargins(16, 8, 16, 12);
    auto *inner = new QWidget(m_quizArea);
    inner->setMaximumWidth(kMaxColumnWidth);
    outer->addWidget(inner);
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto *progressRow = new QHBoxLayout;
    progressRow->setContentsMargins(Card::margin, 0, Card::margin, 0);
    progressRow->setSpacing(12);
    m_progressBar = new QProgressBar(inner);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setTextVisible(false);
    m_progressBar->setFixedHeight(6);
    progressRow->addWidget(m_progressBar, 1);
    m_progressCount = quizLabel(inner, QStringLiteral("progressCount"), 14, true);
    progressRow->addWidget(m_progressCount);
    column->addLayout(progressRow);
    auto *countsRow = new QHBoxLayout;
    countsRow->setContentsMargins(Card::margin, 0, Card::margin, 0);
    m_remainingLabel = quizLabel(inner, QStringLiteral("remainingLabel"), 13);
    m_attemptsLabel = quizLabel(inner, QStringLiteral("attemptsLabel"), 13);
    countsRow->addWidget(m_remainingLabel);
    countsRow->addStretch(1);
    countsRow->addWidget(m_attemptsLabel);
    column->addLayout(countsRow);

    // As tall as the card asks, less when the window is short (then it
    // scrolls); the room left over goes below the card, not inside it.
    auto *scroll = new SheetScrollArea(buildCard(nullptr), inner);
    m_cardScroll = scroll;
    scroll->setObjectName(QStringLiteral("cardScroll"));
    scroll->setFocusPolicy(Qt::NoFocus);
    // Maximum vertical policy: the view is never taller than its content asks for.
    scroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // Watches the card's content for LayoutRequest, so the view's height can follow the card's.
    scroll->widget()->installEventFilter(this);
    column->addWidget(scroll);

    // The hint and the button it points at stay in view under the card,
    // however short the window; the answer takes their place in the card.
    m_revealRow = new QWidget(inner);
    m_revealRow->setObjectName(QStringLiteral("revealRow"));
    auto *reveal = new QVBoxLayout(m_revealRow);
    reveal->setContentsMargins(Card::margin, 0, Card::margin, 0);
    reveal->setSpacing(8);
    m_revealHint = quizLabel(m_revealRow, QStringLiteral("revealHint"), 14);
    m_revealHint->setText(QStringLiteral("先在心里回想它的意思，再点下面看答案"));
    m_revealHint->setAlignment(Qt::AlignCenter);
    // One short line: a wrapping label would ask for the height of several.
    reveal->addWidget(m_revealHint);
    m_revealButton = new QPushButton(QStringLiteral("显示答案（空格）"), m_revealRow);
    m_revealButton->setObjectName(QStringLiteral("revealButton"));
    m_revealButton->setProperty("variant", QStringLiteral("tonal"));
    m_revealButton->setMinimumHeight(46);
    // The button takes no focus, so the space key stays with the quiz area and goes through
    // eventFilter().
    m_revealButton->setFocusPolicy(Qt::NoFocus);
    m_revealButton->setCursor(Qt::PointingHandCursor);
    connect(m_revealButton, &QPushButton::clicked, this, &LoopQuizPage::reveal);
    reveal->addWidget(m_revealButton);
    m_revealRow->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    column->addWidget(m_revealRow);
    // The stretch pushes the rating bar to the bottom of the column.
    column->addStretch(1);

    column->addWidget(buildRatingBar(inner));
    return m_quizArea;
}

QWidget *LoopQuizPage::buildCard(QWidget *parent)
{
    auto *region = new QWidget(parent);
    auto *regionColumn = new QVBoxLayout(region);
    regionColumn->setContentsMargins(0, 4, 0, 4);
    // refreshCard() hides this whole column while there is no current word.
    m_cardColumn = new QWidget(region);
    regionColumn->addWidget(m_cardColumn);
    regionColumn->addStretch(1);
    auto *content = new QVBoxLayout(m_cardColumn);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(12);

    auto *card = new Card(m_cardColumn);
    auto *cardLayout = new QVBoxLayout(card);
    m_cardLayout = cardLayout;
    cardLayout->setContentsMargins(24, 28, 24, 20);
    cardLayout->setSpacing(8);
    m_wordLabel = quizLabel(card, QStringLiteral("wordLabel"), 40, true);
    m_wordLabel->setAlignment(Qt::AlignCenter);
    m_wordLabel->setWordWrap(true);
    m_wordLabel->setTextInteractionFlags(Qt::NoTextInteraction);
    cardLayout->addWidget(m_wordLabel);
    m_phoneticLabel = quizLabel(card, QStringLiteral("phoneticLabel"), 17);
    m_phoneticLabel->setAlignment(Qt::AlignCenter);
    cardLayout->addWidget(m_phoneticLabel);
    m_speakButton = new QToolButton(card);
    m_speakButton->setObjectName(QStringLiteral("speakButton"));
    m_speakButton->setToolTip(QStringLiteral("朗读（V）"));
    m_speakButton->setAutoRaise(true);
    m_speakButton->setIconSize(QSize(26, 26));
    m_speakButton->setFocusPolicy(Qt::NoFocus);
    m_speakButton->setCursor(Qt::PointingHandCursor);
    connect(m_speakButton, &QToolButton::clicked, this, &LoopQuizPage::speak);
    cardLayout->addWidget(m_speakButton, 0, Qt::AlignHCenter);
    content->addWidget(card);

    // Below the card, aligned with its surface rather than its shadow margin.
    auto *below = new QVBoxLayout;
    below->setContentsMargins(Card::margin, 0, Card::margin, 0);
    below->setSpacing(12);
    content->addLayout(below);
    m_answerPanel = new QFrame(m_cardColumn);
    m_answerPanel->setObjectName(QStringLiteral("answerPanel"));
    // Needed for the #answerPanel background rule set in refreshColors() to be painted.
    m_answerPanel->setAttribute(Qt::WA_StyledBackground);
    auto *answer = new QVBoxLayout(m_answerPanel);
    m_answerLayout = answer;
    answer->setContentsMargins(20, 18, 20, 18);
    answer->setSpacing(10);
    m_posChip = new TagChip(QString(), AccentColors::indigo, m_answerPanel);
    m_posChip->setObjectName(QStringLiteral("partOfSpeechChip"));
    answer->addWidget(m_posChip, 0, Qt::AlignHCenter);
    m_definitionLabel = quizLabel(m_answerPanel, QStringLiteral("definitionLabel"), 17);
    m_definitionLabel->setAlignment(Qt::AlignCenter);
    m_definitionLabel->setWordWrap(true);
    answer->addWidget(m_definitionLabel);
    below->addWidget(m_answerPanel);
    return region;
}

QWidget *LoopQuizPage::buildRatingBar(QWidget *parent)
{
    auto *bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("ratingBar"));
    auto *column = new QVBoxLayout(bar);
    // The buttons draw 4 in from their edges; the rows line up with the card.
    column->setContentsMargins(Card::margin - 4, 4, Card::margin - 4, 0);
    column->setSpacing(8);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    // The object names follow the order of LoopRatings::all(): known, fuzzy, forgot.
    const QStringList names = {QStringLiteral("knownButton"), QStringLiteral("fuzzyButton"),
                               QStringLiteral("forgotButton")};
    const QList<LoopRating> ratings = LoopRatings::all();
    for (int i = 0; i < ratings.size(); ++i) {
        const LoopRating rating = ratings[i];
        auto *button = new LoopRatingButton(rating, bar);
        button->setObjectName(names[i]);
        // Each button keeps its own rating by value.
        connect(button, &QAbstractButton::clicked, this, [this, rating] { rate(rating); });
        buttons->addWidget(button, 1);
        m_ratingButtons.append(button);
    }
    column->addLayout(buttons);

    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(4, 0, 4, 0);
    footer->setSpacing(8);
    m_noteLabel = quizLabel(bar, QStringLiteral("requeueNote"), 12);
    m_noteLabel->setText(QStringLiteral("模糊和忘了的词会重新排进队列"));
    footer->addWidget(m_noteLabel);
    footer->addStretch(1);
    m_autoMarkLabel = quizLabel(bar, QStringLiteral("autoMarkLabel"), 13);
    m_autoMarkLabel->setText(QStringLiteral("自动标记已记住"));
    footer->addWidget(m_autoMarkLabel);
    m_autoMarkSwitch = new ToggleSwitch(bar);
    m_autoMarkSwitch->setObjectName(QStringLiteral("autoMarkSwitch"));
    m_autoMarkSwitch->setToolTip(QStringLiteral("自动标记已记住"));
    m_autoMarkSwitch->setFocusPolicy(Qt::NoFocus);
    m_autoMarkSwitch->setChecked(m_quiz->autoMark());
    // The switch moves when told: the pass's holder owns the setting.
    connect(m_autoMarkSwitch, &QAbstractButton::clicked, this, [this] {
        m_quiz->setAutoMark(!m_quiz->autoMark());
        m_autoMarkSwitch->setChecked(m_quiz->autoMark());
    });
    footer->addWidget(m_autoMarkSwitch);
    column->addLayout(footer);
    return bar;
}

// ----- the pass -----

void LoopQuizPage::reveal()
{
    // When the session does not reveal anything, there is no answer to scroll to.
    if (!m_quiz->reveal())
        return;
    // The answer shows where the learner looks, even in a short window.
    QTimer::singleShot(0, m_answerPanel, [this] {
        // Flushes pending layout requests so the panel has its new geometry before scrolling; 0
        // and 4 are the x and y margins.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (m_answerPanel->isVisible())
            m_cardScroll->ensureWidgetVisible(m_answerPanel, 0, 4);
    });
}

void LoopQuizPage::speak()
{
    // Without a current word there is nothing to speak.
    const std::optional<Word> word = m_quiz->pass().currentWord();
    if (!word)
        return;
    MediaNotices::watchSpeech(TtsService::instance().speakEnglish(word->word), this, "Speaking the word failed:");
}

// The session redraws the page through changed() and reports the end of a pass through
// passEnded().
void LoopQuizPage::rate(LoopRating rating)
{
    m_quiz->rate(rating);
}

void LoopQuizPage::showSummary()
{
    // The summary is taken from the pass and the current time of Clock::current().
    const LoopSummary summary = LoopSummary::of(m_quiz->pass(), Clock::current().now());
    ConfirmRequest request;
    request.title = QStringLiteral("这一轮背完了");
    request.rows = {
        {QStringLiteral("单词"), QString::number(summary.words) + QStringLiteral(" 个")},
        {QStringLiteral("作答次数"), QString::number(summary.attempts) + QStringLiteral(" 次")},
        {QStringLiteral("平均每个词"), summary.average + QStringLiteral(" 次")},
        {QStringLiteral("用时"),
         QString::number(summary.minutes) + QStringLiteral(" 分 ") + QString::number(summary.seconds)
             + QStringLiteral(" 秒")},
    };
    request.cancelText = QStringLiteral("完成");
    request.confirmText = QStringLiteral("再来一轮");
    // The page may be deleted while the dialog is open. self is checked before any member is
    // touched.
    const QPointer<LoopQuizPage> self(this);
    const bool again = Dialogs::confirm(this, request);
    if (!self)
        return;
    // Confirming starts a new pass of the same source; cancelling closes the page.
    if (again)
        m_quiz->load();
    else
        closePage();
}

void LoopQuizPage::confirmExit()
{
    // With no word left there is no progress to lose, so the page closes without asking.
    if (m_quiz->pass().remaining() == 0) {
        closePage();
        return;
    }
    ConfirmRequest request;
    request.title = QStringLiteral("结束这一轮？");
    request.message = QStringLiteral("还有 ") + QString::number(m_quiz->pass().remaining())
        + QStringLiteral(" 个词没背完，进度不会保存。");
    request.cancelText = QStringLiteral("继续背");
    request.confirmText = QStringLiteral("结束");
    const QPointer<LoopQuizPage> self(this);
    // The dialog is shown first; the page is closed only if it still exists afterwards.
    if (Dialogs::confirm(this, request) && self)
        closePage();
}

void LoopQuizPage::pickSource()
{
    // No switching while a load runs, matching the disabled app bar button.
    if (m_quiz->isLoading())
        return;
    auto *sheetContent = new LoopSourceSheet(m_quiz->source());
    // The QPointer goes null if the sheet closes and is deleted before a choice arrives.
    const QPointer<BottomSheet> sheet = BottomSheet::open(window(), sheetContent, BottomSheet::minFraction);
    // The keyboard goes back to the quiz however the sheet closes.
    connect(sheet, &BottomSheet::dismissed, this, &LoopQuizPage::takeFocus);
    connect(sheetContent, &LoopSourceSheet::chosen, this, [this, sheet](LoopSource chosen) {
        if (sheet)
            sheet->dismiss();
        // The new source is loaded through the session after the sheet has been asked to go.
        m_quiz->switchSource(chosen);
    });
}

void LoopQuizPage::closePage()
{
    // Only while the page is the one shown; a page already left stays left.
    Navigator *navigator = Navigator::of(this);
    if (navigator && navigator->currentPage() == this)
        navigator->back();
}

// ----- drawing -----

void LoopQuizPage::refresh()
{
    // The title carries the source's label on every redraw, loading included.
    const QString label = LoopSources::label(m_quiz->source());
    m_bar->setTitle(title() + QStringLiteral(" · ") + label);
    m_pickButton->setEnabled(!m_quiz->isLoading());
    if (m_quiz->isLoading()) {
        m_body->setCurrentIndex(LoadingPage);
        return;
    }
    // A pass with no words shows the empty page named after its source.
    if (pass().total() == 0) {
        m_emptyText->setText(QStringLiteral("「") + label + QStringLiteral("」里还没有单词"));
        m_body->setCurrentIndex(EmptyPage);
        return;
    }
    // Checked only after a non-empty pass, so an empty source never shows as stalled.
    if (m_quiz->isStalled()) {
        // If no error text is given, the label is left empty.
        m_stalledText->setText(m_quiz->cardError().value_or(QString()));
        m_body->setCurrentIndex(StalledPage);
        return;
    }
    // The range is the pass total and the value is the known count. For example, 5 known of 20
    // fills a quarter of the bar and reads "5 / 20".
    m_progressBar->setRange(0, pass().total());
    m_progressBar->setValue(pass().known());
    m_progressCount->setText(QString::number(pass().known()) + QStringLiteral(" / ") + QString::number(pass().total()));
    m_remainingLabel->setText(QStringLiteral("剩余 ") + QString::number(pass().remaining()) + QStringLiteral(" 个词"));
    m_attemptsLabel->setText(QStringLiteral("作答 ") + QString::number(pass().attempts()) + QStringLiteral(" 次"));
    refreshCard();
    m_body->setCurrentIndex(QuizPage);
    // Comes after the switch to the quiz page, because takeFocus() checks which page is current.
    takeFocus();
}

void LoopQuizPage::refreshCard()
{
    const std::optional<Word> current = pass().currentWord();
    const bool revealed = pass().isRevealed();
    // With no current word, both the card and the reveal row are hidden.
    m_cardColumn->setVisible(current.has_value());
    m_revealRow->setVisible(current.has_value() && !revealed);
    for (LoopRatingButton *button : m_ratingButtons)
        button->setEnabled(revealed);
    if (!current)
        return;
    m_wordLabel->setText(current->word);
    const QString phonetic = phoneticLine(*current);
    m_phoneticLabel->setText(phonetic);
    m_phoneticLabel->setVisible(!phonetic.isEmpty());
    m_answerPanel->setVisible(revealed);
    const QString partOfSpeech = current->partOfSpeechChinese();
    m_posChip->setText(partOfSpeech);
    m_posChip->setVisible(!partOfSpeech.isEmpty());
    // An empty definition shows a placeholder instead of a blank panel.
    m_definitionLabel->setText(current->definition.isEmpty() ? QStringLiteral("（暂无释义）") : current->definition);
}

void LoopQuizPage::refreshColors()
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    // The icons are drawn in the current scheme's colors; changeEvent() redraws them when the
    // palette or style changes.
    m_emptyIcon->setPixmap(MaterialIcons::pixmap(QStringLiteral("inbox"), scheme.onSurfaceVariant, 64));
    m_emptyButton->setIcon(MaterialIcons::icon(QStringLiteral("tune"), scheme.primary));
    m_stalledIcon->setPixmap(MaterialIcons::pixmap(QStringLiteral("sync_problem"), scheme.error, 64));
    m_revealButton->setIcon(MaterialIcons::icon(QStringLiteral("visibility"), scheme.onSecondaryContainer));
    m_speakButton->setIcon(MaterialIcons::icon(QStringLiteral("volume_up"), AccentColors::indigo));
    const QString muted = QStringLiteral("color: %1;").arg(scheme.onSurfaceVariant.name());
    for (QLabel *text :
         {m_emptyHint, m_stalledHint, m_phoneticLabel, m_remainingLabel, m_attemptsLabel, m_revealHint, m_noteLabel})
        text->setStyleSheet(muted);
    // Indigo at alpha 40 of 255 for the track. HexArgb keeps that alpha in the style sheet.
    QColor track = AccentColors::indigo;
    track.setAlpha(40);
    m_progressBar->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 3px; }"
                                                " QProgressBar::chunk { background: %2; border-radius: 3px; }")
                                     .arg(track.name(QColor::HexArgb), AccentColors::indigo.name()));
    m_answerPanel->setStyleSheet(QStringLiteral("#answerPanel { background: %1; border-radius: 14px; }")
                                     .arg(AppColors::blockSurface(scheme).name()));
}

void LoopQuizPage::takeFocus()
{
    // The focus is taken only while the page is visible and showing the quiz; on other pages it is
    // left alone.
    if (!isVisible() || m_body->currentIndex() != QuizPage)
        return;
    // Tells showEvent() that focus has already been asked for.
    m_focusAsked = true;
    m_quizArea->setFocus(Qt::OtherFocusReason);
}

// ----- events -----

bool LoopQuizPage::eventFilter(QObject *watched, QEvent *event)
{
    // The card grew or shrank (the answer shown or hidden): the view follows its height.
    if (m_cardScroll && watched == m_cardScroll->widget() && event->type() == QEvent::LayoutRequest) {
        // Makes the scroll area recompute its size hint from the card's new height. Returning
        // false lets the content handle the request as usual.
        m_cardScroll->updateGeometry();
        return false;
    }
    if (watched == m_quizArea && event->type() == QEvent::KeyPress) {
        auto *keyEvent = static_cast<QKeyEvent *>(event);
        // Only the press of a key acts; a held key does not repeat it.
        if (keyEvent->isAutoRepeat())
            return false;
        // What a key means depends on whether the answer is showing. Keys with no command pass
        // through untouched.
        const std::optional<LoopKeyCommand> command = LoopQuizKeys::commandFor(keyEvent->key(), pass().isRevealed());
        if (!command)
            return false;
        switch (command->kind) {
        case LoopKeyCommand::Kind::reveal:
            reveal();
            break;
        case LoopKeyCommand::Kind::speak:
            speak();
            break;
        case LoopKeyCommand::Kind::rate:
            rate(command->rating);
            break;
        }
        // A matched key is consumed so that no other widget acts on it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void LoopQuizPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Covers a page shown before any refresh has asked for focus.
    if (!m_focusAsked)
        takeFocus();
}

void LoopQuizPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Uses the body's height. For example, 500 is below 560, so the card gets margins 20,12,20,8
    // and a 32 px word. At 600 it gets 24,28,24,20 and 40 px, the same as when built.
    const bool compact = m_body->height() < kCompactBodyHeight;
    m_cardLayout->setContentsMargins(compact ? QMargins(20, 12, 20, 8) : QMargins(24, 28, 24, 20));
    m_cardLayout->setSpacing(compact ? 4 : 8);
    m_answerLayout->setContentsMargins(compact ? QMargins(16, 10, 16, 10) : QMargins(20, 18, 20, 18));
    m_answerLayout->setSpacing(compact ? 6 : 10);
    setSizedFont(m_wordLabel, compact ? 32 : 40, QFont::Bold);
}

void LoopQuizPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // m_autoMarkSwitch is null until the rating bar is built, so this skips refreshColors() for
    // change events that come before it.
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) && m_autoMarkSwitch)
        refreshColors();
}
