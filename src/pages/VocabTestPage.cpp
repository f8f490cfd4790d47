/*
 * Drives the vocabulary test page through its phases: a spinner while the bank and the last result
 * load, then the intro where a level is chosen, the timed quiz, and the result with its book, plan
 * and word-book actions. Each phase's view is built fresh and swapped into the body stack by
 * replaceBody, which keeps one slot per phase. Two timers pace the quiz: m_timer ticks the current
 * word's countdown, and the single-shot m_pause holds a verdict before nextQuestion runs. Every
 * asynchronous answer first checks m_closed, which is set once the navigator pops the page, so no
 * step runs after the page has left.
 */
#include "pages/VocabTestPage.h"

#include "pages/RunningTest.h"
#include "pages/vocabtest/VocabIntroView.h"
#include "pages/vocabtest/VocabQuizView.h"
#include "pages/vocabtest/VocabResultView.h"
#include "providers/BookImportFailures.h"
#include "providers/ProviderRegistry.h"
#include "providers/WordProvider.h"
#include "providers/vocabtest/VocabQuiz.h"
#include "providers/vocabtest/VocabTestActions.h"
#include "providers/vocabtest/VocabTestText.h"
#include "services/ErrorText.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "utils/FutureWatch.h"
#include "widgets/AppBar.h"
#include "widgets/DialogCover.h"
#include "widgets/LoadingPane.h"
#include "widgets/MaterialIcons.h"
#include "widgets/MaxWidthContent.h"
#include "widgets/Navigator.h"
#include "widgets/SnackBar.h"

#include <QEvent>
#include <QLabel>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Writes a colour as a CSS rgba() with 0–255 channels and the alpha to three decimals; for example
// indigo at 0.14 opacity gets the alpha "0.140". QColor::name() alone would drop the alpha.
QString colourCss(const QColor &color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alphaF(), 0, 'f', 3);
}

} // namespace

VocabTestPage::VocabTestPage(QWidget *parent)
    : VocabTestPage(Options{}, parent)
{
}

VocabTestPage::VocabTestPage(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("vocabTestPage"));
    // With no saver in the options, results go to VocabTestService::saveResult. finish calls
    // m_options.saveResult without a check, so it must be set before any test can end.
    if (!m_options.saveResult)
        m_options.saveResult = &VocabTestService::saveResult;
    // build must come first: restyle, bootstrap's callbacks and showError all use the labels,
    // stack and timers it creates.
    build();
    restyle();
    bootstrap();
}

VocabTestPage::~VocabTestPage() = default;

QString VocabTestPage::title()
{
    return QStringLiteral("词汇量测评");
}

// ----- building -----

void VocabTestPage::build()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_bar = new AppBar(title(), this);
    // The question counter sits in the bar's trailing slot and stays hidden until refreshCounter
    // finds a running quiz.
    m_counter = new QLabel(m_bar);
    m_counter->setObjectName(QStringLiteral("questionCounter"));
    m_counter->setProperty("role", QStringLiteral("muted"));
    m_counter->setContentsMargins(8, 0, 16, 0);
    m_counter->hide();
    m_bar->addTrailingWidget(m_counter);
    column->addWidget(m_bar);

    m_body = new QStackedWidget(this);
    m_body->setObjectName(QStringLiteral("vocabTestBody"));
    // The loading pane is the first widget added to the stack, so it is the one shown until
    // bootstrap swaps in the intro or the error.
    m_loading = createLoadingPane(m_body);
    m_body->addWidget(m_loading);
    m_error = new QLabel(m_body);
    m_error->setObjectName(QStringLiteral("errorLabel"));
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setWordWrap(true);
    // Plain text, so an error description is never interpreted as rich text.
    m_error->setTextFormat(Qt::PlainText);
    m_error->setContentsMargins(24, 24, 24, 24);
    m_body->addWidget(m_error);
    column->addWidget(m_body, 1);

    m_timer = new QTimer(this);
    // The interval is clamped to at least 1 ms, because a zero interval would make the QTimer fire
    // on every pass of the event loop.
    m_timer->setInterval(std::max(m_options.timings.tickIntervalMs, 1));
    connect(m_timer, &QTimer::timeout, this, &VocabTestPage::tick);
    m_pause = new QTimer(this);
    m_pause->setSingleShot(true);
    // Zero is allowed here: a pause of 0 moves on to the next word on the next pass of the event
    // loop.
    m_pause->setInterval(std::max(m_options.timings.verdictPauseMs, 0));
    connect(m_pause, &QTimer::timeout, this, &VocabTestPage::nextQuestion);
    // A word's seconds and the verdict's pause stand still under the page's
    // dialogs ("退出测试？"): no word times out behind them.
    new DialogHold(
        this,
        [this] {
            m_heldTimers.hold({m_timer, m_pause});
        },
        [this] {
            // Once m_closed is set, the held timers are dropped rather than released, which
            // matches the popped handler stopping both timers.
            if (m_closed)
                m_heldTimers.drop();
            else
                m_heldTimers.release();
        });
}

