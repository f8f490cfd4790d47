/*
 * Paints one 28 px row per level bar, with the name in a left column, a rounded track with a
 * coloured fill, and the percentage right-aligned. The track takes whatever width is left between
 * the two text columns.
 */
#include "pages/vocabtest/LevelBars.h"

#include "theme/AppColors.h"
#include "theme/AppTheme.h"

#include <QPainter>

namespace {

constexpr int kRowHeight = 28;
constexpr int kNameWidth = 56;
constexpr int kPercentWidth = 48;
constexpr int kBarHeight = 8;

} // namespace

LevelBars::LevelBars(const QList<VocabTestText::LevelBar> &bars, QWidget *parent)
    : QWidget(parent)
    , m_bars(bars)
{
    setObjectName(QStringLiteral("levelBars"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize LevelBars::sizeHint() const
{
    // The height grows with the number of bars; with the fixed vertical policy, that height is
    // what the widget gets.
    return {320, int(m_bars.size()) * kRowHeight};
}

void LevelBars::paintEvent(QPaintEvent *)
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = this->font();
    font.setPixelSize(13);
    painter.setFont(font);
    // 16 is the two 8 px gaps beside the track. A 320 px widget gives a 200 px track ending 8 px
    // before the percent column, and a narrow one still keeps 20 px.
    const double track = std::max(width() - kNameWidth - kPercentWidth - 16, 20);
    for (qsizetype i = 0; i < m_bars.size(); ++i) {
        const VocabTestText::LevelBar &bar = m_bars.at(i);
        const double top = double(i) * kRowHeight;
        painter.setPen(scheme.onSurfaceVariant);
        painter.drawText(QRectF(0, top, kNameWidth, kRowHeight), Qt::AlignVCenter | Qt::AlignLeft, bar.name);
        const QRectF trackRect(kNameWidth + 8, top + (kRowHeight - kBarHeight) / 2.0, track, kBarHeight);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppColors::withOpacity(scheme.outlineVariant, 0.3));
        painter.drawRoundedRect(trackRect, kBarHeight / 2.0, kBarHeight / 2.0);
        // rate is a fraction of the track, so 0.5 fills 100 of 200 px. Any rate above zero is
        // drawn at least as wide as the bar is tall, so it shows as a round dot.
        if (bar.rate > 0) {
            QRectF fill = trackRect;
            fill.setWidth(std::max(trackRect.width() * bar.rate, double(kBarHeight)));
            painter.setBrush(bar.color);
            painter.drawRoundedRect(fill, kBarHeight / 2.0, kBarHeight / 2.0);
        }
        painter.setPen(scheme.onSurface);
        painter.drawText(QRectF(width() - kPercentWidth, top, kPercentWidth, kRowHeight),
                         Qt::AlignVCenter | Qt::AlignRight, bar.percent);
    }
}
