/*
 * Shows the saved long sentences held by the shared LongSentenceProvider. The body is a stack of
 * four pages: loading, error, empty and list. refresh() picks one of these pages from the
 * provider's state, and it runs again on every changed() the provider emits. The list page has
 * filter chips over an inner stack. That stack swaps between the card column and a note shown when
 * the filter matches nothing. Each card hands its speak, remember, master, unmaster and delete
 * requests back to the page, and the page forwards them to the provider. Loading is asked for
 * once, after the first paint.
 */
#include "pages/LongSentencePage.h"

#include "pages/longsentence/SentenceCard.h"
#include "providers/LongSentenceProvider.h"
#include "providers/ProviderRegistry.h"
#include "services/ErrorText.h"
#include "services/MediaNotices.h"
#include "services/TtsService.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "utils/FutureWatch.h"
#include "widgets/AppBar.h"
#include "widgets/FilterChipBar.h"
#include "widgets/LoadingPane.h"
#include "widgets/MaxWidthContent.h"
#include "widgets/SnackBar.h"
#include "widgets/WordListParts.h"

#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Indices of m_listStack. They follow the order of addWidget in the constructor: the scroll area
// first, then the filtered-empty label.
enum ListPageIndex { CardsPage = 0, FilteredEmptyPage = 1 };

constexpr int kSidePadding = 16;

// Each call reaches the provider through the registry, so the page and every card lambda work on
// the same store.
LongSentenceProvider &holder()
{
    return ProviderRegistry::instance().longSentenceProvider();
}

// A sentence that is both remembered and mastered counts only under the mastered key. For example,
// isRemembered=true and isMastered=true fails the remembered filter and passes the mastered one.
// Every other key, allKey included, lets each sentence through.
bool passes(const LongSentence &s, const QString &filter)
{
    if (filter == LongSentencePage::rememberedKey())
        return s.isRemembered && !s.isMastered;
    if (filter == LongSentencePage::masteredKey())
        return s.isMastered;
    return true;
}

} // namespace

