#pragma once

#include "models/Achievement.h"
#include "widgets/HostOverlay.h"

#include <chrono>

class QParallelAnimationGroup;
class QTimer;

// How long the unlock card takes to appear and when it closes itself.
struct UnlockSheetTimings
{
    std::chrono::milliseconds animation{600};
    std::chrono::milliseconds closeAfter{3000};
};

// A modal sheet over a host that celebrates one unlocked achievement: a dark
// card at the bottom of the host, over a light scrim, that scales in
// (elastic) and fades in, then closes itself. Each sheet closes only itself,
// so several stacked sheets all go and a page opened meanwhile stays. Tapping
// the scrim or Escape dismisses it early.
class AchievementUnlockSheet : public HostOverlay
{
    Q_OBJECT
    Q_PROPERTY(qreal cardScale READ cardScale WRITE setCardScale)
    Q_PROPERTY(qreal cardOpacity READ cardOpacity WRITE setCardOpacity)
public:
    static constexpr int cardWidth = 340;

    AchievementUnlockSheet(QWidget *host, const AchievementDefinition &definition, UnlockSheetTimings timings = {});

    const AchievementDefinition &definition() const { return m_definition; }
    // The card at full size, in the sheet's coordinates.
    QRectF cardRect() const;
    qreal cardScale() const { return m_scale; }
    void setCardScale(qreal scale);
    qreal cardOpacity() const { return m_opacity; }
    void setCardOpacity(qreal opacity);
    bool isAnimating() const;

public slots:
    // Closes the sheet (once) and deletes it afterwards.
    void dismiss();

signals:
    // The sheet went away, by its own timer or dismissed.
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void dismissRequested() override;
    bool keepsPress(const QPointF &position) const override;

private:
    qreal cardHeight() const;

    AchievementDefinition m_definition;
    QParallelAnimationGroup *m_entrance = nullptr;
    QTimer *m_closeTimer = nullptr;
    qreal m_scale = 0;
    qreal m_opacity = 0;
    bool m_closed = false;
};

// Opens the unlock sheet for `definition` over `host` and returns it; it
// deletes itself once closed. The caller need not wait for it.
AchievementUnlockSheet *showAchievementUnlockDialog(QWidget *host, const AchievementDefinition &definition,
                                                    UnlockSheetTimings timings = {});
