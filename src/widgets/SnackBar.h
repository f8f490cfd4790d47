#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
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
    // A snack with an action stays until the action is tapped or it is dismissed.
    QString actionLabel{};
    std::function<void()> onAction{};
    // A background of its own (a green "saved", a red failure), with white
    // text; the theme's snack colours when invalid.
    QColor background{};
};

// Shows short notices over the bottom of a host widget, one at a time, in the
// order they were asked for. A snack with an action holds the snacks behind it.
class SnackBarHost : public QObject
{
    Q_OBJECT
public:
    static constexpr int defaultDurationMs = 4000;

    enum class HideReason { TimedOut, ActionTapped, Dismissed, Cleared };
    Q_ENUM(HideReason)

    // Attaches to `host`; the host owns the returned object.
    explicit SnackBarHost(QWidget *host);
    ~SnackBarHost() override;

    void show(const QString &text, int durationMs = defaultDurationMs);
    void show(SnackBarRequest request);
    // Hides the snack on screen (by the user or the app) and shows the next one.
    void dismissCurrent();
    // Hides the snack on screen and drops every waiting one.
    void clear();

    bool isShowing() const;
    QString currentText() const;
    // The duration of the snack on screen; 0 while it waits for its action.
    int currentDurationMs() const;
    // The background asked for by the snack on screen; invalid for the theme's.
    QColor currentBackground() const;
    QStringList queuedTexts() const;
    QWidget *host() const { return m_host; }
    QFrame *snackWidget() const { return m_frame; }

    // The host attached to `widget` or the nearest widget above it; nullptr when none.
    static SnackBarHost *of(const QWidget *widget);
    // show() on of(widget); a console line when there is no host.
    static void showFor(const QWidget *widget, const QString &text, int durationMs = defaultDurationMs);
    static void showFor(const QWidget *widget, SnackBarRequest request);

signals:
    void shown(const QString &text);
    void hidden(const QString &text, SnackBarHost::HideReason reason);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showNext();
    void hideCurrent(HideReason reason);
    void place();
    void refreshIcons();

    QPointer<QWidget> m_host;
    QFrame *m_frame = nullptr;
    QLabel *m_text = nullptr;
    QPushButton *m_action = nullptr;
    QToolButton *m_close = nullptr;
    QTimer *m_timer = nullptr;
    std::deque<SnackBarRequest> m_queue;
    SnackBarRequest m_current;
    bool m_showing = false;
};
