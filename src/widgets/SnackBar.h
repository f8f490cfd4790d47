#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QFrame;
class QLabel;
class QPushButton;
class QTimer;
class QToolButton;
class QWidget;

struct SnackBarRequest
{
    QString text{};
    // How long a snack without an action stays; ignored for one with an action.
    int durationMs = 4000;
    // A snack with an action stays until the action is tapped, it is dismissed,
    // another snack replaces it or the page that showed it is left.
    QString actionLabel{};
    std::function<void()> onAction{};
    // A background of its own (a green "saved", a red failure), with white
    // text; the theme's snack colours when invalid.
    QColor background{};
    // The widget the snack belongs to: it goes when that widget is hidden
    // (its page left, its tab switched away) or deleted. showFor() sets it.
    QPointer<QWidget> owner{};
};

// Shows short notices over the bottom of a host widget, one at a time: a new
// snack replaces the one on screen, so they never pile up. A snack stays
// above the widgets marked with keepClear() (a page's bottom buttons), and a
// snack shown for a page goes when the learner leaves that page.
class SnackBarHost : public QObject
{
    Q_OBJECT
public:
    static constexpr int defaultDurationMs = 4000;
    // The gap between the snack and the host's bottom edge or a widget it keeps clear of.
    static constexpr int margin = 16;
    static constexpr int clearance = 8;

    enum class HideReason { TimedOut, ActionTapped, Dismissed, Cleared, Replaced, OwnerLeft };
    Q_ENUM(HideReason)

    // Attaches to `host`; the host owns the returned object.
    explicit SnackBarHost(QWidget *host);
    ~SnackBarHost() override;

    void show(const QString &text, int durationMs = defaultDurationMs);
    // Replaces the snack on screen, if any.
    void show(SnackBarRequest request);
    // Hides the snack on screen (by the user or the app).
    void dismissCurrent();
    // Hides the snack on screen.
    void clear();

    bool isShowing() const;
    QString currentText() const;
    // The duration of the snack on screen; 0 while it waits for its action.
    int currentDurationMs() const;
    // The background asked for by the snack on screen; invalid for the theme's.
    QColor currentBackground() const;
    QWidget *host() const { return m_host; }
    QFrame *snackWidget() const { return m_frame; }

    // The host attached to `widget` or the nearest widget above it; nullptr when none.
    static SnackBarHost *of(const QWidget *widget);
    // show() on of(widget), the snack owned by `widget`; a console line when there is no host.
    static void showFor(const QWidget *widget, const QString &text, int durationMs = defaultDurationMs);
    static void showFor(const QWidget *widget, SnackBarRequest request);
    // Snacks are placed above `widget` while it is shown (a row of buttons along
    // the bottom of a page), never over it.
    static void keepClear(QWidget *widget);

signals:
    void shown(const QString &text);
    void hidden(const QString &text, SnackBarHost::HideReason reason);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void hideCurrent(HideReason reason);
    void place();
    void watchKeepClearWidgets();
    void refreshIcons();

    QPointer<QWidget> m_host;
    QFrame *m_frame = nullptr;
    QLabel *m_text = nullptr;
    QPushButton *m_action = nullptr;
    QToolButton *m_close = nullptr;
    QTimer *m_timer = nullptr;
    SnackBarRequest m_current;
    QMetaObject::Connection m_ownerWatch;
    bool m_showing = false;
};
