/*
 * Plays a word battle against a robot opponent as five stacked views, one per BattleMatch phase:
 * mode select, matching, ready, quiz and result. The page keeps no game state of its own;
 * BattleMatch holds the phase, questions, timer and answers, the page's buttons call its slots,
 * and every changed signal runs render, which turns the stack to the phase and refreshes that
 * view's labels. build must add the views in Phase order, since render uses the phase's integer
 * value as the stack index. Colours come from a style sheet that restyle rebuilds on palette
 * changes.
 */
#include "pages/BattlePage.h"

#include "pages/battle/BattleCountdown.h"
#include "pages/battle/BattleModeCard.h"
#include "pages/battle/BattleResultBanner.h"
#include "pages/battle/BattleReviewRow.h"
#include "services/MediaNotices.h"
#include "services/TtsService.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "theme/FillColors.h"
#include "utils/FutureWatch.h"
#include "widgets/AnswerOption.h"
#include "widgets/AppBar.h"
#include "widgets/BusyRing.h"
#include "widgets/Card.h"
#include "widgets/DialogCover.h"
#include "widgets/Labels.h"
#include "widgets/MaterialIcons.h"
#include "widgets/MaxWidthContent.h"
#include "widgets/SnackBar.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// The countdown bar uses a fixed scale rather than the time limit, so any limit maps onto it: 7 of
// 10 seconds gives 700.
constexpr int kCountdownBarSteps = 1000;

// The label is parentless; it is owned by whatever layout it is added to.
QLabel *iconLabel(const QString &name, const QString &icon, const QColor &color, int size)
{
    auto *label = new QLabel;
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setPixmap(MaterialIcons::pixmap(icon, color, size));
    return label;
}

// "variant" picks a rule in restyle's style sheet, and "iconName" is read there to set a tinted
// icon, so no icon is set here.
QPushButton *button(const QString &name, const QString &text, const QString &variant, const QString &icon = {})
{
    auto *pushButton = new QPushButton(text);
    pushButton->setObjectName(name);
    pushButton->setProperty("variant", variant);
    pushButton->setProperty("iconName", icon);
    pushButton->setCursor(Qt::PointingHandCursor);
    pushButton->setMinimumHeight(48);
    pushButton->setIconSize(QSize(20, 20));
    return pushButton;
}

// A body that scrolls and keeps the readable width.
QScrollArea *scrolling(const QString &name, QWidget *content, const QMargins &padding)
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(name);
    // Resizable content follows the viewport width, so MaxWidthContent can cap and centre it.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(new MaxWidthContent(content, padding));
    return scroll;
}

// A view whose few lines sit in the middle of the page.
QWidget *centred(const QString &name, const QList<QWidget *> &parts)
{
    auto *view = new QWidget;
    view->setObjectName(name);
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(14);
    // Equal stretches above and below centre the parts vertically; each part is also centred
    // horizontally.
    column->addStretch(1);
    for (QWidget *part : parts)
        column->addWidget(part, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return view;
}

} // namespace

BattlePage::BattlePage(QWidget *parent)
    : QWidget(parent)
    , m_match(new BattleMatch(this))
{
    build();
}

// Passes the seed and scheduler straight to BattleMatch; otherwise it builds the same page as the
// default constructor.
BattlePage::BattlePage(quint32 seed, std::shared_ptr<StepScheduler> scheduler, QWidget *parent)
    : QWidget(parent)
    , m_match(new BattleMatch(seed, std::move(scheduler), this))
{
    build();
}

BattlePage::~BattlePage() = default;

QString BattlePage::title()
{
    return QStringLiteral("对战");
}

// ----- building -----

void BattlePage::build()
{
    setObjectName(QStringLiteral("battlePage"));
    // The match's waits (matching, ready, the countdown, the next question)
    // stand still while a dialog covers the battle.
    new DialogHold(
        this, [this] { m_match->hold(); }, [this] { m_match->release(); });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AppBar(title(), this));
    // The stack's index is set from the phase by render, never by hand.
    m_views = new QStackedWidget(this);
    m_views->setObjectName(QStringLiteral("battleViews"));
    // In the order of Phase.
    m_views->addWidget(modeSelectView());
    m_views->addWidget(matchingView());
    m_views->addWidget(readyView());
    m_views->addWidget(quizView());
    m_views->addWidget(resultView());
    column->addWidget(m_views, 1);
    // Styles first, so the first render already shows themed buttons and icons.
    restyle();
    // Every state change of the match, including each countdown tick, redraws through render.
    connect(m_match, &BattleMatch::changed, this, &BattlePage::render);
    // Match failures appear as a snack bar over this page instead of changing the view.
    connect(m_match, &BattleMatch::failed, this,
            [this](const QString &message) { SnackBarHost::showFor(this, message); });
    // Shows the match's starting phase without waiting for its first signal.
    render();
}

