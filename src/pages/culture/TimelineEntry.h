#pragma once

#include "models/Culture.h"

#include <QWidget>

class IconGlyph;
class TintBox;
class TimelineRail;

// One culture topic on an era's timeline: the rail with its dot on the left
// and a card that opens at once on a tap to show the paragraph and the
// keywords. It keeps its open state for as long as it exists.
class TimelineEntry : public QWidget
{
    Q_OBJECT
public:
    TimelineEntry(const CultureEntry &entry, QRgb color, bool lineAbove, QWidget *parent = nullptr);

    bool isExpanded() const { return m_expanded; }
    void toggle();
    bool hasLineAbove() const;
    bool hasLineBelow() const;
    // The keyword chips shown while open (none for an entry without keywords).
    QStringList chipTexts() const;
    TintBox *card() const { return m_card; }

private:
    void applyState();

    TimelineRail *m_rail = nullptr;
    TintBox *m_card = nullptr;
    QWidget *m_details = nullptr;
    IconGlyph *m_arrow = nullptr;
    QStringList m_chips;
    bool m_expanded = false;
};
