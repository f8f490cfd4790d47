/*
 * Shows the word book as a stacked body that switches between an empty state and a list of the
 * word provider's word-book words, with row buttons to speak, mark remembered, mark mastered or
 * remove a word. The provider's changed signal drives refresh, which rebuilds the list only when
 * shown fields differ and also keeps an open detail sheet's card in step. Loading is asked for
 * once, on the first show, after the first frame. Row actions run through the provider
 * asynchronously: a failure is logged as a warning, and success shows a snack bar only while the
 * page is visible.
 */
#include "pages/WordBookPage.h"

#include "pages/LoopQuizPage.h"
#include "providers/ProviderRegistry.h"
#include "providers/WordProvider.h"
#include "services/MediaNotices.h"
#include "services/TtsService.h"
#include "theme/AppColors.h"
#include "utils/FutureWatch.h"
#include "widgets/AppBar.h"
#include "widgets/BottomSheet.h"
#include "widgets/MaxWidthContent.h"
#include "widgets/Navigator.h"
#include "widgets/PageFrame.h"
#include "widgets/SnackBar.h"
#include "widgets/WordCard.h"
#include "widgets/WordListParts.h"
#include "widgets/WordListView.h"

#include <QDebug>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr double kSheetFraction = 0.7;

QString quoted(const QString &text)
{
    return QStringLiteral("\"") + text + QStringLiteral("\"");
}

// What a row shows; a change elsewhere (a search, a test answer) leaves the list as it is.
bool sameRows(const QList<Word> &a, const QList<Word> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const Word &x = a.at(i);
        const Word &y = b.at(i);
        // Only these six fields are compared, so a change in any other field, such as
        // isInWordBook, keeps the current rows.
        if (x.id != y.id || x.word != y.word || x.definition != y.definition || x.partOfSpeech != y.partOfSpeech
            || x.isRemembered != y.isRemembered || x.isMastered != y.isMastered)
            return false;
    }
    return true;
}

} // namespace

WordBookPage::WordBookPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("wordBookPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *bar = new AppBar(title(), this);
    m_loopButton = bar->addAction(QStringLiteral("repeat"), QString());
    m_loopButton->setObjectName(QStringLiteral("loopQuizButton"));
    m_loopButton->setText(QStringLiteral("循环背词"));
    m_loopButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The quiz page goes on the nearest navigator; with none found, the click does nothing.
    connect(m_loopButton, &QToolButton::clicked, this, [this] {
        if (Navigator *navigator = Navigator::of(this))
            navigator->push(new LoopQuizPage(LoopSource::wordBook));
    });
    column->addWidget(bar);

    m_body = new QStackedWidget(this);
    m_body->setObjectName(QStringLiteral("wordBookBody"));
    // The empty state goes in first and the list page second; refresh switches between them with
    // EmptyPage and ListPage, so this addWidget order has to agree with those values.
    m_empty = new EmptyListState(QStringLiteral("bookmark_border"), AccentColors::orange,
                                 QStringLiteral("生词本还是空的"), QStringLiteral("学习时点击\"生词本\"按钮添加"),
                                 m_body);
    m_body->addWidget(m_empty);

    auto *listPage = new QWidget(m_body);
    auto *listColumn = new QVBoxLayout(listPage);
    listColumn->setContentsMargins(0, 12, 0, 0);
    listColumn->setSpacing(8);
    m_header = new WordListHeader(QStringLiteral("bookmark"), AccentColors::orange, QStringLiteral("点击查看详情"));
    listColumn->addWidget(
        new MaxWidthContent(m_header, QMargins(WordListView::sidePadding, 0, WordListView::sidePadding, 0)));
    m_list = new WordListView(
        WordAvatarStyle::orangeGradient,
        {WordRowButton::speak, WordRowButton::remember, WordRowButton::master, WordRowButton::remove}, listPage);
    m_list->setObjectName(QStringLiteral("wordBookList"));
    m_list->setButtonToolTip(WordRowButton::remember, QStringLiteral("记住"));
    m_list->setButtonToolTip(WordRowButton::master, QStringLiteral("熟练"));
    listColumn->addWidget(m_list, 1);
    m_body->addWidget(listPage);
    column->addWidget(m_body, 1);

    connect(m_list, &WordListView::buttonClicked, this, &WordBookPage::onButton);
    connect(m_list, &WordListView::wordActivated, this, &WordBookPage::showDetail);
    connect(&ProviderRegistry::instance().wordProvider(), &WordProvider::changed, this, &WordBookPage::refresh);
    // Called once here so the page opens with whatever the holder already has, before any load has
    // finished.
    refresh();
}

QString WordBookPage::title()
{
    return QStringLiteral("生词本");
}

void WordBookPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show asks for a load; later changes reach the page through the provider's
    // changed signal.
    if (m_loadAsked)
        return;
    m_loadAsked = true;
    // After the first frame, so the page opens at once with what the holder has.
    QTimer::singleShot(0, this, [this] {
        // The page does not wait on this future; a failure is only logged with the given prefix.
        detachLogged(ProviderRegistry::instance().wordProvider().loadWordBook(), this, "Loading the word book failed:");
    });
}

