#pragma once

#include <QPointer>
#include <QWidget>

class QFrame;
class QVBoxLayout;

// A modal sheet that rises from the bottom of a host widget over a scrim. Its
// height is a fraction of the host's height that the user changes by dragging
// the handle, between 40 % and 95 %. Tapping the scrim or Escape dismisses it.
class BottomSheet : public QWidget
{
    Q_OBJECT
public:
    static constexpr double minFraction = 0.4;
    static constexpr double maxFraction = 0.95;

    // Covers `host`, shows `content` (the sheet owns it) at `initialFraction`.
    BottomSheet(QWidget *host, QWidget *content, double initialFraction);
    // Creates, shows and returns a sheet; it deletes itself once dismissed.
    static BottomSheet *open(QWidget *host, QWidget *content, double initialFraction);

    static double clampFraction(double fraction);

    double fraction() const { return m_fraction; }
    void setFraction(double fraction);
    QWidget *content() const { return m_content; }
    QFrame *surface() const { return m_surface; }
    QWidget *dragHandle() const { return m_handleArea; }

public slots:
    void dismiss();

signals:
    void fractionChanged(double fraction);
    void dismissed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void place();

    QPointer<QWidget> m_host;
    QFrame *m_surface = nullptr;
    QWidget *m_handleArea = nullptr;
    QWidget *m_content = nullptr;
    double m_fraction = minFraction;
    bool m_dragging = false;
    double m_dragStartFraction = 0;
    qreal m_dragStartY = 0;
    bool m_dismissed = false;
};