QWidget *BattlePage::modeSelectView()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addSpacing(12);
    column->addWidget(iconLabel(QStringLiteral("battleIcon"), QStringLiteral("sports_esports"), AppTheme::brand(), 72));
    column->addWidget(createNamedLabel(QStringLiteral("modeTitle"), QStringLiteral("选择对战模式"), 24, true));
    column->addWidget(
        createNamedLabel(QStringLiteral("modeSubtitle"), QStringLiteral("与机器人对手PK，测试你的词汇量"), 15));
    column->addSpacing(18);
    auto *cards = new QHBoxLayout;
    cards->setSpacing(16);
    // Both cards are kept so render can mark the one matching the chosen mode.
    m_simpleCard = modeCard(BattleMode::simple);
    m_hardCard = modeCard(BattleMode::hard);
    cards->addWidget(m_simpleCard, 1);
    cards->addWidget(m_hardCard, 1);
    column->addLayout(cards);
    column->addSpacing(22);
    auto *find = button(QStringLiteral("findOpponentButton"), QStringLiteral("寻找对手"), QStringLiteral("filled"),
                        QStringLiteral("search"));
    find->setMinimumHeight(52);
    // Starts matching with whichever mode is chosen at that moment; the match is the context
    // object, so the connection goes with it.
    connect(find, &QPushButton::clicked, m_match, &BattleMatch::startMatching);
    column->addWidget(find);
    column->addStretch(1);
    // The simple card starts marked, before the first render sets both cards from the match's
    // mode.
    m_simpleCard->setSelected(true, false);
    return scrolling(QStringLiteral("modeSelectView"), content, QMargins(20, 24, 20, 24));
}

BattleModeCard *BattlePage::modeCard(BattleMode mode)
{
    const bool simple = mode == BattleMode::simple;
    const QString detail = BattleMatch::modeDetail(mode);
    auto *card = new BattleModeCard(simple ? QStringLiteral("star_outline") : QStringLiteral("local_fire_department"),
                                    BattleMatch::modeLabel(mode),
                                    simple ? QStringLiteral("基础词汇") : QStringLiteral("进阶+高阶词汇"), detail,
                                    simple ? AccentColors::green : AccentColors::orange);
    card->setObjectName(simple ? QStringLiteral("simpleModeCard") : QStringLiteral("hardModeCard"));
    // Choosing a mode only tells the match; the cards' marks change when render runs after the
    // match's changed signal.
    connect(card, &BattleModeCard::clicked, m_match, [this, mode] { m_match->chooseMode(mode); });
    return card;
}

QWidget *BattlePage::matchingView()
{
    auto *spinner = new BusyRing(56);
    spinner->setObjectName(QStringLiteral("matchingSpinner"));
    spinner->setStroke(5);
    spinner->setSweep(100);
    spinner->setColor(AppTheme::brand());
    QColor track = AppTheme::brand();
    // The track is the brand colour at 18 percent opacity, so the sweep stands out against it.
    track.setAlphaF(0.18);
    spinner->setTrackColor(track);
    m_matchingText = createNamedLabel(QStringLiteral("matchingText"), QString(), 20, true);
    // Wide enough for three dots, so the line does not jump as they change.
    m_matchingText->setMinimumWidth(240);
    m_matchingMode = createNamedLabel(QStringLiteral("matchingMode"), QString(), 15);
    auto *cancel = button(QStringLiteral("cancelButton"), QStringLiteral("取消"), QStringLiteral("outlinedRed"));
    cancel->setMinimumWidth(160);
    // Cancelling leaves matching through the same slot as the result view's back button.
    connect(cancel, &QPushButton::clicked, m_match, &BattleMatch::backToLobby);
    auto *gap = new QWidget;
    // An 8-pixel gap on top of the column's spacing of 14 sets the spinner apart from the text.
    gap->setFixedHeight(8);
    return centred(QStringLiteral("matchingView"), {spinner, gap, m_matchingText, m_matchingMode, cancel});
}