void WordBookPage::refresh()
{
    // Runs first, so an open detail card still follows the change when the word book has just
    // become empty.
    followInSheet();
    const QList<Word> &current = ProviderRegistry::instance().wordProvider().wordBookWords();
    if (current.isEmpty()) {
        // Clearing the list means a later non-empty word book differs from it in size, so sameRows
        // fails and the rows are rebuilt.
        m_list->setWords({});
        m_body->setCurrentIndex(EmptyPage);
        return;
    }
    // Rebuilding only on a real difference leaves the current rows untouched when the change was
    // elsewhere.
    if (!sameRows(current, m_list->words()))
        m_list->setWords(current);
    // For example, three words give the header "共 3 个生词".
    m_header->setText(QStringLiteral("共 %1 个生词").arg(current.size()));
    m_body->setCurrentIndex(ListPage);
}

void WordBookPage::onButton(const Word &word, WordRowButton button)
{
    switch (button) {
    case WordRowButton::speak:
        MediaNotices::watchSpeech(TtsService::instance().speakEnglish(word.word), this, "Speaking the word failed:");
        break;
    case WordRowButton::remember:
        markRemembered(word);
        break;
    case WordRowButton::master:
        markMastered(word);
        break;
    case WordRowButton::remove:
        remove(word);
        break;
    // This page's list has no unmaster button, so this case does nothing.
    case WordRowButton::unmaster:
        break;
    }
}

void WordBookPage::markRemembered(const Word &word)
{
    const QString text = quoted(word.word) + QStringLiteral(" 已标记为已记住");
    whenFinished(ProviderRegistry::instance().wordProvider().markAsRemembered(word), this,
                 [this, text](QFuture<void> done) {
                     // On failure the warning replaces the snack bar, so the user sees no
                     // confirmation.
                     if (const auto failure = futureFailure(done)) {
                         qWarning().noquote() << "Marking the word remembered failed:" << failureText(failure);
                         return;
                     }
                     // The future may finish after the page is hidden, and then no snack bar is
                     // shown.
                     if (isVisible())
                         SnackBarHost::showFor(this, text);
                 });
}

void WordBookPage::markMastered(const Word &word)
{
    const QString text = quoted(word.word) + QStringLiteral(" 已标记为已熟练");
    whenFinished(ProviderRegistry::instance().wordProvider().markAsMastered(word), this,
                 [this, text](QFuture<void> done) {
                     if (const auto failure = futureFailure(done)) {
                         qWarning().noquote() << "Marking the word mastered failed:" << failureText(failure);
                         return;
                     }
                     if (isVisible())
                         SnackBarHost::showFor(this, text);
                 });
}

void WordBookPage::remove(const Word &word)
{
    whenFinished(
        ProviderRegistry::instance().wordProvider().removeFromWordBook(word), this, [this, word](QFuture<void> done) {
            if (const auto failure = futureFailure(done)) {
                qWarning().noquote() << "Removing the word from the word book failed:" << failureText(failure);
                return;
            }
            if (!isVisible())
                return;
            // The undo outlives the page: it puts the word back through the holder, which stays.
            SnackBarHost::showFor(
                this,
                SnackBarRequest{QStringLiteral("已从生词本移除 ") + quoted(word.word), SnackBarHost::defaultDurationMs,
                                QStringLiteral("撤销"), [word] {
                                    // The undo can fire after the registry has been taken down; it
                                    // then does nothing.
                                    if (!ProviderRegistry::isInstalled())
                                        return;
                                    WordProvider &holder = ProviderRegistry::instance().wordProvider();
                                    detachLogged(holder.addToWordBook(word), &holder, "Putting the word back failed:");
                                }});
        });
}

void WordBookPage::showDetail(const Word &word)
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("wordDetailScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *card = new WordCard(word);
    // Remembered so followInSheet can push later flag changes into the card while the sheet is
    // open.
    m_sheetCard = card;
    scroll->setWidget(new MaxWidthContent(alignedTop(card)));
    BottomSheet::open(window(), scroll, kSheetFraction);
}

void WordBookPage::followInSheet()
{
    if (!m_sheetCard)
        return;
    const Word &shown = m_sheetCard->word();
    // Matches by id and resets the card only when its word-book, remembered or mastered flag
    // differs, so an unchanged entry leaves the card alone.
    for (const Word &entry : ProviderRegistry::instance().wordProvider().wordBookWords()) {
        if (entry.id != shown.id)
            continue;
        if (entry.isInWordBook != shown.isInWordBook || entry.isRemembered != shown.isRemembered
            || entry.isMastered != shown.isMastered)
            m_sheetCard->setWord(entry);
        return;
    }
    // Taken out of the word book from the card: it offers to put it back.
    if (shown.isInWordBook) {
        WordChanges out;
        out.isInWordBook = false;
        m_sheetCard->setWord(shown.copyWith(out));
    }
}
