/*
 * Shows each career's vocabulary. All careers load asynchronously, then the page builds a
 * horizontal strip of career tiles, category chips for the chosen career, and a word list filled
 * from the m_career and m_category indices; choosing a career resets the category to the first
 * one. Typing a query switches an inner stack from browsing to a second list of hits across all
 * careers, or to a no-hits note, and clearing it returns to browsing. Both lists use one delegate
 * type, and an event filter on their viewports turns a left click on a row's speaker area into
 * English speech.
 */
#include "pages/CareerVocabPage.h"

#include "pages/careervocab/CareerTile.h"
#include "pages/careervocab/CareerWordDelegate.h"
#include "pages/careervocab/CareerWordModel.h"
#include "providers/careervocab/CareerSearch.h"
#include "services/CareerVocabService.h"
#include "services/MediaNotices.h"
#include "services/TtsService.h"
#include "theme/AppTheme.h"
#include "theme/ColorScheme.h"
#include "utils/FutureWatch.h"
#include "widgets/CentredListView.h"
#include "widgets/FilterChipBar.h"
#include "widgets/LessonKit.h"
#include "widgets/LoadingPane.h"
#include "widgets/MaterialIcons.h"
#include "widgets/MaxWidthContent.h"
#include "widgets/PageFrame.h"
#include "widgets/SideScrollArrows.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Matches the order in which the constructor adds pages to m_mode: browse pane, result list,
// no-hits note.
enum ModePage { BrowseMode = 0, ResultsMode = 1, NoHitsMode = 2 };

// An empty iconName gives a text-only note, as the empty-data note uses.
QWidget *centredNote(const QString &iconName, const QString &text, const QString &objectName, QWidget *parent)
{
    auto *pane = new QWidget(parent);
    pane->setObjectName(objectName);
    auto *column = new QVBoxLayout(pane);
    column->addStretch(1);
    if (!iconName.isEmpty()) {
        auto *icon = new IconGlyph(iconName, SchemeColors::outlineVariant(), 56, pane);
        column->addWidget(icon, 0, Qt::AlignHCenter);
    }
    auto *label = new SchemeLabel(text, 15, QFont::Normal, pane);
    label->setColor(SchemeColors::onSurfaceVariant());
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return pane;
}

// The career strip's view stands between its two arrows, so an arrow never
// lies over a tile's name.
class ArrowFramedScroll : public QScrollArea
{
public:
    explicit ArrowFramedScroll(QWidget *parent)
        : QScrollArea(parent)
    {
        // Leaves arrowRoom pixels free on each side of the viewport for the scroll arrows.
        setViewportMargins(arrowRoom, 0, arrowRoom, 0);
    }

    static constexpr int arrowRoom = 32;
};

} // namespace

