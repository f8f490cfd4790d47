#include "pages/SpecialPage.h"

#include "pages/BattlePage.h"
#include "pages/CareerVocabPage.h"
#include "pages/CetEssayPage.h"
#include "pages/CultureHubPage.h"
#include "pages/DailyExpressionPage.h"
#include "pages/GrammarPage.h"
#include "pages/LongSentencePage.h"
#include "pages/LongTextsPage.h"
#include "pages/MahjongPage.h"
#include "pages/ObjectDetectionPage.h"
#include "pages/PhonicsPage.h"
#include "pages/PrepositionPage.h"
#include "pages/ReviewPage.h"
#include "pages/RootsBrowsePage.h"
#include "pages/RussianPage.h"
#include "pages/SlangPage.h"
#include "pages/SleepModePage.h"
#include "pages/StatsPage.h"
#include "pages/TestPage.h"
#include "pages/VocabTestPage.h"
#include "pages/special/FeatureCard.h"
#include "providers/special/FeatureCatalog.h"
#include "services/FeatureManager.h"
#include "utils/FutureWatch.h"
#include "widgets/LoadingPane.h"
#include "widgets/Navigator.h"

#include <QDebug>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {
constexpr int kGap = 12;
// The scroll area's margins around the grid.
constexpr QMargins kGridMargins{16, 16, 16, 24};

template <typename Page> QWidget *make(QWidget *parent)
{
    return new Page(parent);
}

// The page each feature of the catalogue opens.
const QHash<QString, std::function<QWidget *(QWidget *)>> &featurePages()
{
    static const QHash<QString, std::function<QWidget *(QWidget *)>> pages{
        {QStringLiteral("review"), make<ReviewPage>},
        {QStringLiteral("slang"), make<SlangPage>},
        {QStringLiteral("object_detection"), make<ObjectDetectionPage>},
        {QStringLiteral("career_vocab"), make<CareerVocabPage>},
        {QStringLiteral("long_texts"), make<LongTextsPage>},
        {QStringLiteral("battle"), make<BattlePage>},
        {QStringLiteral("culture_hub"), make<CultureHubPage>},
        {QStringLiteral("stats"), make<StatsPage>},
        {QStringLiteral("vocab_test"), make<VocabTestPage>},
        {QStringLiteral("test"), make<TestPage>},
        {QStringLiteral("sleep_mode"), make<SleepModePage>},
        {QStringLiteral("cet_essay"), make<CetEssayPage>},
        {QStringLiteral("long_sentence"), make<LongSentencePage>},
        {QStringLiteral("roots"), make<RootsBrowsePage>},
        {QStringLiteral("grammar"), make<GrammarPage>},
        {QStringLiteral("phonics"), make<PhonicsPage>},
        {QStringLiteral("preposition"), make<PrepositionPage>},
        {QStringLiteral("daily_expression"), make<DailyExpressionPage>},
        {QStringLiteral("mahjong"), make<MahjongPage>},
        {QStringLiteral("russian"), make<RussianPage>},
    };
    return pages;
}
} // namespace

QWidget *SpecialPage::createFeaturePage(const QString &id, QWidget *parent)
{
    const auto found = featurePages().constFind(id);
    return found == featurePages().cend() ? nullptr : (*found)(parent);
}

