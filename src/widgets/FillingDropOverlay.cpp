/*
 * Plays the new-layer scene over a host widget and reports when it ends. One animation drives t
 * from 0 to 1 while a second fades a dark barrier in and out. The static *At functions turn t into
 * the card's scale, opacity, drop and ring, and paintEvent lays the card out from top to bottom
 * with them. Either the end of the run or a click calls close(), which emits closed and fades the
 * barrier out before the scene hides and deletes itself. play() builds the scene and ties a future
 * to its closing or its destruction.
 */
#include "widgets/FillingDropOverlay.h"

#include "theme/AppColors.h"
#include "widgets/Easing.h"
#include "widgets/FillingViews.h"
#include "widgets/Labels.h"
#include "widgets/MaterialIcons.h"
#include "widgets/OnceFuture.h"
#include "widgets/SoftShadow.h"

#include <QDebug>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>

namespace {

const QColor kBarrier = QColor::fromRgba(0x73000000);
const QColor kPillFill(0xFFFFF3E0);
const QColor kNameZh(0xFF4A3B2E);
const QColor kNameEn(0xFF9A8B79);
const QColor kKcal(0xFFD98A3C);
constexpr qreal kDropRadius = 24;
constexpr qreal kPadLeft = 20;
constexpr qreal kPadTop = 18;
constexpr qreal kPadBottom = 20;
constexpr qreal kFireSize = 15;

// `curve` over the part of the run from `begin` to `end`.
qreal interval(const QEasingCurve &curve, qreal t, qreal begin, qreal end)
{
    // Maps t into the window's own 0..1 and clamps it, so the curve only sees values strictly
    // inside; with begin 0.66 and end 1, t = 0.83 gives local 0.5. The window must have end
    // greater than begin.
    const qreal local = std::clamp((t - begin) / (end - begin), 0.0, 1.0);
    if (local <= 0)
        return 0;
    if (local >= 1)
        return 1;
    return curve.valueForProgress(local);
}

} // namespace

FillingDropScene::FillingDropScene(QWidget *host, FillingType type, int layerNo, std::chrono::milliseconds duration)
    : HostOverlay(host)
    , m_type(type)
    , m_layerNo(layerNo)
{
    setObjectName(QStringLiteral("fillingDropScene"));
    // Reads as the pill and the Chinese name, e.g. "第 3 层 " followed by the filling's name.
    setAccessibleName(pillText() + QLatin1Char(' ') + nameZhText());

    m_animation = new QVariantAnimation(this);
    // A zero or negative duration is raised to 1 ms, so the run still ends and closes the scene.
    m_animation->setDuration(std::max(1, int(duration.count())));
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_t = value.toReal();
        update();
    });
    // Only a run that reaches its end closes the scene; stop() does not.
    connect(m_animation, &QVariantAnimation::finished, this, &FillingDropScene::close);

    m_barrier = new QVariantAnimation(this);
    m_barrier->setDuration(barrierFadeMs);
    connect(m_barrier, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_barrierOpacity = value.toReal();
        update();
    });

    place();
    // The barrier fades in from clear to full over barrierFadeMs while the card animation runs
    // alongside.
    m_barrier->setStartValue(0.0);
    m_barrier->setEndValue(1.0);
    m_barrier->start();
    m_animation->start();
}

QString FillingDropScene::pillText() const
{
    return QStringLiteral("第 ") + QString::number(m_layerNo) + QStringLiteral(" 层");
}

QString FillingDropScene::nameZhText() const
{
    return fillingMeta(m_type).nameZh.toString();
}

QString FillingDropScene::nameEnText() const
{
    return fillingMeta(m_type).nameEn.toString();
}

QString FillingDropScene::kcalText() const
{
    return QStringLiteral("这一层 ") + QString::number(fillingMeta(m_type).kcal) + QStringLiteral(" kcal");
}

QString FillingDropScene::footerText()
{
    return QStringLiteral("正在加进你的汉堡…");
}

qreal FillingDropScene::appearAt(qreal t)
{
    static const QEasingCurve curve = Easing::easeOutBack();
    // The appear takes the first 20% of the run; ease-out-back passes 1 before settling, which is
    // why callers cap it at 1.4.
    return interval(curve, t, 0.0, 0.2);
}

qreal FillingDropScene::dropAt(qreal t)
{
    static const QEasingCurve curve = Easing::easeInCubic();
    // The drop takes the last 34%: with the default 1700 ms it begins near 1122 ms.
    return interval(curve, t, 0.66, 1.0);
}

