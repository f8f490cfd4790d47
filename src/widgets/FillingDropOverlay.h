#pragma once

#include "models/Burger.h"
#include "widgets/HostOverlay.h"

#include <QFuture>

#include <chrono>

class QVariantAnimation;

// The short scene played when a new layer is chosen: over a dark barrier a
// white card pops up with the layer's number, the filling on its plate inside
// a widening ring, its names and calories, then drops away and fades. One
// animation drives it all; it closes itself at the end, or at once on a click.
class FillingDropScene : public HostOverlay
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultDuration{1700};
    static constexpr int barrierFadeMs = 120;
    static constexpr qreal cardWidth = 244;
    static constexpr qreal pictureSide = 164;
    static constexpr qreal plateSide = 148;

    FillingDropScene(QWidget *host, FillingType type, int layerNo,
                     std::chrono::milliseconds duration = defaultDuration);

    FillingType type() const { return m_type; }
    int layerNo() const { return m_layerNo; }
    QString pillText() const;
    QString nameZhText() const;
    QString nameEnText() const;
    QString kcalText() const;
    static QString footerText();

    // The animation's value t, 0 to 1.
    qreal progress() const { return m_t; }
    QVariantAnimation *animation() const { return m_animation; }
    bool isClosed() const { return m_closed; }

    // The motion at t: the appear (ease-out-back over 0..0.2, capped at 1.4),
    // the drop (ease-in-cubic over 0.66..1), and what they make of the card.
    static qreal appearAt(qreal t);
    static qreal dropAt(qreal t);
    static qreal cardScaleAt(qreal t);
    static qreal cardOpacityAt(qreal t);
    static qreal cardDropAt(qreal t);
    static qreal ringDiameterAt(qreal t);
    static int ringAlphaAt(qreal t);

    // The card at rest (before scaling and dropping), centred in the scene.
    QRectF cardRect() const;

public slots:
    // Closes the scene once; later calls do nothing.
    void close();

signals:
    // The scene closed (by a click or at the end); it then fades away and deletes itself.
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void dismissRequested() override;
    bool dismissesOn(int key) const override;

private:
    qreal cardHeight() const;

    FillingType m_type;
    int m_layerNo;
    QVariantAnimation *m_animation = nullptr;
    QVariantAnimation *m_barrier = nullptr;
    qreal m_t = 0;
    qreal m_barrierOpacity = 0;
    bool m_closed = false;
};

class FillingDropOverlay
{
public:
    FillingDropOverlay() = delete;

    // Plays the scene over `host` (its window's content, usually); the future
    // finishes once, when the scene closes or the host goes away.
    static QFuture<void> play(QWidget *host, FillingType type, int layerNo,
                              std::chrono::milliseconds duration = FillingDropScene::defaultDuration);
};
