#pragma once

#include "services/AchievementService.h"

#include <QColor>
#include <QFrame>
#include <QWidget>

class QLabel;

// A thin rounded bar filled from the left to `value` (0..1). The track is
// the theme's outline-variant unless a colour is given.
class ThinBar : public QWidget
{
    Q_OBJECT
public:
    explicit ThinBar(const QColor &fill, QWidget *parent = nullptr);

    double value() const { return m_value; }
    void setValue(double value);
    void setTrackColor(const QColor &track);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
    QColor m_track;
    double m_value = 0;
};

// The progress card on top of the achievement page: the accent gradient, a
// trophy, "成就进度", "x / 23 已解锁" and a thin bar.
class AchievementHeader : public QWidget
{
    Q_OBJECT
public:
    AchievementHeader(int unlocked, int total, QWidget *parent = nullptr);

    QString countText() const;
    double barValue() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_count = nullptr;
    ThinBar *m_bar = nullptr;
};

// One achievement: its badge (or a lock), title and description, and on the
// right a check once unlocked or the rounded percentage with a bar under the
// description while locked.
class AchievementCard : public QWidget
{
    Q_OBJECT
public:
    explicit AchievementCard(const AchievementStatus &status, QWidget *parent = nullptr);

    const AchievementStatus &status() const { return m_status; }
    // Empty once unlocked.
    QString percentText() const;
    // Null once unlocked.
    ThinBar *bar() const { return m_bar; }
    bool showsCheck() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyColors();

    AchievementStatus m_status;
    QWidget *m_badge = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_description = nullptr;
    QLabel *m_percent = nullptr;
    QLabel *m_check = nullptr;
    ThinBar *m_bar = nullptr;
};