QWidget *BattlePage::readyView()
{
    auto *check = iconLabel(QStringLiteral("readyIcon"), QStringLiteral("check_circle"), AccentColors::green, 80);
    m_opponentLabel = createNamedLabel(QStringLiteral("opponentLabel"), QString(), 24, true);
    m_readyMode = createNamedLabel(QStringLiteral("readyMode"), QString(), 15);
    auto *starting = createNamedLabel(QStringLiteral("readyText"), QStringLiteral("准备开始..."), 15);
    return centred(QStringLiteral("readyView"), {check, m_opponentLabel, m_readyMode, starting});
}

QWidget *BattlePage::quizView()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto *header = new QHBoxLayout;
    m_badge = createNamedLabel(QStringLiteral("questionBadge"), QString(), 15, true);
    // No wrapping, so a badge like "10/10" stays on one line beside the countdown.
    m_badge->setWordWrap(false);
    header->addWidget(m_badge, 0, Qt::AlignVCenter);
    header->addStretch(1);
    m_countdown = new BattleCountdown;
    m_countdown->setObjectName(QStringLiteral("countdown"));
    header->addWidget(m_countdown);
    column->addLayout(header);

    m_countdownBar = new QProgressBar;
    m_countdownBar->setObjectName(QStringLiteral("countdownBar"));
    // The bar spans the whole fixed scale; refreshQuiz maps the seconds left onto it.
    m_countdownBar->setRange(0, kCountdownBarSteps);
    m_countdownBar->setTextVisible(false);
    m_countdownBar->setFixedHeight(6);
    column->addWidget(m_countdownBar);

    auto *prompt = new Card;
    prompt->setObjectName(QStringLiteral("promptCard"));
    auto *promptColumn = new QVBoxLayout(prompt);
    promptColumn->setContentsMargins(24, 24, 24, 24);
    promptColumn->setSpacing(12);
    m_promptTitle = createNamedLabel(QStringLiteral("promptTitle"), QString(), 14);
    promptColumn->addWidget(m_promptTitle);
    m_promptText = createNamedLabel(QStringLiteral("promptText"), QString(), 28, true);
    // Selectable, so the prompt text can be copied but not edited.
    m_promptText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    promptColumn->addWidget(m_promptText);
    m_speakButton = button(QStringLiteral("speakButton"), QStringLiteral("点击朗读"), QStringLiteral("tonal"),
                           QStringLiteral("volume_up"));
    m_speakButton->setMinimumHeight(36);
    // Speaks the current question's word; with no current question the click does nothing, and
    // speech failures are reported through MediaNotices with this log prefix.
    connect(m_speakButton, &QPushButton::clicked, this, [this] {
        if (const BattleQuestion *question = m_match->currentQuestion())
            MediaNotices::watchSpeech(TtsService::instance().speakEnglish(question->word.word), this,
                                      "battle: speaking the word failed:");
    });
    promptColumn->addWidget(m_speakButton, 0, Qt::AlignHCenter);
    column->addWidget(prompt);

    // The option count is fixed when the view is built; each option is lettered A, B, C and so on
    // by index, and its click submits that index.
    for (int i = 0; i < BattleMatch::optionCount(); ++i) {
        auto *option = new AnswerOption(AnswerOption::Look::lettered);
        option->setObjectName(QStringLiteral("option%1").arg(i));
        option->setLetter(QString(QChar(u'A' + i)));
        connect(option, &AnswerOption::clicked, m_match, [this, i] { m_match->submitAnswer(i); });
        m_options << option;
        column->addWidget(option);
    }

    // Hidden until an answer is in; refreshQuiz shows it and colours it.
    m_feedback = new QFrame;
    m_feedback->setObjectName(QStringLiteral("feedbackBox"));
    auto *feedbackRow = new QHBoxLayout(m_feedback);
    feedbackRow->setContentsMargins(16, 12, 16, 12);
    feedbackRow->setSpacing(10);
    m_feedbackIcon = new QLabel;
    m_feedbackIcon->setObjectName(QStringLiteral("feedbackIcon"));
    feedbackRow->addWidget(m_feedbackIcon);
    m_feedbackText = createNamedLabel(QStringLiteral("feedbackText"), QString(), 15, true,
                                      Qt::AlignLeft | Qt::AlignVCenter);
    feedbackRow->addWidget(m_feedbackText, 1);
    column->addWidget(m_feedback);
    column->addStretch(1);
    return scrolling(QStringLiteral("quizView"), content, QMargins(20, 16, 20, 24));
}

