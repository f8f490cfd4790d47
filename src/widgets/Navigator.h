#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

class QStackedLayout;

// A page that asks before the user's back action takes it away: a running
// test with answers given, whose progress leaving would lose. Inherit it
// beside QWidget; back() asks the page on top, pop() (the app's own) does not.
class LeaveGuard
{
public:
    virtual ~LeaveGuard() = default;
    // True lets the page go; it may ask the learner first.
    virtual bool mayLeave() = 0;
};

// A stack of full pages: push shows a page over the current one, pop goes back.
// The navigator owns its pages and deletes a page once it has been popped.
// Escape, Alt+Left, the Back key and the mouse's back button are the user's
// back action when the focused control leaves them alone; going back puts the
// keyboard focus where it was before the page was pushed.
class Navigator : public QWidget
{
    Q_OBJECT
public:
    struct PushOptions
    {
        // A page that is not leavable ignores the user's back action (a forced update, say);
        // only pop() called by the app removes it.
        bool leavable = true;
    };

    explicit Navigator(QWidget *root = nullptr, QWidget *parent = nullptr);

    void setRoot(QWidget *root);
    void push(QWidget *page, PushOptions options);
    void push(QWidget *page) { push(page, PushOptions{}); }
    // Removes the top page, whatever its kind; false when only the root is left.
    bool pop();
    // The user's back action: pops the top page when it is leavable and,
    // when it is a LeaveGuard, agrees to go.
    bool back();
    void popToRoot();

    bool canGoBack() const;
    int depth() const;
    QWidget *currentPage() const;
    QWidget *rootPage() const;
    bool isLeavable(const QWidget *page) const;
    // The page on this navigator's stack that holds `widget`; nullptr when none.
    QWidget *pageOf(const QWidget *widget) const;

    // The nearest navigator above `widget`.
    static Navigator *of(const QWidget *widget);

signals:
    void pushed(QWidget *page);
    // `page` is deleted after this signal, on the next turn of the event loop.
    void popped(QWidget *page);
    void currentChanged(QWidget *page);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QStackedLayout *m_stack = nullptr;
    QList<QPointer<QWidget>> m_pages;
    QHash<const QWidget *, bool> m_leavable;
    // Per pushed page, the control that had the focus on the page below.
    QHash<const QWidget *, QPointer<QWidget>> m_returnFocus;
    bool m_asking = false;
};
