/*
 * Lists the reading texts given at construction, LongTexts::all() by default, under category
 * filter chips. showCategory() rebuilds the card column from m_texts and switches the body between
 * the list and an empty state. It also puts the scroll back at the top. Clicking a card opens
 * showDetail(), a bottom sheet holding a LongTextDetail. Its add request runs addSentence(): a
 * prompt, then a save to the long-sentence provider, then a snack that reports how the save went.
 */
#include "pages/LongTextsPage.h"

#include "models/LongTexts.h"
#include "pages/longtexts/AddSentenceDialog.h"
#include "pages/longtexts/LongTextCard.h"
#include "pages/longtexts/LongTextDetail.h"
#include "providers/LongSentenceProvider.h"
#include "providers/ProviderRegistry.h"
#include "services/ErrorText.h"
#include "theme/AppColors.h"
#include "utils/FutureWatch.h"
#include "widgets/AppBar.h"
#include "widgets/BottomSheet.h"
#include "widgets/FilterChipBar.h"
#include "widgets/MaxWidthContent.h"
#include "widgets/SnackBar.h"
#include "widgets/WordListParts.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The share of the window's height the reading sheet asks BottomSheet::open for.
constexpr double kSheetFraction = 0.75;
constexpr int kTextsSidePadding = 16;

// The all-category comes first, then each distinct category in the order it is first met. For
// example, texts in categories A, B, A give [all, A, B].
QStringList categoriesOf(const QList<LongText> &texts)
{
    QStringList list{LongTexts::allCategory()};
    for (const LongText &text : texts)
        if (!list.contains(text.category))
            list.append(text.category);
    return list;
}

} // namespace

LongTextsPage::LongTextsPage(QWidget *parent)
    : LongTextsPage(LongTexts::all(), parent)
{
}

// m_category starts at the all-category, so the page opens unfiltered.
LongTextsPage::LongTextsPage(const QList<LongText> &texts, QWidget *parent)
    : QWidget(parent)
    , m_texts(texts)
    , m_category(LongTexts::allCategory())
{
    setObjectName(QStringLiteral("longTextsPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AppBar(title(), this));

    m_chips = new FilterChipBar(this);
    m_chips->setObjectName(QStringLiteral("categoryFilters"));
    QList<FilterChipBar::Entry> entries;
    for (const QString &category : categoriesOf(m_texts))
        entries.append({category, category});
    m_chips->setEntries(entries);
    column->addWidget(new MaxWidthContent(m_chips, QMargins(kTextsSidePadding, 6, kTextsSidePadding, 0)));

    m_body = new QStackedWidget(this);
    m_body->setObjectName(QStringLiteral("longTextsBody"));
    auto *scroll = new QScrollArea(m_body);
    // Kept so that showCategory() can reset the vertical scroll.
    m_scroll = scroll;
    scroll->setObjectName(QStringLiteral("longTextsScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    m_cards = new QWidget;
    m_cards->setObjectName(QStringLiteral("longTextsList"));
    m_cardColumn = new QVBoxLayout(m_cards);
    m_cardColumn->setContentsMargins(0, 6, 0, 20);
    m_cardColumn->setSpacing(12);
    // The stretch stays last; showCategory() inserts cards in front of it and never removes it.
    m_cardColumn->addStretch(1);
    scroll->setWidget(new MaxWidthContent(m_cards, QMargins(kTextsSidePadding, 0, kTextsSidePadding, 0)));
    // The order of addWidget must match BodyPage: the list at 0, the empty state at 1.
    m_body->addWidget(scroll);
    auto *empty = new EmptyListState(QStringLiteral("article"), AccentColors::lightGrey, QStringLiteral("暂无内容"),
                                     QString(), m_body);
    empty->setObjectName(QStringLiteral("emptyState"));
    m_body->addWidget(empty);
    column->addWidget(m_body, 1);

    connect(m_chips, &FilterChipBar::selected, this, &LongTextsPage::showCategory);
    showCategory(m_category);
}

QString LongTextsPage::title()
{
    return QStringLiteral("长文");
}

void LongTextsPage::showCategory(const QString &category)
{
    m_category = category;
    m_chips->setSelectedKey(category);
    // Removes every card but keeps the trailing stretch. Deleting a card drops its click
    // connection.
    while (m_cardColumn->count() > 1) {
        QLayoutItem *item = m_cardColumn->takeAt(0);
        delete item->widget();
        delete item;
    }
    int shown = 0;
    for (const LongText &text : std::as_const(m_texts)) {
        // The all-category matches every text. Any other key matches texts with exactly that
        // category.
        if (category != LongTexts::allCategory() && text.category != category)
            continue;
        auto *card = new LongTextCard(text, m_cards);
        // The lambda keeps its own copy of the text, so the click still works after m_texts
        // changes.
        connect(card, &QAbstractButton::clicked, this, [this, text] { showDetail(text); });
        m_cardColumn->insertWidget(m_cardColumn->count() - 1, card);
        // At once, not at the layout's next turn, so the list is whole when this returns.
        card->show();
        ++shown;
    }
    // Under the all-category this page shows only when m_texts is empty.
    m_body->setCurrentIndex(shown == 0 ? EmptyPage : ListPage);
    // Another filter is another list: it starts at its top, not where the
    // last one was left.
    m_scroll->verticalScrollBar()->setValue(0);
}

BottomSheet *LongTextsPage::showDetail(const LongText &text)
{
    // Built without a parent and handed to the sheet as its content.
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("longTextDetailScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *detail = new LongTextDetail(text);
    scroll->setWidget(new MaxWidthContent(detail));
    // Opened over the top-level window, so the sheet covers the whole window rather than just this
    // page.
    BottomSheet *sheet = BottomSheet::open(window(), scroll, kSheetFraction);
    connect(detail, &LongTextDetail::closeRequested, sheet, &BottomSheet::dismiss);
    connect(detail, &LongTextDetail::addRequested, this, [this, text] { addSentence(text); });
    return sheet;
}

void LongTextsPage::addSentence(const LongText &text)
{
    // No input means the prompt was left without a sentence, so nothing is saved.
    const std::optional<AddSentenceInput> input = AddSentencePrompt::ask(this);
    if (!input)
        return;
    LongSentenceProvider &holder = ProviderRegistry::instance().longSentenceProvider();
    // The message waits for the store: it only claims what has been saved.
    whenFinished(holder.addSentence(input->sentence, input->translation, LongTexts::excerpt(text.english), text.title),
                 this, [this](QFuture<void> done) {
                     if (const auto failure = futureFailure(done)) {
                         qWarning().noquote() << "Saving the long sentence failed:" << failureText(failure);
                         SnackBarHost::showFor(this, describeError(failure));
                         return;
                     }
                     SnackBarHost::showFor(this, QStringLiteral("已加入长句记忆"));
                 });
}
