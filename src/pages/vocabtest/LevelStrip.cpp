/*
 * Paints the levels as a row of rounded segments, one per colour, with the current level taller
 * and all of them centred vertically. A change of current level animates each segment from the
 * height it shows now to its new height. m_from, m_to and m_progress together define every drawn
 * height.
 */
#include "pages/vocabtest/LevelStrip.h"

#include "theme/AppColors.h"
#include "theme/AppTheme.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

LevelStrip::LevelStrip(int animationMs, QWidget *parent)
    : QWidget(parent)
    , m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("levelStrip"));
    setFixedHeight(currentHeight);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    // Kept at least 1 ms, so even a requested duration of zero or less runs as an animation that
    // finishes at once.
    m_animation->setDuration(std::max(animationMs, 1));
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_progress = value.toDouble();
        update();
    });
}

void LevelStrip::setLevels(const QList<std::optional<QColor>> &colors, qint64 currentLevel)
{
    QList<double> now;
    // The heights shown at this moment, interpolated by m_progress. A height missing from m_from
    // falls back to its target.
    for (qsizetype i = 0; i < m_to.size(); ++i)
        now.append(m_from.value(i, m_to.at(i)) + (m_to.at(i) - m_from.value(i, m_to.at(i))) * m_progress);
    QList<double> target;
    // A currentLevel outside the list, such as -1, gives every segment otherHeight.
    for (qsizetype i = 0; i < colors.size(); ++i)
        target.append(i == currentLevel ? currentHeight : otherHeight);
    m_colors = colors;
    const bool changed = target != m_to;
    // Only with the same number of segments can the animation start from the present heights. If
    // the number changed, the strip jumps straight to the new heights.
    m_from = now.size() == target.size() ? now : target;
    m_to = target;
    // Restarting from the present heights keeps a change that comes in the middle of an animation
    // from jumping.
    if (changed && now.size() == target.size()) {
        m_progress = 0.0;
        m_animation->stop();
        m_animation->start();
    } else if (m_animation->state() != QAbstractAnimation::Running) {
        // When the targets are unchanged and no animation is running, heights are pinned at their
        // targets.
        m_progress = 1.0;
    }
    update();
}

int LevelStrip::targetHeight(qsizetype index) const
{
    // Indexes out of range give 0, and the height is truncated to an int.
    return index >= 0 && index < m_to.size() ? int(m_to.at(index)) : 0;
}

QColor LevelStrip::segmentColor(qsizetype index) const
{
    if (index < 0 || index >= m_colors.size())
        return {};
    if (const std::optional<QColor> &color = m_colors.at(index))
        return *color;
    // A level with no colour gets a faint outline colour; an index out of range gets an invalid
    // QColor.
    return AppColors::withOpacity(AppTheme::schemeFor(this).outlineVariant, 0.45);
}

void LevelStrip::paintEvent(QPaintEvent *)
{
    const qsizetype count = m_colors.size();
    if (count == 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    constexpr double gap = 4;
    // The width is shared after 4 px gaps: 200 px across 5 segments gives 36.8 px each.
    const double width = (double(this->width()) - gap * double(count - 1)) / double(count);
    for (qsizetype i = 0; i < count; ++i) {
        const double from = m_from.value(i, m_to.value(i));
        const double height = from + (m_to.value(i) - from) * m_progress;
        const QRectF segment(double(i) * (width + gap), (currentHeight - height) / 2, width, height);
        painter.setBrush(segmentColor(i));
        // A corner radius of half the height makes each segment a pill.
        painter.drawRoundedRect(segment, height / 2, height / 2);
    }
}
