/*
 * Paints the weekly activity chart from a list of per-day entries that setData builds with
 * WeeklyActivity::compute, using Clock's current date. The chart's height is a fixed stack of
 * bands: padding, title, number row, the maximum bar height, label gap, label row, padding.
 * barRect and paintEvent both place bars from that stack. During painting the chart records the
 * bounding rectangles of every number and weekday label in the paintedTextRects property.
 */
#include "pages/stats/WeeklyActivityChart.h"

#include "core/Clock.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kChartPadding = 16;
constexpr int kTitleHeight = 22;
constexpr int kTitleGap = 14;
constexpr int kNumberHeight = 18;
constexpr int kChartLabelGap = 8;
constexpr int kLabelHeight = 18;
constexpr qreal kBarWidth = 32;
constexpr qreal kChartRadius = 16;

// Bars grow up from a fixed baseline, so the full maximum bar height is reserved whatever the
// data. The widget therefore never changes height between weeks.
int chartHeight()
{
    return kChartPadding + kTitleHeight + kTitleGap + kNumberHeight + int(WeeklyActivity::maxBarHeight) + kChartLabelGap
        + kLabelHeight + kChartPadding;
}

} // namespace

WeeklyActivityChart::WeeklyActivityChart(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("weeklyChart"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Computes the days once with empty data, so the chart has its columns to paint before any
    // caller supplies check-ins.
    setData({}, {});
}

void WeeklyActivityChart::setData(const QSet<QString> &checkinDays, const QList<QVariantMap> &dailyRows)
{
    m_days = WeeklyActivity::compute(Clock::current().today(), checkinDays, dailyRows);
    update();
}

QSize WeeklyActivityChart::sizeHint() const
{
    return {480, chartHeight()};
}

QSize WeeklyActivityChart::minimumSizeHint() const
{
    // Seven columns at least one bar wide plus both paddings: 32 × 7 + 32 = 256 px.
    return {int(kBarWidth) * 7 + 2 * kChartPadding, chartHeight()};
}

QRectF WeeklyActivityChart::barRect(int index) const
{
    // Out-of-range indexes return an empty rectangle. The check also keeps the column division
    // below from running when there are no days.
    if (index < 0 || index >= m_days.size())
        return {};
    // The width between the paddings is split evenly and each bar is centred in its column. At 480
    // px with seven days a column is 448 / 7 = 64 px, so column 0 is centred at 48 and its bar
    // starts at 32.
    const qreal column = qreal(width() - 2 * kChartPadding) / m_days.size();
    const qreal centre = kChartPadding + column * (index + 0.5);
    // The baseline is the bottom of the bar band, and a bar's top is the baseline minus its
    // height, so all bars share one floor.
    const qreal baseline = kChartPadding + kTitleHeight + kTitleGap + kNumberHeight + WeeklyActivity::maxBarHeight;
    const qreal height = m_days.at(index).barHeight;
    return {centre - kBarWidth / 2, baseline - height, kBarWidth, height};
}

void WeeklyActivityChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    const bool dark = scheme.isDark();

    // Today's numbers and day in the chart's colour, as deep (or light) as the panel needs to read.
    const QColor todayInk = AppColors::readable(AccentColors::periwinkle, scheme.surfaceContainerLow);
    painter.setPen(Qt::NoPen);
    painter.setBrush(scheme.surfaceContainerLow);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kChartRadius, kChartRadius);

    QFont titleFont = font();
    titleFont.setPixelSize(16);
    titleFont.setBold(true);
    painter.setFont(titleFont);
    painter.setPen(scheme.onSurface);
    painter.drawText(QRect(kChartPadding, kChartPadding, width() - 2 * kChartPadding, kTitleHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("本周活跃"));

    const QColor inactive = dark ? AppColors::lerp(scheme.surfaceContainerHighest, Qt::white, 0.08)
                                 : QColor(0xFFE5E7EB);
    QFont numberFont = font();
    numberFont.setPixelSize(12);
    QFont labelFont = font();
    labelFont.setPixelSize(13);
    // Where the numbers and days are painted, for the checks that read them.
    QVariantList texts;
    for (int i = 0; i < m_days.size(); ++i) {
        const WeekDayActivity &day = m_days.at(i);
        const QRectF bar = barRect(i);
        // A zero day gets no number. Only drawn numbers are added to the recorded rectangles, so
        // the property's length varies with the data.
        if (day.value > 0) {
            numberFont.setBold(day.today);
            painter.setFont(numberFont);
            painter.setPen(day.today ? todayInk : scheme.onSurfaceVariant);
            const QRectF number(bar.left() - 8, bar.top() - kNumberHeight, bar.width() + 16, kNumberHeight - 2);
            painter.drawText(number, Qt::AlignHCenter | Qt::AlignBottom, QString::number(day.value));
            texts.append(QFontMetrics(numberFont)
                             .boundingRect(number.toAlignedRect(), Qt::AlignHCenter | Qt::AlignBottom,
                                           QString::number(day.value)));
        }
        if (day.active) {
            QLinearGradient gradient(bar.topLeft(), bar.bottomLeft());
            gradient.setColorAt(0, AccentColors::periwinkle);
            gradient.setColorAt(1, AccentColors::plum);
            painter.setBrush(gradient);
        } else {
            painter.setBrush(inactive);
        }
        painter.setPen(day.today ? QPen(AccentColors::periwinkle, 2) : QPen(Qt::NoPen));
        // Today's bar is shrunk by one pixel on each side so its 2 px border stays within the bar
        // rectangle that barRect reports.
        const QRectF shape = day.today ? bar.adjusted(1, 1, -1, -1) : bar;
        // The corner radius is capped at half the height, so very short bars become pills instead
        // of overdrawn shapes.
        painter.drawRoundedRect(shape, std::min<qreal>(6, shape.height() / 2), std::min<qreal>(6, shape.height() / 2));

        labelFont.setWeight(day.today ? QFont::Bold : QFont::Normal);
        painter.setFont(labelFont);
        painter.setPen(day.today ? todayInk : scheme.onSurfaceVariant);
        // Every weekday label sits on the same row below the bar band, whatever the bar's height.
        const qreal labelTop = kChartPadding + kTitleHeight + kTitleGap + kNumberHeight + WeeklyActivity::maxBarHeight
            + kChartLabelGap;
        const QRectF label(bar.left() - 8, labelTop, bar.width() + 16, kLabelHeight);
        painter.drawText(label, Qt::AlignCenter, day.weekdayLabel);
        texts.append(QFontMetrics(labelFont).boundingRect(label.toAlignedRect(), Qt::AlignCenter, day.weekdayLabel));
    }
    setProperty("paintedTextRects", texts);
}