CareerVocabPage::CareerVocabPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("careerVocabPage"));
    auto *column = createPageColumn(this, title(), PageTitle::centred);

    // The body's pages go in as loading pane, empty note, then content; LoadingBody, EmptyBody and
    // ContentBody below refer to them in that order.
    m_body = new QStackedWidget(this);
    m_body->addWidget(createLoadingPane(m_body));
    m_body->addWidget(centredNote({}, QStringLiteral("暂无数据"), QStringLiteral("emptyNote"), m_body));

    auto *content = new QWidget(m_body);
    auto *contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 8, 0, 0);
    contentColumn->setSpacing(8);

    m_search = new QLineEdit(content);
    m_search->setObjectName(QStringLiteral("searchEdit"));
    m_search->setPlaceholderText(QStringLiteral("搜索职业词汇（输入英文或中文）…"));
    m_search->setMinimumHeight(40);
    const QColor iconColor = AppTheme::schemeFor(this).onSurfaceVariant;
    m_search->addAction(MaterialIcons::icon(QStringLiteral("search"), iconColor), QLineEdit::LeadingPosition);
    // Kept so it is shown only while a search is active.
    m_clear = m_search->addAction(MaterialIcons::icon(QStringLiteral("close"), iconColor), QLineEdit::TrailingPosition);
    m_clear->setObjectName(QStringLiteral("clearSearchAction"));
    m_clear->setToolTip(QStringLiteral("清除"));
    m_clear->setVisible(false);
    // Clearing fires textChanged, so onSearchChanged takes the page back to browsing.
    connect(m_clear, &QAction::triggered, m_search, &QLineEdit::clear);
    connect(m_search, &QLineEdit::textChanged, this, &CareerVocabPage::onSearchChanged);
    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(16, 0, 16, 0);
    searchRow->addLayout(MaxWidthContent::centredRow(m_search));
    contentColumn->addLayout(searchRow);

    m_mode = new QStackedWidget(content);
    auto *browse = new QWidget(m_mode);
    auto *browseColumn = new QVBoxLayout(browse);
    browseColumn->setContentsMargins(0, 0, 0, 0);
    browseColumn->setSpacing(8);

    auto *stripRow = new QWidget(browse);
    m_strip = new QHBoxLayout(stripRow);
    m_strip->setContentsMargins(2, 2, 2, 2);
    m_strip->setSpacing(10);
    auto *stripScroll = new ArrowFramedScroll(browse);
    stripScroll->setObjectName(QStringLiteral("careerStrip"));
    stripScroll->setWidget(stripRow);
    stripScroll->setWidgetResizable(true);
    stripScroll->setFrameShape(QFrame::NoFrame);
    stripScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SideScrollArrows::attach(stripScroll);
    stripScroll->setFixedHeight(118);
    stripScroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    browseColumn->addWidget(stripScroll);

    m_categories = new FilterChipBar(browse);
    m_categories->setObjectName(QStringLiteral("categoryChips"));
    connect(m_categories, &FilterChipBar::selected, this, [this](const QString &key) {
        // Chip keys are category indices written as numbers, so toInt gives the index back.
        m_category = key.toInt();
        showCategory();
    });
    auto *chipRow = new QHBoxLayout;
    chipRow->setContentsMargins(16, 0, 16, 0);
    chipRow->addLayout(MaxWidthContent::centredRow(m_categories));
    browseColumn->addLayout(chipRow);

    m_words = new CareerWordModel(this);
    m_wordList = makeWordList(m_words, QStringLiteral("wordList"));
    browseColumn->addWidget(m_wordList, 1);
    m_mode->addWidget(browse);

    // A separate model for hits, so searching never replaces the browse list's words.
    m_results = new CareerWordModel(this);
    m_resultList = makeWordList(m_results, QStringLiteral("resultList"));
    m_mode->addWidget(m_resultList);
    m_mode->addWidget(centredNote(QStringLiteral("search_off"), QStringLiteral("未找到匹配的词汇"),
                                  QStringLiteral("noHitsNote"), m_mode));
    contentColumn->addWidget(m_mode, 1);
    m_body->addWidget(content);
    m_body->setCurrentIndex(LoadingBody);
    column->addWidget(m_body, 1);

    load();
}

QString CareerVocabPage::title()
{
    return QStringLiteral("职业词汇");
}

QListView *CareerVocabPage::makeWordList(CareerWordModel *model, const QString &objectName)
{
    auto *list = new CentredListView(16, this);
    list->setObjectName(objectName);
    list->setModel(model);
    list->setItemDelegate(new CareerWordDelegate(list, this));
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setFrameShape(QFrame::NoFrame);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setResizeMode(QListView::Adjust);
    // Thousands of hits are laid out a batch at a time, so typing stays smooth.
    list->setLayoutMode(QListView::Batched);
    list->setBatchSize(40);
    list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    // The viewport filter lets eventFilter catch clicks on a row's speaker area.
    list->viewport()->installEventFilter(this);
    return list;
}

void CareerVocabPage::load()
{
    whenFinished(CareerVocabService::loadAllCareers(), this, [this](const QFuture<QList<CareerVocab>> &done) {
        // A failed load is treated as an empty list and shows the empty note; loaded is emitted
        // either way.
        showCareers(futureFailure(done) ? QList<CareerVocab>() : done.result());
        emit loaded();
    });
}

