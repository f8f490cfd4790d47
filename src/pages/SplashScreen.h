#pragma once

#include <QWidget>

class QLabel;
class SplashBar;

// The first screen of every start: logo, name, a progress bar, the status
// line and, while an import reports, the counter line. Asks for the start-up
// routine once, after its first frame.
class SplashScreen : public QWidget
{
    Q_OBJECT
public:
    explicit SplashScreen(QWidget *parent = nullptr);

    void setProgress(const QString &status, int progress, int total);

    QString statusText() const;
    QString counterText() const;
    bool isCounterShown() const;
    // The filled part of the bar, 0 … 1.
    double barFraction() const;

signals:
    // Emitted once, after the splash was first painted.
    void initRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_status = nullptr;
    QLabel *m_counter = nullptr;
    SplashBar *m_bar = nullptr;
    bool m_initRequested = false;
};
