#pragma once

#include "providers/preposition/PrepositionGuide.h"

class QWidget;

// Builds the widget of one block of the preposition guide; every part that
// names a preposition is drawn in that preposition's accent.
namespace PrepositionBlocks {
QWidget *sectionTitle(const QString &text, QWidget *parent);
QWidget *timelineRow(const QList<TimelineTile> &tiles, QWidget *parent);
QWidget *movementRow(const QList<MovementTile> &tiles, QWidget *parent);
QWidget *prepCard(const PrepCard &card, QWidget *parent);
QWidget *tipBox(QWidget *parent);
QWidget *collocationTable(const QList<CollocationRow> &rows, QWidget *parent);
QWidget *compareCard(const CompareCard &card, QWidget *parent);
QWidget *gap(QWidget *parent);
} // namespace PrepositionBlocks