qreal FillingDropScene::cardScaleAt(qreal t)
{
    // At rest the scale is 1; as the drop completes it shrinks to 1 × (1 − 0.62) = 0.38.
    const qreal a = std::clamp(appearAt(t), 0.0, 1.4);
    return a * (1 - 0.62 * dropAt(t));
}

qreal FillingDropScene::cardOpacityAt(qreal t)
{
    const qreal a = std::clamp(appearAt(t), 0.0, 1.4);
    // Clamped to 1 so the appear overshoot never makes the card more than opaque; it reaches 0 at
    // t = 1.
    return std::clamp((1 - dropAt(t)) * a, 0.0, 1.0);
}

qreal FillingDropScene::cardDropAt(qreal t)
{
    // The card sinks by up to 150 px as it drops.
    return 150 * dropAt(t);
}

qreal FillingDropScene::ringDiameterAt(qreal t)
{
    // Between t = 0.2 and 0.66 the ring widens from plateSide 148 to 174; at t = 0.43, p = 0.5 and
    // the diameter is 161.
    const qreal p = std::clamp((t - 0.2) / 0.46, 0.0, 1.0);
    return plateSide + 26 * p;
}

int FillingDropScene::ringAlphaAt(qreal t)
{
    const qreal p = std::clamp((t - 0.2) / 0.46, 0.0, 1.0);
    // Over the same window the ring's alpha falls from 70 to 0; at p = 0.5 it is 35.
    return qRound((1 - p) * 70);
}

void FillingDropScene::close()
{
    // Guards against a click and the end of the run both closing, which would emit closed twice
    // and wire the fade-out again.
    if (m_closed)
        return;
    m_closed = true;
    // Freezes t where it is, so the card fades out from its current pose.
    m_animation->stop();
    emit closed();
    // The scene fades out on its own; clicks meanwhile still stop here.
    m_barrier->stop();
    // Starting from the current opacity avoids a jump when the scene closes while the barrier is
    // still fading in.
    m_barrier->setStartValue(m_barrierOpacity);
    m_barrier->setEndValue(0.0);
    // Connected only now because the fade-in's own finish would otherwise hide and delete the
    // scene.
    connect(m_barrier, &QVariantAnimation::finished, this, [this] {
        hide();
        deleteLater();
    });
    m_barrier->start();
}

qreal FillingDropScene::cardHeight() const
{
    const QFontMetricsF pill(sizedFont(font(), 12, QFont::DemiBold));
    const QFontMetricsF zh(sizedFont(font(), 20, QFont::Bold));
    const QFontMetricsF en(sizedFont(font(), 13));
    const QFontMetricsF small(sizedFont(font(), 12, QFont::DemiBold));
    // Sums the same steps as paintEvent's layout; a change to the painting needs the same change
    // here.
    return kPadTop + pill.height() + 8 + 14 + pictureSide + 12 + zh.height() + 3 + en.height() + 10
        + std::max(kFireSize, small.height()) + 10 + small.height() + kPadBottom;
}

QRectF FillingDropScene::cardRect() const
{
    const qreal h = cardHeight();
    // Centred in the scene; a scene smaller than the card gives negative offsets.
    return QRectF((width() - cardWidth) / 2, (height() - h) / 2, cardWidth, h);
}

