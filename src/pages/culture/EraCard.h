#pragma once

#include "models/Culture.h"

#include <QEasingCurve>
#include <QWidget>

class EraArrow;
class QPropertyAnimation;
class TimelineEntry;

// One era of the culture overview: a header that opens and closes the card
// and, below it, the era's topics on a timeline. Opening unfolds the topics
// downward over 300 ms while the arrow turns half a turn; each card opens on
// its own, and its topics keep their state while it is closed.
class EraCard : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qreal progress READ progress WRITE setProgress)
public:
    static constexpr int durationMs = 300;

    explicit EraCard(const CultureEra &era, QWidget *parent = nullptr);

    bool isExpanded() const { return m_expanded; }
    // Opens a closed card and closes an open one.
    void toggle();
    QWidget *header() const { return m_header; }
    const QList<TimelineEntry *> &entries() const { return m_entries; }
    // The share of the topics shown now, 0 (closed) to 1 (open).
    qreal revealed() const;
    // The arrow's turn now, 0 (down) to 0.5 (up).
    qreal arrowTurns() const;
    bool isAnimating() const;

    qreal progress() const { return m_progress; }
    void setProgress(qreal progress);

private:
    void applyProgress();

    QWidget *m_header = nullptr;
    EraArrow *m_arrow = nullptr;
    QWidget *m_body = nullptr;
    QList<TimelineEntry *> m_entries;
    QPropertyAnimation *m_ctrl = nullptr;
    QEasingCurve m_expandCurve{QEasingCurve::OutCubic};
    QEasingCurve m_rotateCurve{QEasingCurve::BezierSpline};
    qreal m_progress = 0;
    bool m_expanded = false;
};