void CareerVocabPage::showCareers(QList<CareerVocab> careers)
{
    m_careers = std::move(careers);
    if (m_careers.isEmpty()) {
        m_body->setCurrentIndex(EmptyBody);
        return;
    }
    for (int i = 0; i < m_careers.size(); ++i) {
        const CareerVocab &career = m_careers[i];
        auto *tile = new CareerTile(CareerSearch::iconName(career.icon), career.career, career.totalWords(),
                                    m_strip->parentWidget());
        tile->setObjectName(QStringLiteral("careerTile%1").arg(i));
        // i is captured by value, so each tile selects its own career.
        connect(tile, &QAbstractButton::clicked, this, [this, i] { selectCareer(i); });
        m_strip->addWidget(tile);
        m_tiles.append(tile);
    }
    m_strip->addStretch(1);
    m_body->setCurrentIndex(ContentBody);
    // The first career is chosen at once, so the list is never blank after loading.
    selectCareer(0);
}

void CareerVocabPage::selectCareer(int index)
{
    m_career = index;
    // Back to the first category, since the old index may not exist in the new career.
    m_category = 0;
    for (int i = 0; i < m_tiles.size(); ++i)
        m_tiles[i]->setSelected(i == index);
    QList<FilterChipBar::Entry> entries;
    const QList<CareerCategory> &categories = m_careers[index].categories;
    for (int i = 0; i < categories.size(); ++i)
        entries.append({QString::number(i), categories[i].name});
    m_categories->setEntries(entries);
    // A career with no categories hides the chips; showCategory then fills nothing because index 0
    // fails its range check.
    m_categories->setVisible(!entries.isEmpty());
    if (!entries.isEmpty())
        m_categories->setSelectedKey(QStringLiteral("0"));
    showCategory();
}

void CareerVocabPage::showCategory()
{
    QList<CareerWordModel::Item> items;
    // These checks leave the list empty when no career, or no category within range, is chosen.
    if (m_career >= 0) {
        const QList<CareerCategory> &categories = m_careers[m_career].categories;
        if (m_category >= 0 && m_category < categories.size()) {
            for (const CareerWord &word : categories[m_category].words)
                items.append({QString(), word});
        }
    }
    m_words->setItems(items);
    m_wordList->scrollToTop();
}

void CareerVocabPage::onSearchChanged(const QString &text)
{
    // A query that normalises to empty counts as not searching.
    m_searching = !CareerSearch::normalizedQuery(text).isEmpty();
    m_clear->setVisible(m_searching);
    if (!m_searching) {
        // Dropping the old hits when leaving search.
        m_results->setItems({});
        m_mode->setCurrentIndex(BrowseMode);
        return;
    }
    QList<CareerWordModel::Item> items;
    for (const CareerSearchResult &hit : CareerSearch::search(m_careers, text))
        items.append({hit.career + QStringLiteral(" · ") + hit.category, hit.word});
    m_results->setItems(items);
    m_resultList->scrollToTop();
    m_mode->setCurrentIndex(items.isEmpty() ? NoHitsMode : ResultsMode);
}

bool CareerVocabPage::eventFilter(QObject *watched, QEvent *event)
{
    // Tells the two viewports apart so the click is read against the right list and model.
    const bool words = watched == m_wordList->viewport();
    if ((words || watched == m_resultList->viewport()) && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        QListView *list = words ? m_wordList : m_resultList;
        CareerWordModel *model = words ? m_words : m_results;
        const QPoint pos = mouse->position().toPoint();
        const QModelIndex index = list->indexAt(pos);
        if (mouse->button() == Qt::LeftButton && index.isValid()) {
            const CareerWordModel::Item &item = model->itemAt(index.row());
            // Only a click inside the speaker rectangle, worked out from the row's rectangle and
            // whether it has a label, speaks the word; returning true consumes the click, and
            // every other event passes on to the base filter.
            if (CareerWordDelegate::speakerRect(list->visualRect(index), !item.label.isEmpty()).contains(pos)) {
                MediaNotices::watchSpeech(TtsService::instance().speakEnglish(item.word.en), this,
                                          "Speaking the word failed:");
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