void FillingDropScene::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_barrierOpacity);
    // The barrier is painted even when the card is not, so it keeps covering the host while it
    // fades.
    painter.fillRect(rect(), kBarrier);

    const qreal scale = cardScaleAt(m_t);
    const qreal opacity = cardOpacityAt(m_t) * m_barrierOpacity;
    // Nothing more to draw at t = 0, where the appear is still 0, or once the card is gone.
    if (scale <= 0 || opacity <= 0)
        return;
    const QRectF card = cardRect();
    painter.setOpacity(opacity);
    // Moves to the dropped centre, scales there and moves back, so the card shrinks about its own
    // centre.
    painter.translate(card.center() + QPointF(0, cardDropAt(m_t)));
    painter.scale(scale, scale);
    painter.translate(-card.center());

    paintSoftShadow(painter, card, kDropRadius, QColor::fromRgba(0x33000000), QPointF(0, 10), 24);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(card, kDropRadius, kDropRadius);

    const qreal centreX = card.center().x();
    const qreal innerWidth = cardWidth - 2 * kPadLeft;
    qreal y = card.top() + kPadTop;

    // The pill with the layer's number.
    const QFont pillFont = sizedFont(font(), 12, QFont::DemiBold);
    const QFontMetricsF pill(pillFont);
    // Text width plus 10 px at each side and height plus 8; a radius of half the height gives
    // round ends.
    const QRectF pillBox(centreX - (pill.horizontalAdvance(pillText()) + 20) / 2, y,
                         pill.horizontalAdvance(pillText()) + 20, pill.height() + 8);
    painter.setBrush(kPillFill);
    painter.drawRoundedRect(pillBox, pillBox.height() / 2, pillBox.height() / 2);
    painter.setFont(pillFont);
    painter.setPen(AccentColors::materialDeepOrange);
    painter.drawText(pillBox, Qt::AlignCenter, pillText());
    // The same 8 and 14 px spacing as in cardHeight, so the card's height fits the drawn content.
    y = pillBox.bottom() + 14;

    // The plate inside its ring.
    const QPointF centre(centreX, y + pictureSide / 2);
    if (const int alpha = ringAlphaAt(m_t); alpha > 0) {
        // Uses the filling's own colour with its alpha replaced by the fading value.
        QColor ring = QColor::fromRgba(fillingMeta(m_type).color);
        ring.setAlpha(alpha);
        painter.setPen(QPen(ring, 2));
        painter.setBrush(Qt::NoBrush);
        const qreal r = ringDiameterAt(m_t) / 2;
        painter.drawEllipse(centre, r, r);
    }
    // Saved and restored so the plate's offset does not move the text below it.
    painter.save();
    painter.translate(centre - QPointF(plateSide / 2, plateSide / 2));
    FillingTopViewPainter{m_type}.paint(painter, QSizeF(plateSide, plateSide));
    painter.restore();
    y += pictureSide + 12;

    const QFont zhFont = sizedFont(font(), 20, QFont::Bold);
    const QFontMetricsF zh(zhFont);
    painter.setFont(zhFont);
    painter.setPen(kNameZh);
    painter.drawText(QRectF(card.left() + kPadLeft, y, innerWidth, zh.height()), Qt::AlignCenter, nameZhText());
    y += zh.height() + 3;

    QFont enFont = sizedFont(font(), 13);
    enFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    const QFontMetricsF en(enFont);
    painter.setFont(enFont);
    painter.setPen(kNameEn);
    painter.drawText(QRectF(card.left() + kPadLeft, y, innerWidth, en.height()), Qt::AlignCenter, nameEnText());
    y += en.height() + 10;

    const QFont smallFont = sizedFont(font(), 12, QFont::DemiBold);
    const QFontMetricsF small(smallFont);
    const qreal rowHeight = std::max(kFireSize, small.height());
    // Icon, a 4 px gap and the text are measured as one row and centred together.
    const qreal rowWidth = kFireSize + 4 + small.horizontalAdvance(kcalText());
    const qreal rowLeft = centreX - rowWidth / 2;
    MaterialIcons::paint(painter, QRectF(rowLeft, y + (rowHeight - kFireSize) / 2, kFireSize, kFireSize),
                         QStringLiteral("local_fire_department"), kKcal);
    painter.setFont(smallFont);
    painter.setPen(kKcal);
    painter.drawText(QRectF(rowLeft + kFireSize + 4, y, rowWidth, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     kcalText());
    y += rowHeight + 10;

    painter.setFont(sizedFont(font(), 12));
    painter.setPen(AccentColors::materialGrey);
    painter.drawText(QRectF(card.left() + kPadLeft, y, innerWidth, small.height()), Qt::AlignCenter, footerText());
}

void FillingDropScene::dismissRequested()
{
    // The whole scene is one tap target.
    close();
}

bool FillingDropScene::dismissesOn(int key) const
{
    // Each of these keys closes the scene as a tap would.
    return key == Qt::Key_Escape || key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}

QFuture<void> FillingDropOverlay::play(QWidget *host, FillingType type, int layerNo, std::chrono::milliseconds duration)
{
    OnceFuture<void> done;
    // With no host there is nothing to show, so the future is finished at once.
    if (!host) {
        qWarning() << "FillingDropOverlay: no host to play over";
        done.complete();
        return done.future();
    }
    auto *scene = new FillingDropScene(host, type, layerNo, duration);
    // The future finishes at closed, while the barrier is still fading out, so the caller can go
    // on without waiting for it.
    QObject::connect(scene, &FillingDropScene::closed, scene, [done] { done.complete(); });
    // Covers the scene being destroyed with its host before it ever closes.
    done.completeWhenDestroyed(scene);
    scene->present();
    return done.future();
}