LongSentencePage::LongSentencePage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("longSentencePage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AppBar(title(), this));

    m_body = new QStackedWidget(this);
    m_body->setObjectName(QStringLiteral("longSentenceBody"));
    // The order of addWidget on m_body must match BodyPage: loading, error, empty, list.
    m_body->addWidget(createLoadingPane(m_body));

    m_error = new QLabel(m_body);
    m_error->setObjectName(QStringLiteral("loadErrorText"));
    // Plain text, so the provider's error message shows exactly as given.
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_error->setContentsMargins(24, 32, 24, 24);
    m_body->addWidget(m_error);

    m_empty = new EmptyListState(QStringLiteral("text_fields"), AccentColors::lightGrey,
                                 QStringLiteral("长句记忆库为空"), QStringLiteral("在长文中选择句子加入"), m_body);
    m_empty->setObjectName(QStringLiteral("emptyState"));
    m_body->addWidget(m_empty);

    auto *listPage = new QWidget(m_body);
    auto *listColumn = new QVBoxLayout(listPage);
    listColumn->setContentsMargins(0, 8, 0, 0);
    listColumn->setSpacing(4);
    m_chips = new FilterChipBar(listPage);
    m_chips->setObjectName(QStringLiteral("sentenceFilters"));
    // Labels start empty; refresh() fills them with counts once the sentences are there.
    m_chips->setEntries({{allKey(), {}}, {rememberedKey(), {}}, {masteredKey(), {}}});
    listColumn->addWidget(new MaxWidthContent(m_chips, QMargins(kSidePadding, 0, kSidePadding, 0)));

    m_listStack = new QStackedWidget(listPage);
    m_listStack->setObjectName(QStringLiteral("sentenceListStack"));
    auto *scroll = new QScrollArea(m_listStack);
    scroll->setObjectName(QStringLiteral("sentenceScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    m_cards = new QWidget;
    m_cards->setObjectName(QStringLiteral("sentenceList"));
    m_cardColumn = new QVBoxLayout(m_cards);
    m_cardColumn->setContentsMargins(0, 4, 0, 16);
    m_cardColumn->setSpacing(12);
    // The trailing stretch keeps the cards at the top. rebuildCards() treats it as the last item
    // and never removes it.
    m_cardColumn->addStretch(1);
    scroll->setWidget(new MaxWidthContent(m_cards, QMargins(kSidePadding, 0, kSidePadding, 0)));
    m_listStack->addWidget(scroll);
    m_filteredEmpty = new QLabel(m_listStack);
    m_filteredEmpty->setObjectName(QStringLiteral("filteredEmptyText"));
    m_filteredEmpty->setAlignment(Qt::AlignCenter);
    m_listStack->addWidget(m_filteredEmpty);
    listColumn->addWidget(m_listStack, 1);
    m_body->addWidget(listPage);
    column->addWidget(m_body, 1);

    // A new chip only rebuilds the cards. The counts and the body page stay as they are.
    connect(m_chips, &FilterChipBar::selected, this, [this](const QString &key) {
        m_filter = key;
        rebuildCards();
    });
    connect(&holder(), &LongSentenceProvider::changed, this, &LongSentencePage::refresh);
    // Colors are set before the first refresh. That refresh may only show the loading page if
    // nothing has been read yet.
    restyle();
    refresh();
}

QString LongSentencePage::title()
{
    return QStringLiteral("长句记忆");
}

void LongSentencePage::refresh()
{
    const LongSentenceProvider &state = holder();
    // The checks run in a fixed order: loading wins over an error, and an error wins over an empty
    // store.
    if (state.isLoading()) {
        m_body->setCurrentIndex(LoadingPage);
        return;
    }
    if (!state.loadError().isEmpty()) {
        m_error->setText(QStringLiteral("长句加载失败：") + state.loadError());
        m_body->setCurrentIndex(ErrorPage);
        return;
    }
    if (state.sentences().isEmpty()) {
        m_body->setCurrentIndex(EmptyPage);
        return;
    }
    // The counts come from the provider's totals, not from the filtered list.
    m_chips->setLabel(allKey(), QStringLiteral("全部 (%1)").arg(state.totalCount()));
    m_chips->setLabel(rememberedKey(), QStringLiteral("已记住 (%1)").arg(state.rememberedCount()));
    m_chips->setLabel(masteredKey(), QStringLiteral("已熟练 (%1)").arg(state.masteredCount()));
    m_chips->setSelectedKey(m_filter);
    rebuildCards();
    m_body->setCurrentIndex(ListPage);
}

void LongSentencePage::rebuildCards()
{
    // Takes out every item except the final stretch. Deleting a card also drops the connections
    // made to it.
    while (m_cardColumn->count() > 1) {
        QLayoutItem *item = m_cardColumn->takeAt(0);
        delete item->widget();
        delete item;
    }
    int shown = 0;
    for (const LongSentence &sentence : holder().sentences()) {
        if (!passes(sentence, m_filter))
            continue;
        auto *card = new SentenceCard(sentence, m_cards);
        connect(card, &SentenceCard::speakRequested, this, &LongSentencePage::speak);
        connect(card, &SentenceCard::rememberRequested, this,
                [this](const LongSentence &s) { runAction(holder().markAsRemembered(s)); });
        connect(card, &SentenceCard::masterRequested, this,
                [this](const LongSentence &s) { runAction(holder().markAsMastered(s)); });
        connect(card, &SentenceCard::unmasterRequested, this,
                [this](const LongSentence &s) { runAction(holder().unmarkMastered(s)); });
        connect(card, &SentenceCard::deleteRequested, this, [this](const LongSentence &s) {
            // A sentence without an id has nothing to delete by, so the request is dropped.
            if (s.id)
                runAction(holder().deleteSentence(*s.id));
        });
        // Inserting at count() - 1 puts the card before the stretch.
        m_cardColumn->insertWidget(m_cardColumn->count() - 1, card);
        // At once, not at the layout's next turn, so the list is whole when this returns.
        card->show();
        ++shown;
    }
    // Any key other than remembered gets the mastered text. Under allKey every sentence passes, so
    // with a non-empty store this label is not the page shown.
    m_filteredEmpty->setText(m_filter == rememberedKey() ? QStringLiteral("暂无已记住的长句")
                                                         : QStringLiteral("暂无已熟练的长句"));
    m_listStack->setCurrentIndex(shown == 0 ? FilteredEmptyPage : CardsPage);
}

void LongSentencePage::speak(const LongSentence &sentence)
{
    // speakEnglish's future is handed to MediaNotices, which uses the given prefix for a failure.
    MediaNotices::watchSpeech(TtsService::instance().speakEnglish(sentence.sentence), this,
                              "Speaking the sentence failed:");
}

// Success needs no handling here: the provider's changed() redraws the list. Only a failure is
// logged and shown as a snack on this page.
void LongSentencePage::runAction(QFuture<void> action)
{
    whenFinished(action, this, [this](QFuture<void> done) {
        if (const auto failure = futureFailure(done)) {
            qWarning().noquote() << "Long sentence action failed:" << failureText(failure);
            SnackBarHost::showFor(this, describeError(failure));
        }
    });
}

void LongSentencePage::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // m_loadRequested makes later repaints skip this, so loadAll() is started once per page.
    if (m_loadRequested)
        return;
    m_loadRequested = true;
    // After the first frame, so the page shows before the list is read.
    QTimer::singleShot(0, this, [] { detachLogged(holder().loadAll(), &holder(), "Loading long sentences failed:"); });
}

void LongSentencePage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A palette change, such as a theme switch, recolors the error text and the filtered-empty
    // text.
    if (event->type() == QEvent::PaletteChange)
        restyle();
}

void LongSentencePage::restyle()
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    m_error->setStyleSheet(QStringLiteral("color: %1;").arg(scheme.error.name()));
    m_filteredEmpty->setStyleSheet(QStringLiteral("color: %1;").arg(scheme.onSurfaceVariant.name()));
}
