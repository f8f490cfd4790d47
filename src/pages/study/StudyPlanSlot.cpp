#include "pages/study/StudyPlanSlot.h"

#include "pages/study/StudyPlanBanner.h"
#include "pages/study/StudyTestNudge.h"
#include "services/VocabTestService.h"
#include "utils/FutureWatch.h"

#include <QApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QVBoxLayout>

StudyPlanSlot::StudyPlanSlot(std::function<void()> restartWords, QWidget *parent)
    : QWidget(parent)
    , m_restartWords(std::move(restartWords))
{
    setObjectName(QStringLiteral("studyPlanSlot"));
    // Centred over the card, as wide as the card may grow.
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(24, 8, 24, 0);
    auto *holder = new QWidget(this);
    holder->setMaximumWidth(contentMaximumWidth);
    row->addStretch(1);
    row->addWidget(holder, 100);
    row->addStretch(1);
    m_column = new QVBoxLayout(holder);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // Nothing shows until the first load has finished.
    hide();
}

namespace {

// Whether the slot shows the same for `a` as for `b`.
bool showsTheSame(const StudyPlanSlotState &a, const StudyPlanSlotState &b)
{
    if (a.content() != b.content())
        return false;
    if (a.content() != StudyPlanSlotState::Content::banner)
        return true;
    return a.plan == b.plan && a.todayDone == b.todayDone && a.pendingReviews == b.pendingReviews
        && a.daysSinceLastTest == b.daysSinceLastTest;
}

} // namespace

void StudyPlanSlot::reload()
{
    whenFinished(StudyPlanSlotState::load(this), this, [this](QFuture<StudyPlanSlotState> done) {
        if (const auto failure = futureFailure(done)) {
            // The slot keeps what it showed; the page goes on.
            qWarning().noquote() << "Loading the study plan failed:" << failureText(failure);
            return;
        }
        const StudyPlanSlotState shown = m_state;
        m_state = done.result();
        m_loaded = true;
        // What shows already stays: a new copy would drop the focus of a
        // learner on its buttons and leave the slot empty for a frame.
        if (!m_content || !showsTheSame(shown, m_state))
            rebuild();
        emit loaded();
    });
}

void StudyPlanSlot::rebuild(bool keepRoom)
{
    const int shownHeight = m_content && isVisible() ? height() : 0;
    setMinimumHeight(0);
    // A learner on one of the old content's buttons stays on its new copy.
    QString focusedName;
    if (QWidget *focused = QApplication::focusWidget(); focused && m_content && m_content->isAncestorOf(focused))
        focusedName = focused->objectName();
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
        m_content = nullptr;
    }
    switch (m_state.content()) {
    case StudyPlanSlotState::Content::nothing:
        break;
    case StudyPlanSlotState::Content::nudge: {
        auto *nudge = new StudyTestNudge;
        connect(nudge, &StudyTestNudge::startTestRequested, this, &StudyPlanSlot::testRequested);
        connect(nudge, &StudyTestNudge::dismissRequested, this, &StudyPlanSlot::hideNudge);
        m_content = nudge;
        break;
    }
    case StudyPlanSlotState::Content::banner: {
        auto *banner = new StudyPlanBanner(*m_state.plan, m_state.todayDone, m_state.pendingReviews,
                                           m_state.daysSinceLastTest);
        connect(banner, &StudyPlanBanner::closeRequested, this, &StudyPlanSlot::hideBanner);
        connect(banner, &StudyPlanBanner::retestRequested, this, &StudyPlanSlot::testRequested);
        connect(banner, &StudyPlanBanner::goReviewRequested, this, &StudyPlanSlot::reviewRequested);
        m_content = banner;
        break;
    }
    }
    if (m_content)
        m_column->addWidget(m_content);
    if (!m_content && keepRoom && shownHeight > 0) {
        setMinimumHeight(shownHeight);
        setVisible(true);
        return;
    }
    setVisible(m_content != nullptr);
    if (m_content && !focusedName.isEmpty()) {
        // A widget added to a shown layout shows only on the next turn of
        // the event loop; the focus can't wait for that.
        m_content->show();
        if (auto *again = m_content->findChild<QWidget *>(focusedName); again && again->isVisible())
            again->setFocus(Qt::OtherFocusReason);
    }
}

void StudyPlanSlot::hideNudge()
{
    whenFinished(VocabTestService::setNudgeHidden(), this, [this](QFuture<void> done) {
        if (const auto failure = futureFailure(done)) {
            qWarning().noquote() << "Hiding the test invitation failed:" << failureText(failure);
            return;
        }
        m_state.nudgeHidden = true;
        rebuild(true);
    });
}

void StudyPlanSlot::hideBanner()
{
    whenFinished(VocabTestService::setPlanBannerHidden(true), this, [this](QFuture<void> done) {
        if (const auto failure = futureFailure(done)) {
            qWarning().noquote() << "Hiding the plan banner failed:" << failureText(failure);
            return;
        }
        m_state.planBannerHidden = true;
        rebuild(true);
    });
}

void StudyPlanSlot::testClosed()
{
    // Any visit to the test from here brings a closed banner back.
    whenFinished(VocabTestService::setPlanBannerHidden(false), this, [this](QFuture<void> done) {
        if (const auto failure = futureFailure(done)) {
            qWarning().noquote() << "Showing the plan banner again failed:" << failureText(failure);
            return;
        }
        reload();
        if (m_restartWords)
            m_restartWords();
    });
}