QWidget *BattlePage::resultView()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_banner = new BattleResultBanner;
    column->addWidget(m_banner);
    column->addSpacing(8);
    column->addWidget(createNamedLabel(QStringLiteral("reviewTitle"), QStringLiteral("答题回顾"), 18, true,
                                       Qt::AlignLeft | Qt::AlignVCenter));
    // Filled and emptied only by refreshResult.
    m_reviewRows = new QVBoxLayout;
    m_reviewRows->setSpacing(8);
    column->addLayout(m_reviewRows);
    column->addSpacing(8);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    auto *back = button(QStringLiteral("lobbyButton"), QStringLiteral("返回"), QStringLiteral("outlined"),
                        QStringLiteral("home"));
    connect(back, &QPushButton::clicked, m_match, &BattleMatch::backToLobby);
    auto *again = button(QStringLiteral("againButton"), QStringLiteral("再来一局"), QStringLiteral("filled"),
                         QStringLiteral("replay"));
    // Plays again straight from the result, skipping mode select and keeping the chosen mode.
    connect(again, &QPushButton::clicked, m_match, &BattleMatch::startMatching);
    buttons->addWidget(back, 1);
    buttons->addWidget(again, 2);
    column->addLayout(buttons);
    column->addStretch(1);
    return scrolling(QStringLiteral("resultView"), content, QMargins(20, 20, 20, 24));
}

// ----- drawing -----

void BattlePage::render()
{
    using Phase = BattleMatch::Phase;
    const Phase phase = m_match->phase();
    // True only on the first render in a phase; later signals in the same phase redraw without
    // rebuilding.
    const bool entered = m_shownPhase != phase;
    m_shownPhase = phase;
    // Relies on the stack holding the views in Phase order.
    m_views->setCurrentIndex(static_cast<int>(phase));
    const QString mode = BattleMatch::modeLabel(m_match->mode()) + QStringLiteral("模式");
    switch (phase) {
    case Phase::modeSelect:
        m_simpleCard->setSelected(m_match->mode() == BattleMode::simple);
        m_hardCard->setSelected(m_match->mode() == BattleMode::hard);
        break;
    case Phase::matching:
        // The dot count comes from the match, so the dots change as it ticks.
        m_matchingText->setText(QStringLiteral("正在寻找对手") + QString(m_match->dots(), u'.'));
        m_matchingMode->setText(mode);
        break;
    case Phase::ready:
        m_opponentLabel->setText(QStringLiteral("对手：") + m_match->opponent());
        // For example the hard mode with 10 questions reads its label, "模式 · 10题".
        m_readyMode->setText(mode + QStringLiteral(" · ") + QString::number(m_match->questions().size())
                             + QStringLiteral("题"));
        break;
    case Phase::playing:
        refreshQuiz();
        break;
    case Phase::result:
        if (entered)
            refreshResult();
        break;
    }
}

