/*
 * Shows the review queue held by ReviewProvider one word at a time and sends the learner's grades
 * back to it. A stacked widget switches among a loading view, the review view and a finished view.
 * refresh runs on each changed signal of the holder: it picks the view, updates the progress bar
 * and word panel, and creates or updates a single WordCard below them. rate and skip only ask the
 * holder to move on and set m_movedOn, so the following refresh scrolls back to the top and places
 * the keyboard focus. Tab order and colors are handled by the focusNextPrevChild and changeEvent
 * overrides.
 */
#include "pages/ReviewPage.h"

#include "pages/review/RatingButton.h"
#include "providers/ProviderRegistry.h"
#include "providers/ReviewProvider.h"
#include "services/MediaNotices.h"
#include "services/TtsService.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "utils/FutureWatch.h"
#include "widgets/Card.h"
#include "widgets/FocusMarks.h"
#include "widgets/FocusOrder.h"
#include "widgets/Labels.h"
#include "widgets/LoadingPane.h"
#include "widgets/MaterialIcons.h"
#include "widgets/MaxWidthContent.h"
#include "widgets/PageFrame.h"
#include "widgets/TagChip.h"
#include "widgets/WordCard.h"

#include <QApplication>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One grade button: its caption, the quality passed to rate, its accent color, icon name and
// object name.
struct RatingSpec
{
    const char *label;
    int quality;
    QColor color;
    const char *icon;
    const char *objectName;
};

// Quality 1 is never offered; 0 and 2 count as a lapse in the scheduler.
constexpr RatingSpec kRatings[] = {
    {"忘记", 0, AccentColors::red, "close", "forgotButton"},  {"困难", 2, AccentColors::orange, "check", "hardButton"},
    {"一般", 3, AccentColors::amber, "check", "fairButton"},  {"简单", 4, AccentColors::green, "check", "easyButton"},
    {"完美", 5, AccentColors::blue, "star", "perfectButton"},
};

// Shorthand for the review holder from the registry.
ReviewProvider &reviews()
{
    return ProviderRegistry::instance().reviewProvider();
}

// Yields the text untrimmed when it is present and not blank; a missing or whitespace-only value
// gives an empty string, which shownPhonetic treats as absent.
QString nonEmpty(const std::optional<QString> &text)
{
    return text && !text->trimmed().isEmpty() ? *text : QString();
}

} // namespace

ReviewPage::ReviewPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("reviewPage"));
    auto *column = createPageColumn(this, title());

    // refresh picks among these pages through LoadingPage, ReviewingPage and FinishedPage,
    // matching the order they are added here. The first page added becomes current, so the loading
    // view shows until the first refresh.
    m_body = new QStackedWidget(this);
    m_body->setObjectName(QStringLiteral("reviewBody"));
    m_body->addWidget(buildLoading());
    m_body->addWidget(buildReview());
    m_body->addWidget(buildFinished());
    column->addWidget(m_body, 1);

    // refresh is not called here; the view first changes with the holder's first changed signal.
    connect(&reviews(), &ReviewProvider::changed, this, &ReviewPage::refresh);
    applyStyle();
    // Read while the page is pushed and drawn: the worker reads the first
    // words meanwhile, so the first card comes with the first frames. The
    // loading view stands until then, not the queue as the last visit left it.
    detachLogged(reviews().loadDueReviews(), &reviews(), "review: loading failed:");
}

ReviewPage::~ReviewPage() = default;

QString ReviewPage::title()
{
    return QStringLiteral("今日复习");
}

// Prefers the US phonetic, then the UK one, then the general one: with US "  " and UK "/x/" the UK
// text is shown, and if both are blank the general text is returned even when it is empty.
QString ReviewPage::shownPhonetic(const std::optional<QString> &us, const std::optional<QString> &uk,
                                  const QString &general)
{
    if (const QString text = nonEmpty(us); !text.isEmpty())
        return text;
    if (const QString text = nonEmpty(uk); !text.isEmpty())
        return text;
    return general;
}

// ----- building -----

QWidget *ReviewPage::buildLoading()
{
    // applyStyle looks for a bar named loadingIndicator in the page and tints it when found.
    return createLoadingPane(m_body);
}

