#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QRect>
#include <QWidget>

#include <array>
#include <functional>

class AppProvider;
class FloatingBurger;
class NavigationRail;
class QLabel;
class QStackedWidget;
class QToolButton;
class WindowController;

// The main screen once start-up is done: the navigation rail with the four
// tabs on the left; on the right a title bar with the tab's title and the pin
// button above the four tab pages, which all stay alive in one stack with
// the floating mascot over them. The tab shown first is built with the
// screen (the study tab as a light frame, its content in the turns after the
// screen's first frame), the others on their first show or, one at a time,
// once the first frame is up and no start-up work holds them back.
class HomePage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int tabCount = 4;

    // Reads the state holders from the process-wide registry; pins through
    // `windowController` (the process-wide one when null).
    explicit HomePage(WindowController *windowController = nullptr, QWidget *parent = nullptr);
    ~HomePage() override;

    // The title bar text of a tab.
    static QString titleFor(int index);
    // What the screen's first paint would otherwise load (the icon font, the
    // faces and glyphs of the rail's and the title's texts), a step a call:
    // run by the splash while the start-up works off the interface thread.
    static QList<std::function<void()>> firstFrameWarmUps();

    bool isPinned() const { return m_pinned; }
    QString title() const;
    int currentIndex() const;
    NavigationRail *rail() const { return m_rail; }
    QToolButton *pinButton() const { return m_pin; }
    QStackedWidget *pages() const { return m_pages; }
    // The tab's page, built now when it has not been yet (null outside the tabs).
    QWidget *page(int index);
    FloatingBurger *floatingBurger() const { return m_burger; }

    // Where Tab stops, in reading order: the rail, the title bar, the shown
    // tab (in the order it gives), a snack bar on the window, the floating
    // burger last.
    QList<QWidget *> tabStops() const;
    // While held (a first start's book import runs), the hidden tabs are not
    // built in the background: a tab build would share the cores with the
    // import and hold up the keys and paints of the shown tab. A tab the
    // learner opens meanwhile is built at once. Released, the hidden tabs
    // are built one at a time after a pause, in turns that find the
    // interface thread free.
    void holdHiddenTabs(bool held);
    bool hiddenTabsHeld() const { return m_hiddenTabsHeld; }

    // Tab (or Shift+Tab) from the focused control along tabStops(); false
    // when the focus is elsewhere (a sheet over the screen, a pushed page).
    bool moveTabFocus(bool forward);

signals:
    // The home screen has been painted for the first time; start-up runs
    // its home steps then.
    void firstFrameShown();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void showTab(int index);
    // `withScreen`: the tab shown first, built with the screen.
    QWidget *makeTab(int index, bool withScreen);
    // Builds the first tab not built yet, then asks for the next a moment
    // later; stops while the hidden tabs are held. A turn that comes
    // `latenessMs` after its time found the interface busy and builds nothing
    // (a few such turns in a row at most).
    void buildNextTab(qint64 latenessMs);
    void scheduleNextTab(int delayMs);
    // Where the shown tab has texts, controls and cards, in the burger layer.
    QList<QRect> contentUnderBurger() const;
    void togglePin();
    void refreshPinButton();

    WindowController *m_windowController = nullptr;
    AppProvider *m_appProvider = nullptr;
    NavigationRail *m_rail = nullptr;
    QLabel *m_title = nullptr;
    QToolButton *m_pin = nullptr;
    QWidget *m_titleBar = nullptr;
    QStackedWidget *m_pages = nullptr;
    FloatingBurger *m_burger = nullptr;
    bool m_pinned = false;
    bool m_firstFrameSeen = false;
    bool m_hiddenTabsHeld = false;
    bool m_nextTabScheduled = false;
    QElapsedTimer m_nextTabDue;
    int m_busyTurns = 0;
    std::array<bool, tabCount> m_built{};
};
