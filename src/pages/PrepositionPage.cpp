/*
 * Builds the preposition guide by walking PrepositionGuide's ordered block list and turning each
 * block into a widget through the PrepositionBlocks factory chosen by the block's kind. The
 * widgets sit in one column with 10-pixel spacing, inside a page scroll area under the title.
 * Collocation blocks read no data from their own block and always draw the guide's shared
 * collocation table.
 */
#include "pages/PrepositionPage.h"

#include "pages/preposition/PrepositionBlocks.h"
#include "providers/preposition/PrepositionGuide.h"
#include "widgets/PageFrame.h"

#include <QScrollArea>
#include <QVBoxLayout>

PrepositionPage::PrepositionPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("prepositionPage"));
    auto *column = createPageColumn(this, title());

    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("prepositionBlocks"));
    auto *blocks = new QVBoxLayout(list);
    blocks->setContentsMargins(0, 0, 0, 0);
    blocks->setSpacing(10);
    using Kind = PrepositionBlock::Kind;
    for (const PrepositionBlock &block : PrepositionGuide::blocks()) {
        QWidget *widget = nullptr;
        switch (block.kind) {
        case Kind::SectionTitle:
            widget = PrepositionBlocks::sectionTitle(block.title, list);
            break;
        case Kind::TimelineRow:
            widget = PrepositionBlocks::timelineRow(block.timeline, list);
            break;
        case Kind::MovementRow:
            widget = PrepositionBlocks::movementRow(block.movement, list);
            break;
        case Kind::Gap:
            widget = PrepositionBlocks::gap(list);
            break;
        case Kind::Card:
            widget = PrepositionBlocks::prepCard(block.card, list);
            break;
        case Kind::TipBox:
            widget = PrepositionBlocks::tipBox(list);
            break;
        case Kind::Collocations:
            widget = PrepositionBlocks::collocationTable(PrepositionGuide::collocations(), list);
            break;
        case Kind::Comparison:
            widget = PrepositionBlocks::compareCard(block.compare, list);
            break;
        }
        // The block kind is stored on its widget as an int property, so the kind of any shown
        // block can be read back from the widget alone.
        widget->setProperty("blockKind", int(block.kind));
        blocks->addWidget(widget);
    }
    // The trailing stretch keeps the blocks packed at the top when they are shorter than the view.
    blocks->addStretch(1);
    QScrollArea *scroll = createPageScroll(list, QMargins(16, 0, 16, 8), this);
    scroll->setObjectName(QStringLiteral("prepositionScroll"));
    column->addWidget(scroll, 1);
}

QString PrepositionPage::title()
{
    return QStringLiteral("介词完全指南");
}
