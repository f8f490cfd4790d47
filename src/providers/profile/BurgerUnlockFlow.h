#pragma once

#include "models/Burger.h"

#include <QFuture>
#include <QList>
#include <QObject>

#include <functional>
#include <optional>

class BurgerService;

// Hands out the burger layers the learner has earned but not claimed: for
// each owed layer it asks which filling to add, plays the drop scene and adds
// the layer, offering only fillings the burger does not have yet. A closed
// selector ends the run and leaves the rest owed. Only one run goes at a
// time; the flow checks again whenever the service is given a different
// learned-word count (the count usually arrives after the first check).
//
// The flow belongs to the page that shows it: once the page (the flow's
// parent) is gone, no further step starts. A drop scene already playing still
// has its layer added.
class BurgerUnlockFlow : public QObject
{
    Q_OBJECT
public:
    struct Steps
    {
        // Answers with the chosen filling, or nothing when the selector was closed.
        std::function<QFuture<std::optional<FillingType>>(const QList<FillingType> &owned)> chooseFilling;
        // Finishes when the drop scene for layer `layerNo` has closed.
        std::function<QFuture<void>(FillingType type, int layerNo)> playDrop;
    };

    BurgerUnlockFlow(BurgerService &service, Steps steps, QObject *parent = nullptr);

    // Replaces how the flow asks and plays; a run under way keeps going with the new ones.
    void setSteps(Steps steps) { m_steps = std::move(steps); }
    // Runs the unlock check now, or once the running one has ended.
    void check();
    bool isRunning() const { return m_running; }

signals:
    // A layer was added by this flow.
    void layerAdded();
    // A run ended (nothing owed, a closed selector, or all owed layers added).
    void finished();

private:
    void offerNext();
    void end();
    void onServiceChanged();

    BurgerService &m_service;
    Steps m_steps;
    QList<FillingType> m_owned;
    int m_remaining = 0;
    // The learned-word count the last check started from; -1 before any.
    int m_checkedCount = -1;
    bool m_running = false;
    bool m_checkAgain = false;
};
