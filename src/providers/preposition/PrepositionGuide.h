#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

// One usage line: an English phrase and its Chinese gloss.
struct PrepUse
{
    QString phrase;
    QString meaning;
};

// A tile of the in / on / at row: the capitalised preposition and a two-line caption.
struct TimelineTile
{
    QString label;
    QString caption;
};

// A tile of the movement row on a fixed dark ground.
struct MovementTile
{
    QString pictogram;
    QString preposition;
    QString caption;
};

struct PrepCard
{
    QString preposition;
    QString sense;
    QList<PrepUse> uses;
};

// A collocation row: the preposition and four "verb phrase + gloss" chips.
struct CollocationRow
{
    QString preposition;
    QStringList phrases;
};

// Two prepositions learners confuse: the first use is the left one's, the second the right one's.
struct CompareCard
{
    QString left;
    QString leftLabel;
    QString right;
    QString rightLabel;
    QList<PrepUse> uses;
    QString note;
};

// One block of the guide, in page order. Only the members of its kind are set.
struct PrepositionBlock
{
    enum class Kind { SectionTitle, TimelineRow, MovementRow, Gap, Card, TipBox, Collocations, Comparison };

    Kind kind = Kind::Gap;
    QString title;
    QList<TimelineTile> timeline;
    QList<MovementTile> movement;
    PrepCard card;
    CompareCard compare;
};

// The content of the preposition guide, written for this app.
namespace PrepositionGuide {
// The 30 blocks of the page, top to bottom.
const QList<PrepositionBlock> &blocks();
// The nine collocation rows, in the order of the table.
const QList<CollocationRow> &collocations();
// The grey line of the tip box on "with" and "by".
QString tipText();
// The accent of a preposition, by its lower-case form; "into" shares the colour
// of "in" and "onto" that of "on". Invalid for any other word.
QColor accent(const QString &preposition);
} // namespace PrepositionGuide
