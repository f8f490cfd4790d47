#pragma once

#include <QColor>
#include <QWidget>

// The label on the left and the rounded percentage on the right in the bar's
// colour, over a rounded track filled from the left to value ÷ total (0 when
// the total is 0, full when the value is above it).
class StatsProgressBar : public QWidget
{
    Q_OBJECT
public:
    StatsProgressBar(int value, int total, const QColor &color, const QString &label, QWidget *parent = nullptr);

    void setValues(int value, int total);
    double ratio() const;
    QString percentText() const;
    QString label() const { return m_label; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_value = 0;
    int m_total = 0;
    QColor m_color;
    QString m_label;
};