void BattlePage::refreshQuiz()
{
    const BattleQuestion *current = m_match->currentQuestion();
    // Without a current question the quiz view keeps what it showed last.
    if (!current)
        return;
    const BattleQuestion &question = *current;
    const int secondsLeft = m_match->secondsLeft();
    const bool answered = m_match->isAnswered();
    const std::optional<int> selected = m_match->selected();
    const int limit = BattleMatch::timeLimit(m_match->mode());
    // The index is 0-based, so the first of 10 questions shows "1/10".
    m_badge->setText(QString::number(m_match->index() + 1) + u'/' + QString::number(m_match->questions().size()));
    m_countdown->setSeconds(secondsLeft);
    // A limit below 1 shows a full bar instead of dividing by zero; otherwise 7 seconds left of 10
    // gives 0.7.
    const double share = limit < 1 ? 1.0 : double(secondsLeft) / limit;
    // Clamping keeps the bar inside 0 to 1000 even if the seconds left run past the limit or below
    // zero.
    m_countdownBar->setValue(qRound(std::clamp(share, 0.0, 1.0) * kCountdownBarSteps));
    const QColor barTone = BattleCountdown::toneFor(secondsLeft, AccentColors::green);
    // The chunk colour follows the seconds left, so the sheet is set again on every refresh.
    m_countdownBar->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: %1; border-radius: 3px; }"
                                                 "QProgressBar { border-radius: 3px; }")
                                      .arg(barTone.name()));

    // Word options mean a Chinese prompt with English answers, so the prompt is smaller and has no
    // speak button; otherwise an English word is shown large and can be spoken.
    if (question.optionsAreWords) {
        m_promptTitle->setText(QStringLiteral("以下中文的英文是？"));
    } else {
        m_promptTitle->setText(QStringLiteral("以下单词的中文意思是？"));
    }
    m_promptText->setText(BattleMatch::promptText(question));
    QFont promptFont = m_promptText->font();
    promptFont.setPixelSize(question.optionsAreWords ? 22 : 32);
    m_promptText->setFont(promptFont);
    m_speakButton->setVisible(!question.optionsAreWords);

    for (int i = 0; i < m_options.size(); ++i) {
        AnswerOption *option = m_options.at(i);
        // Options past the question's own count are hidden, so a question with fewer options shows
        // fewer rows.
        const bool present = i < question.options.size();
        option->setVisible(present);
        if (!present)
            continue;
        option->setText(question.options.at(i));
        option->setLocked(answered);
        // Marks show only once answered: the correct option is marked right, and a chosen wrong
        // option wrong; a correct choice takes the first branch and is marked right.
        AnswerOption::Mark mark = AnswerOption::Mark::none;
        if (answered && i == question.correctIndex)
            mark = AnswerOption::Mark::correct;
        else if (answered && selected == i)
            mark = AnswerOption::Mark::wrong;
        option->setMark(mark);
    }

    m_feedback->setVisible(answered);
    if (answered) {
        // With no selection, selected is nullopt and never equals correctIndex, so a timeout
        // counts as not right.
        const bool right = selected == question.correctIndex;
        QString text;
        // Three cases: right, timed out with no selection, and a wrong choice; both misses name
        // the correct answer.
        if (right)
            text = QStringLiteral("答对了！");
        else if (!selected)
            text = QStringLiteral("时间到！  正确答案：") + question.correctAnswer;
        else
            text = QStringLiteral("答错了  正确答案：") + question.correctAnswer;
        m_feedbackText->setText(text);
        // Green for right, red for a wrong choice and orange for a timeout.
        const QColor tone = right ? AccentColors::green : (selected ? AccentColors::red : AccentColors::orange);
        // The property has only two values, so a timeout is styled as wrong.
        m_feedback->setProperty("tone", right ? QStringLiteral("right") : QStringLiteral("wrong"));
        m_feedbackIcon->setPixmap(MaterialIcons::pixmap(
            right ? QStringLiteral("check_circle") : (selected ? QStringLiteral("cancel") : QStringLiteral("timer")),
            tone, 22));
        const ColorScheme &scheme = AppTheme::schemeFor(this);
        // The tinted background is laid over a container colour picked by the scheme's darkness.
        const QColor base = scheme.isDark() ? scheme.surfaceContainerHigh : scheme.surfaceContainerLowest;
        // The tone is laid over the base at 22 percent in dark schemes and 12 percent in light
        // ones; the text is the tone moved 40 percent toward white in dark and 30 percent toward
        // black in light.
        m_feedback->setStyleSheet(
            QStringLiteral("QFrame#feedbackBox { background: %1; border: 1px solid %2; border-radius: 12px; }"
                           "QLabel#feedbackText { color: %3; background: transparent; }")
                .arg(AppColors::composite(tone, scheme.isDark() ? 0.22 : 0.12, base).name(), tone.name(),
                     (scheme.isDark() ? AppColors::lerp(tone, Qt::white, 0.4) : AppColors::lerp(tone, Qt::black, 0.3))
                         .name()));
    }
}

void BattlePage::refreshResult()
{
    // Old rows are deleted before the early return, so a missing result leaves the list empty
    // while the banner keeps its last result.
    while (QLayoutItem *item = m_reviewRows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const std::optional<BattleResult> &result = m_match->result();
    if (!result)
        return;
    m_banner->setResult(*result);
    const QList<BattleQuestion> &questions = m_match->questions();
    // One row per answer detail; a detail past the end of the questions gets an empty word instead
    // of reading out of range.
    for (qsizetype i = 0; i < result->details.size(); ++i) {
        const QString word = i < questions.size() ? questions.at(i).word.word : QString();
        m_reviewRows->addWidget(new BattleReviewRow(word, result->details.at(i)));
    }
}

void BattlePage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // m_views is null until build has made the views, so a palette change before then restyles
    // nothing.
    if (m_views && event->type() == QEvent::PaletteChange) {
        restyle();
        // The feedback box's colours are computed in refreshQuiz from the scheme, so an open quiz
        // is redrawn for the new palette.
        if (m_match->phase() == BattleMatch::Phase::playing)
            refreshQuiz();
    }
}