void VocabTestPage::replaceBody(QWidget *&slot, QWidget *fresh, bool scrolling)
{
    if (slot) {
        // Deleted later: the old view's own button may be what called.
        m_body->removeWidget(slot);
        slot->hide();
        // The old view is unparented so it leaves the stack's children at once; deleteLater then
        // frees it after control returns to the event loop.
        slot->setParent(nullptr);
        slot->deleteLater();
    }
    // Each view is wrapped in a width-capped container with margins of 20/16/20/24. The intro and
    // result views scroll; the quiz view fills the body without scrolling.
    auto *content = new MaxWidthContent(fresh, QMargins(20, 16, 20, 24));
    if (scrolling) {
        auto *scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(content);
        // slot is a reference to the phase's member (m_introSlot and the others), so the outermost
        // wrapper is what is kept, and the next call removes the whole wrapper with the view
        // inside it.
        slot = scroll;
    } else {
        slot = content;
    }
    m_body->addWidget(slot);
    m_body->setCurrentWidget(slot);
}

// ----- loading -----

void VocabTestPage::bootstrap()
{
    // The two loads run in sequence: first the bank, then the last result. m_bank and m_previous
    // are set together, and the intro is shown, only when both succeed. Either failure shows the
    // error page and leaves the phase at Loading.
    whenFinished(VocabTestService::loadBank(), this, [this](QFuture<VocabBank> loaded) {
        if (m_closed)
            return;
        if (const auto failure = futureFailure(loaded)) {
            qWarning().noquote() << "vocabulary test: loading the bank failed:" << failureText(failure);
            showError(VocabTestService::bankFailureText(failure));
            return;
        }
        // The bank is copied out and captured by value, because the inner callback runs after this
        // one has returned.
        const VocabBank bank = loaded.result();
        whenFinished(
            VocabTestService::loadLastResult(), this, [this, bank](QFuture<std::optional<VocabTestResult>> last) {
                if (m_closed)
                    return;
                if (const auto failure = futureFailure(last)) {
                    qWarning().noquote() << "vocabulary test: loading the last result failed:" << failureText(failure);
                    showError(QStringLiteral("题库加载失败：") + describeError(failure));
                    return;
                }
                m_bank = bank;
                m_previous = last.result();
                showIntro();
            });
    });
}

void VocabTestPage::showError(const QString &text)
{
    // Both timers stop so that no countdown or pending next question runs behind the error. The
    // counter is hidden because it means nothing there; m_phase is left as it was.
    m_timer->stop();
    m_pause->stop();
    m_error->setText(text);
    m_body->setCurrentWidget(m_error);
    m_counter->hide();
}

// ----- intro -----

void VocabTestPage::showIntro()
{
    m_phase = Phase::Intro;
    // The view is given the id of the level already chosen (on a retest), or nullopt the first
    // time.
    auto *intro = new VocabIntroView(m_previous, m_level ? std::optional<QString>(m_level->id) : std::nullopt);
    // m_level only records the choice; startTest is what reads it.
    connect(intro, &VocabIntroView::levelChosen, this, [this](const SelfAssessLevel &level) { m_level = level; });
    connect(intro, &VocabIntroView::startRequested, this, &VocabTestPage::startTest);
    replaceBody(m_introSlot, intro, true);
    refreshCounter();
    // restyle runs again because the new view's icon labels, found by object name, exist only now.
    restyle();
}