SpecialPage::SpecialPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("specialPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_body = new QStackedWidget(this);
    m_body->setObjectName(QStringLiteral("specialBody"));
    m_body->addWidget(createLoadingPane(m_body));

    m_scroll = new QScrollArea(m_body);
    m_scroll->setObjectName(QStringLiteral("featureGridScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid = new QWidget;
    m_grid->setObjectName(QStringLiteral("featureGrid"));
    m_gridLayout = new QGridLayout(m_grid);
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    m_gridLayout->setSpacing(kGap);
    m_gridLayout->setAlignment(Qt::AlignTop);
    m_grid->installEventFilter(this);
    // Proportioned cells get tall in few columns on a wide window; more
    // columns of cells of a bounded width keep most cards in view.
    m_grid->setMaximumWidth(2 * maxCellWidth + kGap);
    auto *holder = new QWidget;
    auto *centre = new QHBoxLayout(holder);
    centre->setContentsMargins(kGridMargins);
    centre->addWidget(m_grid, 1, Qt::AlignTop);
    m_scroll->setWidget(holder);
    m_scroll->installEventFilter(this);
    m_body->addWidget(m_scroll);
    column->addWidget(m_body, 1);

    // A first start fills the slang library after the grid was built: the
    // card then names the show the library opens on, not the one it had.
    FeatureCatalog::whenSlangLibraryChanges(this, [this] {
        if (m_loaded)
            loadSlangSubtitle();
    });
    loadHidden();
}

QString SpecialPage::title()
{
    return QStringLiteral("特殊功能");
}

QList<FeatureCard *> SpecialPage::cards() const
{
    return m_cards;
}

void SpecialPage::loadHidden()
{
    whenFinished(FeatureManager::instance().hiddenFeatures(), this, [this](QFuture<QStringList> done) {
        if (const auto failure = futureFailure(done)) {
            // The spinner stays for this run; the grid is not worth a retry loop.
            qWarning().noquote() << "Reading the hidden features failed:" << failureText(failure);
            return;
        }
        buildGrid(done.result());
    });
}

void SpecialPage::buildGrid(const QStringList &hidden)
{
    const QList<Feature> features = FeatureCatalog::visible(FeatureCatalog::gridOrder(), hidden);
    for (int i = 0; i < features.size(); ++i) {
        auto *card = new FeatureCard(features[i], m_grid);
        const QString id = features[i].id;
        connect(card, &FeatureCard::clicked, this, [this, id] {
            Navigator *navigator = Navigator::of(this);
            if (!navigator) {
                qWarning().noquote() << "feature grid: no navigator to open" << id;
                return;
            }
            // Made in the navigator: a page made alone is styled again, every
            // widget of it, when the push moves it in.
            if (QWidget *page = createFeaturePage(id, navigator))
                navigator->push(page);
        });
        m_cards.append(card);
    }
    m_loaded = true;
    placeCards();
    loadSlangSubtitle();
    m_body->setCurrentIndex(GridPage);
    sizeCells();
}

void SpecialPage::loadSlangSubtitle()
{
    // The slang card names the show its page opens on, as the library has it.
    whenFinished(FeatureCatalog::loadSlangCardSubtitle(), this, [this](QFuture<QString> done) {
        // Unread, the card keeps the show it was built with.
        if (futureFailure(done))
            return;
        const QString subtitle = done.result();
        for (FeatureCard *card : std::as_const(m_cards)) {
            if (card->feature().id == u"slang")
                card->setSubtitle(subtitle);
        }
    });
}

int SpecialPage::columnsFor(int width)
{
    return std::clamp((width + kGap) / (minCellWidth + kGap), 2, maxColumns);
}

// Lays the cards out row by row in as many columns as the view's width holds.
void SpecialPage::placeCards()
{
    // Counted as if the scroll bar were shown, so that its coming and going
    // with the rows never changes the number of columns.
    const int bar = m_scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scroll);
    const int available = m_scroll->width() - bar - kGridMargins.left() - kGridMargins.right();
    const int columns = columnsFor(available);
    m_grid->setMaximumWidth(columns * maxCellWidth + (columns - 1) * kGap);
    if (columns == m_columns && m_gridLayout->count() == m_cards.size())
        return;
    for (FeatureCard *card : std::as_const(m_cards))
        m_gridLayout->removeWidget(card);
    for (int column = 0; column < maxColumns; ++column)
        m_gridLayout->setColumnStretch(column, column < columns ? 1 : 0);
    for (int i = 0; i < m_cards.size(); ++i)
        m_gridLayout->addWidget(m_cards[i], i / columns, i % columns);
    m_columns = columns;
}

bool SpecialPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::Resize)
        sizeCells();
    if (m_loaded && watched == m_scroll && event->type() == QEvent::Resize)
        placeCards();
    return QWidget::eventFilter(watched, event);
}

// The cells keep their proportion at every width, so their height follows
// the grid's width.
void SpecialPage::sizeCells()
{
    if (m_cards.isEmpty())
        return;
    const int cellWidth = (m_grid->width() - (m_columns - 1) * kGap) / m_columns;
    const int cellHeight = qMax(1, int(cellWidth / cellAspect));
    for (FeatureCard *card : std::as_const(m_cards)) {
        if (card->height() != cellHeight || card->minimumHeight() != cellHeight)
            card->setFixedHeight(cellHeight);
    }
}