void BattlePage::restyle()
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    const QColor brand = AppTheme::brand();
    // The speak button sits on the prompt card.
    const QColor tonalBase = scheme.surfaceContainer;
    // The sheet is set on the page, so its rules reach every child button by its variant property
    // and every label by its object name. QString's multi-argument arg takes at most nine values,
    // so the first call fills %1 to %9 and the second fills %10 and %11.
    setStyleSheet(
        QStringLiteral(
            "QPushButton[variant=\"filled\"] { background: %1; color: white; border: 2px solid transparent;"
            " border-radius: 14px; padding: 8px 20px; font-size: 16px; font-weight: 600; }"
            "QPushButton[variant=\"filled\"]:hover { background: %2; }"
            "QPushButton[variant=\"filled\"][focusMark=\"true\"] { border-color: %3; }"
            "QPushButton[variant=\"outlined\"] { background: transparent; color: %4; border: 1.5px solid %5;"
            " border-radius: 14px; padding: 8px 20px; font-size: 16px; }"
            "QPushButton[variant=\"outlined\"]:hover { background: %6; }"
            "QPushButton[variant=\"outlined\"][focusMark=\"true\"] { border: 2px solid %3; }"
            "QPushButton[variant=\"outlinedRed\"] { background: transparent; color: %7; border: 1.5px solid %7;"
            " border-radius: 14px; padding: 8px 20px; font-size: 16px; }"
            "QPushButton[variant=\"outlinedRed\"]:hover { background: %8; }"
            "QPushButton[variant=\"outlinedRed\"][focusMark=\"true\"] { border: 2px solid %3; }"
            "QPushButton[variant=\"tonal\"] { background: %9; color: %10; border: 1px solid transparent;"
            " border-radius: 18px; padding: 4px 16px; font-size: 14px; }"
            "QPushButton[variant=\"tonal\"]:hover { background: %11; }"
            "QPushButton[variant=\"tonal\"][focusMark=\"true\"] { border-color: %3; }")
            .arg(FillColors::brand().name(), AppColors::lerp(FillColors::brand(), Qt::black, 0.12).name(),
                 AppTheme::focusRing(scheme).name(), scheme.onSurface.name(), scheme.outline.name(),
                 AppColors::composite(scheme.onSurface, 0.06, scheme.surface).name(), AccentColors::red.name(),
                 AppColors::composite(AccentColors::red, 0.08, scheme.surface).name(),
                 AppColors::composite(brand, scheme.isDark() ? 0.26 : 0.16, tonalBase).name())
            .arg(scheme.isDark() ? AppColors::lerp(brand, Qt::white, 0.45).name() : brand.name(),
                 AppColors::composite(brand, scheme.isDark() ? 0.34 : 0.24, tonalBase).name())
        + QStringLiteral("QLabel#modeTitle, QLabel#matchingText, QLabel#opponentLabel, QLabel#promptText,"
                         " QLabel#reviewTitle, QLabel#reviewWord { color: %1; }"
                         "QLabel#modeSubtitle, QLabel#matchingMode, QLabel#readyMode, QLabel#readyText,"
                         " QLabel#promptTitle, QLabel#reviewCorrect, QLabel#reviewSeconds { color: %2; }"
                         "QLabel#questionBadge { color: %3; background: %4; border-radius: 14px;"
                         " padding: 4px 14px; }")
              .arg(scheme.onSurface.name(), scheme.onSurfaceVariant.name(),
                   scheme.isDark() ? AppColors::lerp(brand, Qt::white, 0.45).name() : brand.name(),
                   AppColors::composite(brand, scheme.isDark() ? 0.26 : 0.12, scheme.surface).name()));
    // Icons are painted, not styled, so they are made again on each restyle: white on filled
    // buttons, brand (lightened in dark schemes) on tonal ones, and the surface text colour on the
    // rest; buttons without an iconName are skipped.
    for (QPushButton *pushButton : findChildren<QPushButton *>()) {
        const QString icon = pushButton->property("iconName").toString();
        if (icon.isEmpty())
            continue;
        const QString variant = pushButton->property("variant").toString();
        QColor tone = scheme.onSurface;
        if (variant == QStringLiteral("filled"))
            tone = Qt::white;
        else if (variant == QStringLiteral("tonal"))
            tone = scheme.isDark() ? AppColors::lerp(brand, Qt::white, 0.45) : brand;
        pushButton->setIcon(MaterialIcons::icon(icon, tone));
    }
}