QWidget *ReviewPage::buildReview()
{
    auto *review = new QWidget(m_body);
    review->setObjectName(QStringLiteral("reviewArea"));
    auto *column = new QVBoxLayout(review);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *progress = new QWidget(review);
    progress->setObjectName(QStringLiteral("progressRow"));
    auto *progressRow = new QHBoxLayout(progress);
    progressRow->setContentsMargins(20, 12, 20, 8);
    progressRow->setSpacing(12);
    m_progressBar = new QProgressBar(progress);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setTextVisible(false);
    m_progressBar->setFixedHeight(6);
    progressRow->addWidget(m_progressBar, 1);
    m_progressText = new QLabel(progress);
    m_progressText->setObjectName(QStringLiteral("progressText"));
    m_progressText->setFont(scaledFont(m_progressText->font(), 1.0, QFont::DemiBold));
    progressRow->addWidget(m_progressText);
    column->addWidget(new MaxWidthContent(progress));

    auto *scroll = new QScrollArea(review);
    m_scroll = scroll;
    scroll->setObjectName(QStringLiteral("reviewScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    auto *contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(8);
    contentColumn->addWidget(buildWordPanel(content));
    // The slot stays empty until refresh creates the word card inside it with the first word.
    m_cardSlot = new QWidget(content);
    auto *slotColumn = new QVBoxLayout(m_cardSlot);
    slotColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->addWidget(m_cardSlot);
    contentColumn->addStretch(1);
    scroll->setWidget(new MaxWidthContent(content, QMargins(12, 4, 12, 8)));
    column->addWidget(scroll, 1);
    // The grades stay in view under the scrolling detail, whatever its length.
    auto *ratings = new MaxWidthContent(buildRatingPanel(review), QMargins(12, 0, 12, 8));
    ratings->setObjectName(QStringLiteral("ratingDock"));
    // refresh, openWordAtTop and focusNextPrevChild test focus against this dock to tell the
    // grades from the rest of the page.
    m_ratingDock = ratings;
    column->addWidget(ratings);
    return review;
}

QWidget *ReviewPage::buildWordPanel(QWidget *parent)
{
    auto *panel = new Card(parent);
    panel->setObjectName(QStringLiteral("wordPanel"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(28, 24, 28, 24);
    column->setSpacing(10);

    auto *wordRow = new QHBoxLayout;
    wordRow->setSpacing(8);
    // Stretches on both sides center the headword and its speaker as one group.
    wordRow->addStretch(1);
    m_wordLabel = new QLabel(panel);
    m_wordLabel->setObjectName(QStringLiteral("wordLabel"));
    m_wordLabel->setAlignment(Qt::AlignCenter);
    m_wordLabel->setWordWrap(true);
    m_wordLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont wordFont = font();
    wordFont.setPixelSize(38);
    wordFont.setBold(true);
    wordFont.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    m_wordLabel->setFont(wordFont);
    wordRow->addWidget(m_wordLabel);
    m_speakButton = new QToolButton(panel);
    m_speakButton->setObjectName(QStringLiteral("speakButton"));
    m_speakButton->setAutoRaise(true);
    m_speakButton->setIconSize(QSize(26, 26));
    m_speakButton->setToolTip(QStringLiteral("朗读"));
    m_speakButton->setCursor(Qt::PointingHandCursor);
    connect(m_speakButton, &QToolButton::clicked, this, &ReviewPage::speak);
    wordRow->addWidget(m_speakButton);
    wordRow->addStretch(1);
    column->addLayout(wordRow);

    m_phoneticLabel = new QLabel(panel);
    m_phoneticLabel->setObjectName(QStringLiteral("phoneticLabel"));
    m_phoneticLabel->setAlignment(Qt::AlignCenter);
    m_phoneticLabel->setFont(scaledFont(m_phoneticLabel->font(), 1.25));
    m_phoneticLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_phoneticLabel);

    m_posChip = new TagChip(QString(), AccentColors::blue, panel);
    m_posChip->setObjectName(QStringLiteral("partOfSpeechChip"));
    column->addWidget(m_posChip, 0, Qt::AlignHCenter);

    auto *definitionBox = new QFrame(panel);
    definitionBox->setObjectName(QStringLiteral("definitionBox"));
    definitionBox->setAttribute(Qt::WA_StyledBackground);
    auto *boxColumn = new QVBoxLayout(definitionBox);
    boxColumn->setContentsMargins(16, 12, 16, 12);
    m_definitionLabel = new QLabel(definitionBox);
    m_definitionLabel->setObjectName(QStringLiteral("definitionLabel"));
    m_definitionLabel->setAlignment(Qt::AlignCenter);
    m_definitionLabel->setWordWrap(true);
    m_definitionLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_definitionLabel->setFont(scaledFont(m_definitionLabel->font(), 1.15));
    boxColumn->addWidget(m_definitionLabel);
    column->addWidget(definitionBox);
    return panel;
}

QWidget *ReviewPage::buildRatingPanel(QWidget *parent)
{
    auto *panel = new Card(parent);
    panel->setObjectName(QStringLiteral("ratingPanel"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(20, 18, 20, 12);
    column->setSpacing(14);
    auto *heading = new QLabel(QStringLiteral("记忆程度"), panel);
    heading->setObjectName(QStringLiteral("ratingTitle"));
    heading->setFont(scaledFont(heading->font(), 1.1, QFont::Bold));
    column->addWidget(heading);

    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    row->addStretch(1);
    // A stretch precedes the first button and follows each one, spreading the five buttons evenly
    // across the row.
    for (const RatingSpec &spec : kRatings) {
        auto *button = new RatingButton(QString::fromUtf8(spec.label), QString::fromLatin1(spec.icon), spec.color,
                                        spec.quality, panel);
        button->setObjectName(QString::fromLatin1(spec.objectName));
        // The quality is copied into the lambda, so each button keeps its own value after the
        // loop.
        connect(button, &RatingButton::clicked, this, [this, quality = spec.quality] { rate(quality); });
        row->addWidget(button);
        row->addStretch(1);
        m_ratingButtons << button;
    }
    column->addLayout(row);

    m_skipButton = new QPushButton(QStringLiteral("跳过，稍后复习"), panel);
    m_skipButton->setObjectName(QStringLiteral("skipButton"));
    m_skipButton->setFlat(true);
    m_skipButton->setCursor(Qt::PointingHandCursor);
    connect(m_skipButton, &QPushButton::clicked, this, &ReviewPage::skip);
    column->addWidget(m_skipButton, 0, Qt::AlignHCenter);
    return panel;
}

QWidget *ReviewPage::buildFinished()
{
    auto *finished = new QWidget(m_body);
    finished->setObjectName(QStringLiteral("finishedState"));
    auto *column = new QVBoxLayout(finished);
    column->setContentsMargins(32, 24, 32, 24);
    column->setSpacing(10);
    column->addStretch(1);
    m_finishedIcon = new QLabel(finished);
    m_finishedIcon->setObjectName(QStringLiteral("finishedIcon"));
    m_finishedIcon->setAlignment(Qt::AlignCenter);
    column->addWidget(m_finishedIcon);
    column->addSpacing(6);
    auto *cheer = new QLabel(QStringLiteral("太棒了！"), finished);
    cheer->setObjectName(QStringLiteral("finishedTitle"));
    cheer->setAlignment(Qt::AlignCenter);
    cheer->setFont(scaledFont(cheer->font(), 1.7, QFont::Bold));
    column->addWidget(cheer);
    auto *none = new QLabel(QStringLiteral("今天没有需要复习的单词"), finished);
    none->setObjectName(QStringLiteral("finishedText"));
    none->setAlignment(Qt::AlignCenter);
    none->setFont(scaledFont(none->font(), 1.1));
    column->addWidget(none);
    auto *hint = new QLabel(QStringLiteral("学新单词后会自动加入复习计划"), finished);
    hint->setObjectName(QStringLiteral("finishedHint"));
    hint->setAlignment(Qt::AlignCenter);
    hint->setFont(scaledFont(hint->font(), 0.9));
    column->addWidget(hint);
    column->addStretch(1);
    return finished;
}

// ----- showing -----

void ReviewPage::refresh()
{
    // Redraws from the holder's state alone, so it can run any number of times for the same word
    // without side effects on the card.
    const ReviewProvider &queue = reviews();
    // The next word of a long queue still being read counts as loading too.
    if (queue.isLoading() || queue.waitsForNextWord()) {
        // Hiding the grades would send the focus on to some other control.
        if (QWidget *focused = QApplication::focusWidget(); focused && m_ratingDock->isAncestorOf(focused))
            m_focusAfterLoad = focused;
        // Only the visible page changes; the word panel keeps what it showed.
        m_body->setCurrentIndex(LoadingPage);
        return;
    }
    // The current word is read only after the loading check, once the holder has a word ready or
    // has run out.
    const std::optional<Word> word = queue.currentWord();
    // An empty queue or no current word both end in the finished view.
    if (queue.dueWords().isEmpty() || !word) {
        m_body->setCurrentIndex(FinishedPage);
        return;
    }
    const int total = queue.dueCount();
    // currentIndex is zero-based: index 2 in a queue of 10 shows "3/10" with the bar at 3 of 10.
    const int position = queue.currentIndex() + 1;
    if (total < 0) {
        // A long queue shows its first card before it is counted: the
        // progress stays blank until the count comes.
        m_progressBar->setRange(0, 1);
        m_progressBar->setValue(0);
        m_progressText->clear();
    } else {
        m_progressBar->setRange(0, total);
        m_progressBar->setValue(position);
        m_progressText->setText(QStringLiteral("%1/%2").arg(position).arg(total));
    }

    m_wordLabel->setText(word->word);
    const QString phonetic = shownPhonetic(word->usPhonetic, word->ukPhonetic, word->phonetic);
    m_phoneticLabel->setText(phonetic);
    // The phonetic line and the part-of-speech chip are hidden, not shown blank, when the word has
    // none.
    m_phoneticLabel->setVisible(!phonetic.isEmpty());
    const QString partOfSpeech = word->partOfSpeechChinese();
    m_posChip->setText(partOfSpeech);
    m_posChip->setVisible(!partOfSpeech.isEmpty());
    m_definitionLabel->setText(word->definition);

    // The card keeps its own state (accent, added to the word book) while it
    // shows the same word; it moves on only with the queue.
    if (!m_card) {
        // The callback reads the card's word at the time it runs, so it marks whichever word the
        // card then shows as in the word book.
        const auto addedToWordBook = [this] {
            if (!m_card)
                return;
            Word added = m_card->word();
            added.isInWordBook = true;
            m_card->setWord(added);
        };
        // Made in its slot: a card built alone and moved in afterwards is
        // styled and laid out twice, which held up the first card.
        m_card = new WordCard(*word, addedToWordBook, m_cardSlot);
        m_card->setObjectName(QStringLiteral("reviewWordCard"));
        // The slot's layout, made in buildReview, places the card under the word panel inside the
        // scroll area.
        m_cardSlot->layout()->addWidget(m_card);
    } else if (m_card->word().id != word->id) {
        m_card->setWord(*word);
    }
    m_body->setCurrentIndex(ReviewingPage);
    // Each new word opens at its headword, not where the last one was left.
    if (word->id != m_shownId || word->word != m_shownWord || m_movedOn) {
        m_shownId = word->id;
        m_shownWord = word->word;
        m_movedOn = false;
        openWordAtTop();
    }
    // Cleared on each completed refresh, so a remembered focus is reused at most once, by the word
    // shown right after a load.
    m_focusAfterLoad = nullptr;
}

void ReviewPage::openWordAtTop()
{
    // The scroll is reset even while the page is hidden; focus is placed only when it is visible.
    m_scroll->verticalScrollBar()->setValue(0);
    if (!isVisible())
        return;
    QWidget *focused = QApplication::focusWidget();
    // The focus somewhere else in the window (the snack bar) stays there.
    if (focused && focused != this && !isAncestorOf(focused))
        return;
    // A grade button remembered before the loading view gets the focus back only if it can still
    // take it.
    if (m_focusAfterLoad && m_focusAfterLoad->isVisible() && m_focusAfterLoad->isEnabled()) {
        m_focusAfterLoad->setFocus(Qt::OtherFocusReason);
        return;
    }
    // On a grade or "跳过" the keyboard is where it acts; elsewhere (the back
    // arrow, a chip of the detail scrolled away) it goes to the headword's
    // speaker, one Tab before the grades.
    if (!focused || !m_ratingDock->isAncestorOf(focused))
        m_speakButton->setFocus(Qt::OtherFocusReason);
}

void ReviewPage::rate(int quality)
{
    const std::optional<Word> word = reviews().currentWord();
    // m_grading drops further grades until the holder's future finishes, so a quick double click
    // grades a word once.
    if (!word || m_grading)
        return;
    m_grading = true;
    // Set before the grade is stored, so the next refresh reopens at the top even if the same word
    // stays current.
    m_movedOn = true;
    // The holder moves on once the grade is stored; a failed grade leaves the word.
    whenFinished(reviews().markAsRemembered(*word, quality), this, [this](QFuture<void> done) {
        // Cleared on success and failure alike, so after a failed grade the same word can be
        // graded again.
        m_grading = false;
        if (const auto failure = futureFailure(done))
            qWarning().noquote() << "review: grading the word failed:" << failureText(failure);
    });
}

void ReviewPage::skip()
{
    // A skip is refused while a grade is being stored, so the two cannot both move the queue.
    if (m_grading || !reviews().currentWord())
        return;
    m_movedOn = true;
    reviews().skipWord();
}

void ReviewPage::speak()
{
    const std::optional<Word> word = reviews().currentWord();
    if (!word)
        return;
    // Speaks the current headword; failures are reported through MediaNotices with this log
    // prefix.
    MediaNotices::watchSpeech(TtsService::instance().speakEnglish(word->word, true), this,
                              "review: speaking the word failed:");
}

void ReviewPage::applyStyle()
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    m_progressBar->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 3px; }"
                                                " QProgressBar::chunk { background: %2; border-radius: 3px; }")
                                     .arg(scheme.surfaceContainerHighest.name(), AccentColors::indigo.name()));
    m_progressText->setStyleSheet(QStringLiteral("color: %1;").arg(scheme.onSurfaceVariant.name()));
    if (auto *spinner = findChild<QProgressBar *>(QStringLiteral("loadingIndicator")))
        tintLoadingBar(spinner, AccentColors::indigo);
    m_phoneticLabel->setStyleSheet(QStringLiteral("color: %1;").arg(scheme.onSurfaceVariant.name()));
    m_speakButton->setIcon(MaterialIcons::icon(QStringLiteral("volume_up"), scheme.primary));
    m_speakButton->setStyleSheet(FocusMarks::flatIconButtonSheet(QStringLiteral("speakButton"), scheme));
    // The definition box is indigo blended over surfaceContainer, stronger in a dark scheme: 0.16
    // there against 0.07 in a light one.
    if (auto *box = findChild<QFrame *>(QStringLiteral("definitionBox")))
        box->setStyleSheet(
            QStringLiteral("#definitionBox { background: %1; border-radius: 12px; }")
                .arg(AppColors::composite(AccentColors::indigo, scheme.isDark() ? 0.16 : 0.07, scheme.surfaceContainer)
                         .name()));
    m_skipButton->setIcon(MaterialIcons::icon(QStringLiteral("skip_next"), scheme.onSurfaceVariant));
    m_skipButton->setStyleSheet(
        QStringLiteral("#skipButton { color: %1; padding: 6px 12px; }").arg(scheme.onSurfaceVariant.name()));
    // The finished icon keeps a fixed green at 96 pixels whatever the scheme; only the texts
    // around it take scheme colors.
    m_finishedIcon->setPixmap(MaterialIcons::pixmap(QStringLiteral("check_circle"), AccentColors::green, 96));
    for (QLabel *label :
         {findChild<QLabel *>(QStringLiteral("finishedText")), findChild<QLabel *>(QStringLiteral("finishedHint"))}) {
        if (label)
            label->setStyleSheet(QStringLiteral("color: %1;").arg(scheme.onSurfaceVariant.name()));
    }
}

// ----- events -----

bool ReviewPage::focusNextPrevChild(bool next)
{
    // The headword and its speaker, then the grades, then the word's detail:
    // the grades are one Tab from the word, and the detail's many chips come
    // after them (the word card is made with the first word, after the grades).
    QList<QWidget *> top;
    QList<QWidget *> grades;
    QList<QWidget *> detail;
    // Each focus stop is sorted by the part that holds it: the rating dock, the word card once it
    // exists, or anything else.
    for (QWidget *stop : FocusOrder::stopsIn(this)) {
        if (m_ratingDock->isAncestorOf(stop))
            grades.append(stop);
        else if (m_card && m_card->isAncestorOf(stop))
            detail.append(stop);
        else
            top.append(stop);
    }
    // When FocusOrder::move returns false, Qt's own focus chain decides the move.
    return FocusOrder::move(top + grades + detail, next) || QWidget::focusNextPrevChild(next);
}

void ReviewPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // m_finishedIcon is built last, in buildFinished, so palette or style changes during
    // construction are ignored until every widget applyStyle touches exists.
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) && m_finishedIcon)
        applyStyle();
}
