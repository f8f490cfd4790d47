/*
 * Shows the mastered words in a three-page stack: a spinner until the first successful load, an
 * empty notice when there are none, and otherwise a count header over the word list. Words arrive
 * asynchronously from the word provider; each successful load replaces the list and calls refresh,
 * which picks the page from m_loading and the list's row count. Row buttons either speak a word or
 * take it out of the mastered set. A successful removal reloads the list, but only while the page
 * is visible. Activating a row opens the word's full card in a bottom sheet.
 */
#include "pages/MasteredWordsPage.h"

#include "providers/ProviderRegistry.h"
#include "providers/WordProvider.h"
#include "services/MediaNotices.h"
#include "services/TtsService.h"
#include "theme/AppColors.h"
#include "utils/FutureWatch.h"
#include "widgets/BottomSheet.h"
#include "widgets/LoadingPane.h"
#include "widgets/MaxWidthContent.h"
#include "widgets/PageFrame.h"
#include "widgets/SnackBar.h"
#include "widgets/WordCard.h"
#include "widgets/WordListParts.h"
#include "widgets/WordListView.h"

#include <QDebug>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Passed to BottomSheet::open as the fraction for the word detail sheet.
constexpr double kSheetFraction = 0.7;

} // namespace

MasteredWordsPage::MasteredWordsPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("masteredWordsPage"));
    auto *column = createPageColumn(this, title());

    m_body = new QStackedWidget(this);
    m_body->setObjectName(QStringLiteral("masteredBody"));
    // Pages are added in BodyPage order (loading 0, empty 1, list 2), because refresh switches by
    // those indices.
    m_body->addWidget(createLoadingPane(m_body));

    m_empty = new EmptyListState(QStringLiteral("star"), AccentColors::green, QStringLiteral("还没有熟练的单词"),
                                 QStringLiteral("在背单词页面标记\"熟练\"后这里就会出现"), m_body);
    m_body->addWidget(m_empty);

    auto *listPage = new QWidget(m_body);
    auto *listColumn = new QVBoxLayout(listPage);
    listColumn->setContentsMargins(0, 12, 0, 0);
    listColumn->setSpacing(8);
    m_header = new WordListHeader(QStringLiteral("star"), AccentColors::green, QStringLiteral("点击查看详情"));
    listColumn->addWidget(
        new MaxWidthContent(m_header, QMargins(WordListView::sidePadding, 0, WordListView::sidePadding, 0)));
    m_list = new WordListView(WordAvatarStyle::green, {WordRowButton::speak, WordRowButton::unmaster}, listPage);
    m_list->setObjectName(QStringLiteral("masteredList"));
    listColumn->addWidget(m_list, 1);
    m_body->addWidget(listPage);
    column->addWidget(m_body, 1);

    connect(m_list, &WordListView::buttonClicked, this, &MasteredWordsPage::onButton);
    connect(m_list, &WordListView::wordActivated, this, &MasteredWordsPage::showDetail);
    // Because m_loading starts true, this first refresh shows the spinner while the load is
    // running.
    refresh();
    loadWords();
}

QString MasteredWordsPage::title()
{
    return QStringLiteral("熟练词库");
}

void MasteredWordsPage::loadWords()
{
    whenFinished(ProviderRegistry::instance().wordProvider().getMasteredWords(), this,
                 [this](QFuture<QList<Word>> done) {
                     // A failed load keeps what is on screen: the spinner, or the last list.
                     if (const auto failure = futureFailure(done)) {
                         qWarning().noquote() << "Loading the mastered words failed:" << failureText(failure);
                         return;
                     }
                     m_list->setWords(done.result());
                     // m_loading is cleared only here, so if every load fails the spinner stays
                     // up.
                     m_loading = false;
                     refresh();
                 });
}

void MasteredWordsPage::refresh()
{
    if (m_loading) {
        m_body->setCurrentIndex(LoadingPage);
        return;
    }
    if (m_list->count() == 0) {
        m_body->setCurrentIndex(EmptyPage);
        return;
    }
    // For example, 12 words give "共 12 个熟练词"; the header is only updated when the list page is
    // about to be shown.
    m_header->setText(QStringLiteral("共 %1 个熟练词").arg(m_list->count()));
    m_body->setCurrentIndex(ListPage);
}

void MasteredWordsPage::onButton(const Word &word, WordRowButton button)
{
    if (button == WordRowButton::speak)
        MediaNotices::watchSpeech(TtsService::instance().speakEnglish(word.word), this, "Speaking the word failed:");
    else if (button == WordRowButton::unmaster)
        unmark(word);
}

void MasteredWordsPage::unmark(const Word &word)
{
    // The snack bar text is built now and captured by value, so the callback does not need the
    // word.
    const QString text = QStringLiteral("已从熟练词库移除 \"") + word.word + QStringLiteral("\"");
    whenFinished(
        ProviderRegistry::instance().wordProvider().unmarkMastered(word), this, [this, text](QFuture<void> done) {
            if (const auto failure = futureFailure(done)) {
                qWarning().noquote() << "Taking the word out of the mastered words failed:" << failureText(failure);
                return;
            }
            // A page that is hidden when the removal finishes skips the reload and the snack bar,
            // so its list still shows the word until the next load.
            if (!isVisible())
                return;
            loadWords();
            SnackBarHost::showFor(this, text);
        });
}

void MasteredWordsPage::showDetail(const Word &word)
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("wordDetailScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(new MaxWidthContent(alignedTop(new WordCard(word))));
    BottomSheet::open(window(), scroll, kSheetFraction);
}