void VocabTestPage::startTest()
{
    // Nothing happens until both a bank and a level exist, so a start request made before a level
    // is picked is ignored.
    if (!m_bank || !m_level)
        return;
    // A fixed seed from the options makes each test's shuffles repeat; otherwise every test draws
    // a fresh random seed.
    const quint32 seed = m_options.seed ? *m_options.seed : QRandomGenerator::global()->generate();
    m_quiz = VocabQuiz::start(*m_bank, m_level->startLevel, seed);
    // A null quiz from start means the bank has nothing to ask.
    if (!m_quiz) {
        showError(QStringLiteral("题库为空，无法开始测评"));
        return;
    }
    m_phase = Phase::Quiz;
    // Cleared so that submit, finish and mayLeave treat this test as running.
    m_saving = false;
    showQuiz();
    startTimer();
}

// ----- quiz -----

void VocabTestPage::showQuiz()
{
    // Each test gets a fresh quiz view; replaceBody deletes the previous one.
    m_quizView = new VocabQuizView(m_options.timings.stripMs, m_options.timings.crossFadeMs);
    connect(m_quizView, &VocabQuizView::answered, this, &VocabTestPage::submit);
    replaceBody(m_quizSlot, m_quizView, false);
    m_quizView->showQuestion(*m_quiz);
    refreshCounter();
}

bool VocabTestPage::mayLeave()
{
    // The quiz counts as started once the learner is past the first word or has answered it. For
    // example, number() 1 with no answer leaves without asking, while number() 2 asks.
    const bool answeredSome = m_quiz && (m_quiz->number() > 1 || m_quiz->isAnswered());
    // Outside the quiz, before any answer, or while the result is being saved, the page leaves at
    // once; otherwise RunningTest asks the learner.
    if (m_phase != Phase::Quiz || !answeredSome || m_saving)
        return true;
    return RunningTest::confirmLeave(this);
}

void VocabTestPage::startTimer()
{
    // Stopping and then starting restarts the period, so a new word's first tick comes a full
    // interval after the word appears.
    m_timer->stop();
    m_timer->start();
}

void VocabTestPage::tick()
{
    // The timer stops itself when there is no quiz or the page is closed, so a stray tick cannot
    // touch a quiz that has been reset.
    if (!m_quiz || m_closed) {
        m_timer->stop();
        return;
    }
    // The quiz decides what a tick means. Ignored changes nothing on screen, Counted redraws the
    // countdown, and TimedOut takes the same afterAnswer path as a submitted answer.
    switch (m_quiz->tick()) {
    case VocabQuiz::Tick::Ignored:
        return;
    case VocabQuiz::Tick::Counted:
        m_quizView->showCountdown(*m_quiz);
        return;
    case VocabQuiz::Tick::TimedOut:
        m_timer->stop();
        afterAnswer();
        return;
    }
}

void VocabTestPage::submit(bool know)
{
    // A press while saving, or one the quiz rejects, returns before the timers are touched, so it
    // cannot restart the verdict pause.
    if (!m_quiz || m_saving || !m_quiz->submit(know))
        return;
    m_timer->stop();
    afterAnswer();
}

void VocabTestPage::afterAnswer()
{
    // Shows the verdict and the updated counter, then starts the single-shot pause whose timeout
    // calls nextQuestion.
    m_quizView->showFeedback(*m_quiz);
    refreshCounter();
    // start() with an interval also sets that interval; the value is clamped to zero as in build.
    m_pause->start(std::max(m_options.timings.verdictPauseMs, 0));
}

void VocabTestPage::nextQuestion()
{
    if (!m_quiz || m_closed)
        return;
    // advance returning false means no word is left, and the test ends.
    if (!m_quiz->advance()) {
        finish();
        return;
    }
    m_quizView->showQuestion(*m_quiz);
    refreshCounter();
    // The countdown was stopped when the last word was answered or timed out, so each new word
    // starts it again.
    startTimer();
}

