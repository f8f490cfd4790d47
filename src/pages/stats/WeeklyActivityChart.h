#pragma once

#include "providers/stats/StatsFigures.h"

#include <QList>
#include <QSet>
#include <QVariantMap>
#include <QWidget>

// "本周活跃": seven columns for today − 6 … today, oldest on the left, each
// with its number (only above 0), its bar (the accent gradient when active,
// light grey when not, an accent border for today) and its weekday.
class WeeklyActivityChart : public QWidget
{
    Q_OBJECT
public:
    explicit WeeklyActivityChart(QWidget *parent = nullptr);

    // Today is read from Clock when the data is set.
    void setData(const QSet<QString> &checkinDays, const QList<QVariantMap> &dailyRows);
    const QList<WeekDayActivity> &days() const { return m_days; }
    // The bar of column `index` (0 = oldest) in the widget's coordinates.
    QRectF barRect(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<WeekDayActivity> m_days;
};
