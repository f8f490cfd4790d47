#pragma once

#include "providers/study/StudyPlanSlotState.h"

#include <QWidget>

#include <functional>

class QVBoxLayout;

// The slot above the study card that ties studying to the vocabulary test:
// the test invitation, today's plan banner, or nothing. It loads its values
// itself; the study page asks it to reload after "记住" and "熟练", and opens
// the pages it asks for.
class StudyPlanSlot : public QWidget
{
    Q_OBJECT
public:
    static constexpr int contentMaximumWidth = 700;

    // `restartWords` sends the study page back to the first word and reloads
    // its words (after a visit to the test, which may change the book).
    explicit StudyPlanSlot(std::function<void()> restartWords, QWidget *parent = nullptr);

    void reload();
    // The vocabulary test opened from here was left: a closed banner comes
    // back, the slot reloads and the words start over.
    void testClosed();
    const StudyPlanSlotState &state() const { return m_state; }
    bool hasLoaded() const { return m_loaded; }

signals:
    // Emitted after each completed load, for tests and the page.
    void loaded();
    // "去复习" on the banner.
    void reviewRequested();
    // The banner's re-test or the invitation's start.
    void testRequested();

private:
    // `keepRoom`: a nudge or banner the learner closed leaves its height
    // empty, so the card below does not jump up under the pointer.
    void rebuild(bool keepRoom = false);
    void hideNudge();
    void hideBanner();

    std::function<void()> m_restartWords;
    StudyPlanSlotState m_state;
    bool m_loaded = false;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_content = nullptr;
};