void VocabTestPage::finish()
{
    // A second call while saving returns here, so each result is stored only once.
    if (!m_quiz || !m_bank || m_saving)
        return;
    // The last verdict stays, its buttons disabled, while the result is stored.
    m_saving = true;
    // The result is taken before the save starts and captured by value for the callback.
    const VocabTestResult result = m_quiz->finish();
    whenFinished(m_options.saveResult(result), this, [this, result](QFuture<void> saved) {
        if (m_closed)
            return;
        // A failed save only shows a toast; the result screen is still shown.
        if (const auto failure = futureFailure(saved)) {
            qWarning().noquote() << "vocabulary test: saving the result failed:" << failureText(failure);
            toast(VocabTestText::saveFailedToast());
        }
        m_saving = false;
        m_result = result;
        m_recommendation = recommendBook(*m_bank, result);
        // The default goal is worked out only when none is held, so a goal the learner picked on
        // an earlier result of this page is kept.
        if (!m_goal)
            m_goal = VocabPlan::defaultGoal(*m_bank, VocabTestService::goalsFor(*m_bank), result.vocabulary);
        // The quiz is released before the result is shown, so refreshCounter hides the counter and
        // mayLeave no longer asks.
        m_quiz.reset();
        m_phase = Phase::Result;
        showResult();
    });
}

// ----- result -----

void VocabTestPage::showResult()
{
    // The result, bank and recommendation must all be present; finish sets them before calling
    // here.
    if (!m_result || !m_bank || !m_recommendation)
        return;
    VocabResultScreen screen;
    screen.result = *m_result;
    screen.previous = m_previous;
    screen.bank = *m_bank;
    screen.recommendation = *m_recommendation;
    screen.bookName = VocabTestText::bookDisplayName(m_recommendation->bookId);
    screen.goal = m_goal;
    screen.intensity = m_intensity;
    screen.countUpMs = m_options.timings.countUpMs;
    // m_resultView points at the view inside the slot. replaceBody deletes the old wrapper, so
    // retest clears this pointer first.
    m_resultView = new VocabResultView(screen);
    connect(m_resultView, &VocabResultView::applyBookRequested, this, &VocabTestPage::applyBook);
    connect(m_resultView, &VocabResultView::applyPlanRequested, this, &VocabTestPage::applyPlan);
    connect(m_resultView, &VocabResultView::addWordsRequested, this, &VocabTestPage::addUnknownWords);
    connect(m_resultView, &VocabResultView::retestRequested, this, &VocabTestPage::retest);
    // Each choice is stored on the page and handed back to the view together with the other
    // choice.
    connect(m_resultView, &VocabResultView::goalChosen, this, [this](const StudyGoal &goal) {
        m_goal = goal;
        m_resultView->setChoice(m_goal, m_intensity);
    });
    connect(m_resultView, &VocabResultView::intensityChosen, this, [this](const StudyIntensity &intensity) {
        m_intensity = intensity;
        m_resultView->setChoice(m_goal, m_intensity);
    });
    replaceBody(m_resultSlot, m_resultView, true);
    // An import or add that is still running, for example one started before a retest, shows on
    // the new view as well.
    m_resultView->setImporting(m_importing);
    m_resultView->setAdding(m_adding);
    refreshCounter();
    restyle();
}

void VocabTestPage::retest()
{
    // The finished test is the one the next test is compared with.
    if (m_result)
        m_previous = m_result;
    // m_goal and m_intensity are kept, so the next result starts from the learner's last choices.
    m_result.reset();
    m_recommendation.reset();
    m_quiz.reset();
    // Cleared so that setImporting and setAdding stop reaching the old result view, which stays
    // hidden in the stack until the next result replaces it.
    m_resultView = nullptr;
    showIntro();
}

void VocabTestPage::applyBook()
{
    // Only one import runs at a time. m_importing is shared with applyPlan, and the result view
    // follows it through setImporting.
    if (!m_recommendation || m_importing)
        return;
    const QString bookId = m_recommendation->bookId;
    const QString name = VocabTestText::bookDisplayName(bookId);
    setImporting(true);
    // bookId and name are captured by value, because a retest may reset the recommendation before
    // the answer arrives.
    whenFinished(VocabTestActions::applyBook(bookId), this, [this, bookId, name](QFuture<bool> done) {
        if (m_closed)
            return;
        setImporting(false);
        // A thrown failure and a false answer give the same toast; only success changes the
        // current book.
        if (futureFailure(done) || !done.result()) {
            toast(VocabTestText::bookFailedToast(name));
            return;
        }
        ProviderRegistry::instance().wordProvider().setCurrentBook(bookId);
        toast(VocabTestText::bookAppliedToast(name));
    });
}

