#include "pages/phonics/PhonicsList.h"

#include "pages/phonics/PhonicsCard.h"
#include "widgets/MaxWidthContent.h"

#include <QScrollBar>
#include <QVBoxLayout>

namespace {
// Build the next batch when less than this much is left below the view.
constexpr int kPreloadPixels = 600;
} // namespace

PhonicsList::PhonicsList(const QList<PhonicsItem> &items, QWidget *parent)
    : QScrollArea(parent)
    , m_items(items)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *list = new QWidget;
    m_column = new QVBoxLayout(list);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(10);
    m_column->addStretch(1);
    setWidget(new MaxWidthContent(list, QMargins(16, 12, 16, 24)));
    buildMore();
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { fillViewport(); });
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { fillViewport(); });
}

void PhonicsList::buildMore()
{
    const int end = std::min(int(m_items.size()), int(m_cards.size()) + batchSize);
    for (int i = int(m_cards.size()); i < end; ++i) {
        auto *card = new PhonicsCard(m_items[i], m_column->parentWidget());
        connect(card, &PhonicsCard::speakRequested, this, &PhonicsList::speakRequested);
        m_column->insertWidget(m_column->count() - 1, card);
        m_cards.append(card);
    }
}

void PhonicsList::fillViewport()
{
    if (!isVisible())
        return;
    // The column's size hint is known at once, unlike the laid-out range, so
    // one pass builds as many batches as the view needs.
    const QScrollBar *bar = verticalScrollBar();
    while (m_cards.size() < m_items.size()) {
        const int below = m_column->sizeHint().height() - bar->value() - viewport()->height();
        if (below >= kPreloadPixels)
            break;
        buildMore();
    }
}

void PhonicsList::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    fillViewport();
}

void PhonicsList::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    fillViewport();
}
