#pragma once

#include "models/Burger.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <functional>
#include <optional>

class BurgerMascot;
class BurgerService;
class QTimer;
class QVariantAnimation;

// The layer over the home screen's tabs where the learner's burger floats. The
// burger can be dragged anywhere (even out of the window), folded into a
// small round button by its close button and brought back where it was,
// double-clicked to jump when it is balanced, and tapped to open the face
// customizer. Only the burger (or the folded button) takes the mouse: the
// layer's mask leaves the rest to the tabs beneath, also while it moves.
//
// Until the learner moves or folds it, the burger keeps clear of the content
// beneath: given a probe that reports where the shown tab has content, it
// moves to the first free spot (its start position first, then down the left
// and the right edge) and folds itself while there is none, coming back when
// room appears. The folded button keeps clear of content as well, however it
// was folded: it sits at its usual corner when that is free, else at the
// first free spot up and down the right and the left edge, and it stays away
// while there is none.
class FloatingBurger : public QWidget
{
    Q_OBJECT
public:
    static constexpr QPoint startPosition{20, 120};
    static constexpr int jumpMs = 800;
    static constexpr int jumpHeight = 60;
    static constexpr int foldedSide = 44;
    static constexpr int foldedRight = 16;
    static constexpr int foldedBottom = 100;

    explicit FloatingBurger(BurgerService &service, QWidget *parent = nullptr);

    // Meat layers are beef, pork, bacon, fish and chicken; the burger jumps
    // when it has layers and no more meat than the rest.
    static bool isMeat(FillingType type);
    static bool shouldJump(const QList<FillingType> &fillings);

    // Left and top of the burger (close button row included) in the layer.
    QPoint burgerPosition() const { return m_position; }
    bool isBurgerShown() const { return m_shown; }
    // The vertical shift of a running jump (negative is up).
    qreal jumpOffset() const { return m_jumpOffset; }
    // The jump's offset at progress t (0..1) of its run.
    static qreal jumpOffsetAt(qreal t);

    BurgerMascot *mascot() const { return m_mascot; }
    QWidget *burgerCard() const { return m_card; }
    QWidget *closeButton() const { return m_close; }
    QWidget *foldedButton() const { return m_folded; }
    QVariantAnimation *jumpAnimation() const { return m_jump; }

    // Where the tab beneath shows content, in the layer's coordinates.
    using ContentProbe = std::function<QList<QRect>()>;
    void setContentProbe(ContentProbe probe);
    // Whether the learner has moved, folded or unfolded the burger: from then
    // on it stays where they put it.
    bool isPlacedByLearner() const { return m_placedByLearner; }
    // Whether the burger folded itself for want of room.
    bool isAutoFolded() const { return m_autoFolded; }
    // The burger's box with its close button, at `position`, in the layer.
    QRect footprintAt(const QPoint &position) const;
    // Moves the burger clear of the content (or folds it) now; true when it
    // moved, folded or came back. Also runs on a resize and shortly after
    // anything beneath is laid out, shown, hidden, moved or resized.
    bool keepClearOfContent();
    // The burger's box (the mascot's area) in the layer's coordinates.
    QRect burgerBox() const;
    // The folded button's circle in the layer's coordinates.
    QRect foldedBox() const;
    // Whether the folded button is away because no spot is free of content.
    bool isFoldedButtonStowed() const { return m_foldedStowed; }

public slots:
    // Folds the burger into the round button, or brings it back.
    void toggleVisibility();
    // Jumps when the service's burger is balanced; restarts a running jump.
    void handleDoubleTap();
    // Opens the face customizer with the service's styles.
    void openCustomizer();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    // The folded circle's usual top-left corner: 16 from the right, 100 from the bottom.
    QPoint usualFoldedPosition() const;
    // Finds the folded button a spot clear of `content`; true when it moved,
    // went away or came back.
    bool placeFoldedButton(const QList<QRect> &content);
    void refreshBurger();
    bool handleCardMouse(QEvent *event);
    void tapped();

    BurgerService &m_service;
    QPoint m_position = startPosition;
    bool m_shown = true;
    qreal m_jumpOffset = 0;

    QWidget *m_card = nullptr;
    QWidget *m_box = nullptr;
    QWidget *m_close = nullptr;
    QWidget *m_folded = nullptr;
    BurgerMascot *m_mascot = nullptr;
    QVariantAnimation *m_jump = nullptr;
    // Holds a single tap until a second press could no longer make it a double click.
    QTimer *m_tapTimer = nullptr;
    bool m_customizerOpen = false;
    ContentProbe m_contentProbe;
    QTimer *m_clearTimer = nullptr;
    bool m_placedByLearner = false;
    bool m_autoFolded = false;
    // The folded circle's top-left corner; unset until content is known.
    std::optional<QPoint> m_foldedPosition;
    bool m_foldedStowed = false;

    // The press in progress on the burger.
    bool m_pressed = false;
    bool m_dragging = false;
    bool m_secondPress = false;
    QPointF m_pressGlobal;
    QPointF m_lastGlobal;
};