void VocabTestPage::applyPlan()
{
    if (!m_bank || !m_result || !m_goal || !m_recommendation || m_importing)
        return;
    const QString name = VocabTestText::bookDisplayName(m_recommendation->bookId);
    // Whatever the goal, the plan names the recommended book.
    const StudyPlan plan = VocabPlan::build(*m_bank, *m_goal, m_intensity, *m_result, *m_recommendation, name);
    setImporting(true);
    whenFinished(VocabTestActions::applyPlan(plan), this, [this, plan, name](QFuture<bool> done) {
        if (m_closed)
            return;
        setImporting(false);
        // The plan's book becomes the current one before the outcome is checked, whether or not
        // its import worked.
        ProviderRegistry::instance().wordProvider().setCurrentBook(plan.recommendBookId);
        // Why the book is missing stays on screen; the study page says it too.
        if (futureFailure(done) || !done.result()) {
            QString cause = BookImportFailures::cause(plan.recommendBookId);
            // With no recorded cause, a general text is used instead.
            if (cause.isEmpty())
                cause = QStringLiteral("词库暂时无法读取");
            toast(VocabTestText::planImportFailedToast(name, cause));
            return;
        }
        toast(VocabTestText::planSavedToast(plan, name));
    });
}

void VocabTestPage::addUnknownWords()
{
    // Nothing is added when the result has no unknown words, or while an add is already running.
    if (!m_result || m_result->unknownWords.isEmpty() || m_adding)
        return;
    setAdding(true);
    whenFinished(VocabTestActions::addUnknownWords(m_result->unknownWords), this,
                 [this](QFuture<UnknownWordsAdded> done) {
                     if (m_closed)
                         return;
                     // The word book is reloaded whether or not the add failed, because a partial
                     // add may already have stored some words; a failed reload is only logged.
                     detachLogged(ProviderRegistry::instance().wordProvider().loadWordBook(), this,
                                  "vocabulary test: reloading the word book failed:");
                     setAdding(false);
                     if (const auto failure = futureFailure(done)) {
                         // A thrown failure reports zero words added; an error reported in the
                         // answer gives the count added before it.
                         toast(VocabTestText::wordsAddFailedToast(0, describeError(failure)));
                         return;
                     }
                     const UnknownWordsAdded added = done.result();
                     if (added.error)
                         toast(VocabTestText::wordsAddFailedToast(added.added, *added.error));
                     else
                         toast(VocabTestText::wordsAddedToast(added.added, added.total));
                 });
}

void VocabTestPage::setImporting(bool importing)
{
    // The flag is kept on the page so that a result view built later starts in the same state (see
    // showResult).
    m_importing = importing;
    if (m_resultView)
        m_resultView->setImporting(importing);
}

void VocabTestPage::setAdding(bool adding)
{
    m_adding = adding;
    if (m_resultView)
        m_resultView->setAdding(adding);
}

void VocabTestPage::toast(const QString &text)
{
    // No snack appears after the page has been popped, even from a caller that has no m_closed
    // check of its own.
    if (m_closed)
        return;
    SnackBarHost::showFor(this, text);
}

// ----- drawing -----

void VocabTestPage::refreshCounter()
{
    // The counter is visible only in the quiz phase with a live quiz. For example, once finish
    // resets m_quiz the counter hides.
    const bool quiz = m_phase == Phase::Quiz && m_quiz;
    m_counter->setVisible(quiz);
    if (quiz)
        m_counter->setText(VocabTestText::counterText(m_quiz->number()));
}

void VocabTestPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The navigator is looked up on the first show that finds one, because the page has no
    // navigator ancestor when it is constructed. m_navigatorWatched keeps this to a single
    // connection.
    Navigator *navigator = Navigator::of(this);
    if (m_navigatorWatched || !navigator)
        return;
    m_navigatorWatched = true;
    // A popped page lingers until its deletion; nothing may go on meanwhile.
    connect(navigator, &Navigator::popped, this, [this](QWidget *page) {
        // Every pop in the navigator arrives here; only the pop of this page closes it.
        if (page != this)
            return;
        m_closed = true;
        m_timer->stop();
        m_pause->stop();
    });
}

void VocabTestPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // m_body is null until build has run, so a palette change before then restyles nothing.
    if (m_body && event->type() == QEvent::PaletteChange)
        restyle();
}

void VocabTestPage::restyle()
{
    // One style sheet covers the whole page, so the views' widgets pick up their colours by object
    // name and role; it is rebuilt on each palette change.
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    const QColor indigo = VocabTestText::indigo;
    const TagColors amber = AppColors::tag(scheme, VocabTestText::amber);
    const TagColors indigoTag = AppColors::tag(scheme, indigo);
    // The nine values fill %1 to %9, and every occurrence of a marker, such as %5, gets the same
    // value. %10 is left over and is taken by the following single arg, which replaces the lowest
    // marker still in the text.
    setStyleSheet(
        QStringLiteral("QLabel[role=\"muted\"], QLabel#questionCounter { color: %1; }"
                       "QLabel#questionCounter { font-size: 15px; }"
                       "QLabel#errorLabel { color: %2; font-size: 15px; }"
                       "QFrame#introBadge { background: %3; border-radius: 12px; }"
                       "QFrame#howToBox { background: %4; border-radius: 12px; }"
                       "QFrame#wordCard, QFrame#answerCard { background: %5; border-radius: 20px; }"
                       "QFrame#overclaimNotice { background: %6; border-radius: 12px; }"
                       "QFrame#overclaimNotice QLabel { color: %7; }"
                       "QFrame#goalBoard { background: %5; border-radius: 16px; }"
                       "QFrame#recommendCard { background: %5; border: 1px solid %8; border-radius: 16px; }"
                       "QLabel#recommendHint { color: %9; }"
                       "QWidget#planCard { background: %5; border-radius: 16px; }"
                       "QFrame#planSummaryBox { background: %10; border-radius: 12px; }")
            .arg(scheme.onSurfaceVariant.name(), scheme.onSurface.name(),
                 colourCss(AppColors::withOpacity(indigo, 0.14)), scheme.surfaceContainerHighest.name(),
                 scheme.surfaceContainer.name(), amber.background.name(), amber.text.name(),
                 colourCss(AppColors::withOpacity(indigo, 0.4)), colourCss(AppColors::withOpacity(indigoTag.text, 0.8)))
            .arg(colourCss(AppColors::withOpacity(indigo, 0.1)))
        + QStringLiteral(
              "QPushButton[variant=\"choice\"] { background: transparent; color: %1; border: 1px solid %2;"
              " border-radius: 8px; padding: 5px 12px; }"
              "QPushButton[variant=\"choice\"]:hover { background: %3; }"
              "QPushButton[variant=\"choice\"]:checked { background: %4; color: %5; border-color: %8; "
              "font-weight: 600; }"
              "QPushButton[variant=\"choice\"][focusMark=\"true\"] { border: 2px solid %6; padding: 4px 11px; }"
              "QPushButton#retestButton { color: %7; }")
              .arg(scheme.onSurfaceVariant.name(), scheme.outlineVariant.name(),
                   AppColors::composite(scheme.onSurface, 0.06, scheme.surfaceContainer).name(),
                   indigoTag.background.name(), indigoTag.text.name(), AppTheme::focusRing(scheme).name(),
                   scheme.onSurfaceVariant.name(), colourCss(AppColors::withOpacity(indigo, 0.6))));
    // Icons are pixmaps rather than style, so they are set by hand on every label found with these
    // object names. Labels created later get theirs when showIntro or showResult call restyle.
    for (QLabel *icon : findChildren<QLabel *>(QStringLiteral("noticeIcon")))
        icon->setPixmap(MaterialIcons::pixmap(QStringLiteral("warning"), amber.text, 20));
    // Indigo on the box's highest container, as far moved as it needs to show.
    for (QLabel *icon : findChildren<QLabel *>(QStringLiteral("howToIcon")))
        icon->setPixmap(MaterialIcons::pixmap(QStringLiteral("info_outline"),
                                              AppColors::iconOn(indigo, scheme.surfaceContainerHighest), 18));
    for (QLabel *icon : findChildren<QLabel *>(QStringLiteral("goalOpenIcon")))
        icon->setPixmap(MaterialIcons::pixmap(QStringLiteral("radio_button_unchecked"), scheme.onSurfaceVariant, 20));
}
