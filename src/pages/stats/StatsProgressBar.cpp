/*
 * Draws a labelled progress bar: a text row with the label on the left and a bold percentage on
 * the right, over a rounded track. The constructor fixes the font size, so sizeHint and paintEvent
 * measure the same metrics. The ratio and its percentage text both come from StatsFigures, so the
 * painted fill and the text cannot disagree.
 */
#include "pages/stats/StatsProgressBar.h"

#include "providers/stats/StatsFigures.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace {
constexpr int kTextSize = 13;
constexpr int kLabelTrackGap = 8;
constexpr int kTrackHeight = 10;
} // namespace

StatsProgressBar::StatsProgressBar(int value, int total, const QColor &color, const QString &label, QWidget *parent)
    : QWidget(parent)
    , m_value(value)
    , m_total(total)
    , m_color(color)
    , m_label(label)
{
    QFont f = font();
    f.setPixelSize(kTextSize);
    setFont(f);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void StatsProgressBar::setValues(int value, int total)
{
    // Skips the repaint when nothing changed, so callers can push the same figures repeatedly
    // without cost.
    if (value == m_value && total == m_total)
        return;
    m_value = value;
    m_total = total;
    update();
}

double StatsProgressBar::ratio() const
{
    return StatsFigures::progressRatio(m_value, m_total);
}

QString StatsProgressBar::percentText() const
{
    return StatsFigures::percentText(ratio());
}

QSize StatsProgressBar::sizeHint() const
{
    // Height is one text line, the 8 px gap and the 10 px track, for example 16 + 8 + 10 = 34 with
    // a 16 px line.
    return {200, fontMetrics().height() + kLabelTrackGap + kTrackHeight};
}

void StatsProgressBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    const int textHeight = fontMetrics().height();
    const QRect textRow(0, 0, width(), textHeight);
    painter.setPen(scheme.onSurfaceVariant);
    painter.drawText(textRow, Qt::AlignLeft | Qt::AlignVCenter, m_label);
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(m_color);
    painter.drawText(textRow, Qt::AlignRight | Qt::AlignVCenter, percentText());

    const QRectF track(0, textHeight + kLabelTrackGap, width(), kTrackHeight);
    const qreal radius = kTrackHeight / 2.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(scheme.outlineVariant);
    painter.drawRoundedRect(track, radius, radius);
    const double filled = ratio();
    // At zero or below only the empty track is drawn, so a zero value shows no coloured stub.
    if (filled <= 0)
        return;
    QRectF bar = track;
    // The fill is never narrower than the track height, so its rounded ends stay a full circle. On
    // a 200 px track a 2% ratio gives 4 px, which is widened to 10.
    bar.setWidth(std::max<qreal>(kTrackHeight, track.width() * filled));
    QLinearGradient gradient(bar.topLeft(), bar.topRight());
    gradient.setColorAt(0, m_color);
    gradient.setColorAt(1, AppColors::withOpacity(m_color, 0.7));
    painter.setBrush(gradient);
    painter.drawRoundedRect(bar, radius, radius);
}
