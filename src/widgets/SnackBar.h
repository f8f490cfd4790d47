#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAbstractScrollArea;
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
    // A snack with an action stays until the action is tapped, it is
    // dismissed or the page that showed it is left; snacks asked for meanwhile
    // wait behind it.
    QString actionLabel{};
    std::function<void()> onAction{};
    // A background of its own (a green "saved", a red failure), with white
    // text; deepened where white would not read on it (FillColors::behind).
    // The theme's snack colours when invalid.
    QColor background{};
    // The widget the snack belongs to: it goes when that widget is hidden
    // (its page left, its tab switched away) or deleted. showFor() sets it.
    QPointer<QWidget> owner{};
};

// Shows short notices over the bottom of a host widget, one at a time, so they
// never pile up: a new snack replaces a timed one on screen, but waits behind
// one with an action (which stays until the learner taps or closes it), and
// the waiting snacks then show in the order they were asked for (a notice
// that cannot wait goes first, showFirst). A snack that already waits is not
// queued twice. A snack stays above the
// widgets marked with keepClear() (a page's bottom buttons) and above an open
// sheet (beneath it while there is no room above it); a page's scrolling
// content marked with makeRoomIn(), and every other shown view that scrolls
// down under it, ends above it. A snack shown for a page
// goes, with those it waits for, when the learner leaves that page.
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
    // Replaces a timed snack on screen; waits behind one with an action.
    void show(SnackBarRequest request);
    // Puts `request` in place of the snack on screen, whatever it is (a notice
    // brought up to date, or one that cannot wait); shows it when none is.
    void replaceCurrent(SnackBarRequest request);
    // Puts `request` on screen at once, before the snack there: a snack that
    // waits for its action steps back and shows again after it; a timed one
    // is replaced.
    void showFirst(SnackBarRequest request);
    // Hides the snack on screen (by the user or the app); the next waiting one shows.
    void dismissCurrent();
    // Takes a notice back: hides it when it is on screen, drops it when it waits.
    void withdraw(const QString &text);
    // While `mode` is shown (a page that turns the window into something
    // else, as the wallpaper card) no snack of another page covers it: they
    // wait, the one on screen steps back among them, and they show once
    // `mode` is hidden or gone. Snacks of `mode` itself show as ever.
    void holdWhileShown(QWidget *mode);
    // Hides the snack on screen and drops the waiting ones.
    void clear();
    // The texts of the snacks waiting behind the one on screen, in order.
    QStringList queuedTexts() const;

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
    // While a snack lies over `area` (a page's scrolling content: its card,
    // its list), the area makes room for it: its view ends above the snack,
    // the snack's height and gaps shorter, so nothing in it is under the snack
    // and its last row can still be scrolled into sight. What stood under the
    // snack rises above it as far as the area scrolls (a list scrolled to its
    // end stays at its end), and comes back down when the snack goes; an area
    // that fits its content to its view (the study card) lays it out again.
    static void makeRoomIn(QAbstractScrollArea *area);

signals:
    void shown(const QString &text);
    void hidden(const QString &text, SnackBarHost::HideReason reason);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The room one area gives the snack on screen: its view's bottom margin grown by `inset`.
    struct Room
    {
        QPointer<QAbstractScrollArea> area;
        int inset = 0;
        // Keeps an area that was at its end there while its content is laid out again.
        QMetaObject::Connection atEnd;
    };

    struct Waiting
    {
        SnackBarRequest request;
        // Asked for by a widget: dropped when that widget is gone.
        bool owned = false;
    };

    void display(SnackBarRequest request);
    void hideCurrent(HideReason reason);
    // Shows the first waiting snack whose page is still shown, unless one is on screen.
    void showNext();
    bool isWaiting(const SnackBarRequest &request) const;
    // The page `owner` is left or gone: its waiting snacks have nobody to tell.
    void dropWaitingFor(const QObject *owner);
    // True when a shown mode (holdWhileShown) keeps `request` off the screen.
    bool isHeldBack(const SnackBarRequest &request) const;
    // The snack on screen goes back to the front of the waiting ones.
    void stepBack();
    void place();
    void watchKeepClearWidgets();
    // The host of `widget`, while it shows a snack, follows `widget` from now on.
    static void watchIfShowing(QWidget *widget);
    // Gives every area marked with makeRoomIn(), and every other shown view
    // that scrolls down under the snack (the outermost of nested ones; not a
    // text field, a sideways strip or a view on a sheet), the room `snack`
    // (in the host's coordinates) takes from it; a null `snack` gives all of it back.
    void makeRoom(const QRect &snack);
    void setRoom(QAbstractScrollArea *area, int inset);
    void watchSheets();
    void refreshIcons();

    QPointer<QWidget> m_host;
    QFrame *m_frame = nullptr;
    QLabel *m_text = nullptr;
    QPushButton *m_action = nullptr;
    QToolButton *m_close = nullptr;
    QTimer *m_timer = nullptr;
    SnackBarRequest m_current;
    QList<Waiting> m_waiting;
    QList<Room> m_rooms;
    QList<QPointer<QWidget>> m_holdingModes;
    QMetaObject::Connection m_ownerWatch;
    // The control that had the focus before the learner tabbed into the snack:
    // it gets the focus back when the snack goes.
    QPointer<QWidget> m_focusBefore;
    bool m_showing = false;
};
