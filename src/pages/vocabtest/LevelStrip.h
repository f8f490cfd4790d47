#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

#include <optional>

class QVariantAnimation;

// One segment per bank level: the level being asked stands taller, closed
// levels take their rate colour; height changes slide over `animationMs`.
class LevelStrip : public QWidget
{
    Q_OBJECT
public:
    static constexpr int currentHeight = 10;
    static constexpr int otherHeight = 6;

    explicit LevelStrip(int animationMs, QWidget *parent = nullptr);

    // `colors` per level; none paints the muted track colour.
    void setLevels(const QList<std::optional<QColor>> &colors, qint64 currentLevel);

    qsizetype segmentCount() const { return m_colors.size(); }
    // The height a segment settles at, and the colour it is painted in.
    int targetHeight(qsizetype index) const;
    QColor segmentColor(qsizetype index) const;

    QSize sizeHint() const override { return {240, currentHeight}; }
    QSize minimumSizeHint() const override { return {40, currentHeight}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<std::optional<QColor>> m_colors;
    QList<double> m_from;
    QList<double> m_to;
    double m_progress = 1.0;
    QVariantAnimation *m_animation = nullptr;
};
