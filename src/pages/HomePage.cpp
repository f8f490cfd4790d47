#include "pages/HomePage.h"

#include "pages/ProfilePage.h"
#include "pages/SpecialPage.h"
#include "pages/StudyPage.h"
#include "pages/VideoPage.h"
#include "providers/AppProvider.h"
#include "providers/ProviderRegistry.h"
#include "theme/AppTheme.h"
#include "utils/FutureWatch.h"
#include "widgets/FloatingBurger.h"
#include "widgets/FocusOrder.h"
#include "widgets/MaterialIcons.h"
#include "widgets/NavigationRail.h"
#include "widgets/SnackBar.h"
#include "widgets/TextWarmUp.h"
#include "widgets/WindowController.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Between two hidden tabs built in the background: the new tab's posted
// polish and layout run in between, and the keys and paints waiting behind
// them come first.
constexpr int betweenHiddenTabsMs = 50;
// Once released, the first hidden tab waits a little: the end of an import
// brings its own work to the interface thread (the lists take in the new
// words), which a tab build should not join.
constexpr int afterReleaseMs = 600;
// A build timer that fires this late found the interface thread busy: the
// build waits for a calmer turn, a few times at most.
constexpr int busyLatenessMs = 12;
constexpr int busyRetries = 8;
const QString pinTooltip = QStringLiteral("置顶窗口");
const QString unpinTooltip = QStringLiteral("取消置顶");

QList<NavigationRail::Destination> railDestinations()
{
    return {
        {QStringLiteral("学习"), QStringLiteral("school_outlined"), QStringLiteral("school"),
         QStringLiteral("navStudy")},
        {QStringLiteral("特殊"), QStringLiteral("apps_outlined"), QStringLiteral("apps"), QStringLiteral("navSpecial")},
        {QStringLiteral("视频"), QStringLiteral("play_circle_outline"), QStringLiteral("play_circle"),
         QStringLiteral("navVideo")},
        {QStringLiteral("我的"), QStringLiteral("person_outline"), QStringLiteral("person"),
         QStringLiteral("navProfile")},
    };
}

QFont titleFont(QFont base)
{
    base.setPixelSize(20);
    base.setWeight(QFont::DemiBold);
    return base;
}
} // namespace

HomePage::HomePage(WindowController *windowController, QWidget *parent)
    : QWidget(parent)
    , m_windowController(windowController ? windowController : &WindowController::instance())
{
    setObjectName(QStringLiteral("homePage"));
    ProviderRegistry &registry = ProviderRegistry::instance();
    m_appProvider = &registry.appProvider();
    // Made with the home screen, as it records the day's check-in when made:
    // the profile tab that shows it may be built only later.
    registry.checkinProvider();

    m_rail = new NavigationRail(railDestinations(), this);
    connect(m_rail, &NavigationRail::destinationSelected, m_appProvider, &AppProvider::setCurrentTabIndex);

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("homeTitle"));
    m_title->setFont(titleFont(m_title->font()));

    m_pin = new QToolButton(this);
    m_pin->setObjectName(QStringLiteral("pinButton"));
    m_pin->setAutoRaise(true);
    m_pin->setIconSize(QSize(24, 24));
    m_pin->setCursor(Qt::PointingHandCursor);
    // Styled by the theme (round hover layer, focus ring); a click focuses it like a key would.
    m_pin->setFocusPolicy(Qt::StrongFocus);
    connect(m_pin, &QToolButton::clicked, this, &HomePage::togglePin);

    auto *titleBar = new QWidget(this);
    m_titleBar = titleBar;
    titleBar->setObjectName(QStringLiteral("homeTitleBar"));
    titleBar->setFixedHeight(56);
    auto *titleRow = new QHBoxLayout(titleBar);
    titleRow->setContentsMargins(16, 0, 8, 0);
    titleRow->addWidget(m_title, 1);
    titleRow->addWidget(m_pin);

    // The mascot's layer shares the pages' cell and lies above them. The
    // stack is made in its cell: moving it there once its tabs were built
    // restyled every widget of every tab, which held up the first frame.
    auto *body = new QWidget(this);
    m_pages = new QStackedWidget(body);
    m_pages->setObjectName(QStringLiteral("homePages"));
    // Only the tab shown first is built now; the others stand as empty
    // widgets until they are first shown, or are built one per turn of the
    // event loop once the home screen has been painted.
    const int firstTab = std::clamp(m_appProvider->currentTabIndex(), 0, tabCount - 1);
    for (int index = 0; index < tabCount; ++index) {
        if (index == firstTab) {
            m_pages->addWidget(makeTab(index, true));
            m_built[index] = true;
        } else {
            m_pages->addWidget(new QWidget(m_pages));
        }
    }
    auto *bodyGrid = new QGridLayout(body);
    bodyGrid->setContentsMargins(0, 0, 0, 0);
    bodyGrid->addWidget(m_pages, 0, 0);
    m_burger = new FloatingBurger(registry.burgerService(), body);
    bodyGrid->addWidget(m_burger, 0, 0);
    m_burger->raise();
    m_burger->setContentProbe([this] { return contentUnderBurger(); });
    connect(m_pages, &QStackedWidget::currentChanged, m_burger, [this] { m_burger->keepClearOfContent(); });

    auto *right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    right->addWidget(titleBar);
    right->addWidget(body, 1);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_rail);
    row->addLayout(right, 1);

    connect(m_appProvider, &AppProvider::currentTabIndexChanged, this, &HomePage::showTab);
    showTab(m_appProvider->currentTabIndex());
    refreshPinButton();
}

HomePage::~HomePage() = default;

QList<std::function<void()>> HomePage::firstFrameWarmUps()
{
    QList<std::function<void()>> steps = NavigationRail::warmUps(railDestinations());
    steps.append([] {
        QString titles;
        for (int index = 0; index < tabCount; ++index)
            titles += titleFor(index);
        TextWarmUp::draw(titleFont(QApplication::font("QLabel")), titles);
    });
    return steps;
}

QList<QWidget *> HomePage::tabStops() const
{
    QList<QWidget *> stops = FocusOrder::stopsIn(m_rail);
    stops += FocusOrder::stopsIn(m_titleBar);
    QWidget *page = m_pages->currentWidget();
    if (auto *study = qobject_cast<StudyPage *>(page))
        stops += study->tabStops();
    else
        stops += FocusOrder::stopsIn(page);
    if (const SnackBarHost *snacks = SnackBarHost::of(this))
        stops += FocusOrder::stopsIn(snacks->snackWidget());
    stops += FocusOrder::stopsIn(m_burger);
    return stops;
}

bool HomePage::moveTabFocus(bool forward)
{
    return isVisible() && FocusOrder::move(tabStops(), forward);
}

bool HomePage::focusNextPrevChild(bool next)
{
    return moveTabFocus(next) || QWidget::focusNextPrevChild(next);
}

QList<QRect> HomePage::contentUnderBurger() const
{
    QList<QRect> rects;
    QWidget *page = m_pages->currentWidget();
    if (!page)
        return rects;
    // The layer lies over the pages in the same parent: positions go through that parent.
    QWidget *body = m_burger->parentWidget();
    const auto inLayer = [&](const QWidget *widget) {
        return QRect(widget->mapTo(body, QPoint(0, 0)) - m_burger->pos(), widget->size());
    };
    const QList<QWidget *> widgets = page->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (!widget->isVisible())
            continue;
        const auto *label = qobject_cast<QLabel *>(widget);
        const bool content = (label && (!label->text().isEmpty() || !label->pixmap().isNull()))
            || qobject_cast<QAbstractButton *>(widget) || qobject_cast<QLineEdit *>(widget)
            || qobject_cast<QComboBox *>(widget) || widget->inherits("Card") || widget->inherits("PressableWidget");
        const auto *view = qobject_cast<QAbstractScrollArea *>(widget->parentWidget());
        const bool itemView = view && view->viewport() == widget && qobject_cast<const QAbstractItemView *>(view);
        if (!content && !itemView)
            continue;
        QRect rect = inLayer(widget);
        // Content in a scroll area passes under any height of its view.
        for (QWidget *up = widget->parentWidget(); up && up != page; up = up->parentWidget()) {
            const auto *area = qobject_cast<QAbstractScrollArea *>(up->parentWidget());
            if (area && area->viewport() == up && area->verticalScrollBar()->maximum() > 0) {
                const QRect shown = inLayer(up);
                rect.setTop(shown.top());
                rect.setBottom(shown.bottom());
                break;
            }
        }
        rects.append(rect);
    }
    return rects;
}

QString HomePage::titleFor(int index)
{
    switch (index) {
    case 0:
        return QStringLiteral("学习");
    case 1:
        return QStringLiteral("特殊功能");
    case 2:
        return QStringLiteral("视频");
    case 3:
        return QStringLiteral("我的");
    default:
        return {};
    }
}

QString HomePage::title() const
{
    return m_title->text();
}

int HomePage::currentIndex() const
{
    return m_pages->currentIndex();
}

QWidget *HomePage::page(int index)
{
    if (index < 0 || index >= tabCount)
        return nullptr;
    if (!m_built[index]) {
        m_built[index] = true;
        // The empty stand-in is never the current page: a tab is built
        // before the stack shows it.
        QWidget *standIn = m_pages->widget(index);
        m_pages->insertWidget(index, makeTab(index, false));
        m_pages->removeWidget(standIn);
        delete standIn;
    }
    return m_pages->widget(index);
}

QWidget *HomePage::makeTab(int index, bool withScreen)
{
    switch (index) {
    case 0:
        // With the screen, the study tab shows a light frame first and
        // builds its content in the turns after the screen's first frame.
        return new StudyPage(withScreen ? StudyPage::Build::inTurns : StudyPage::Build::atOnce, m_pages);
    case 1:
        return new SpecialPage(m_pages);
    case 2:
        return new VideoPage(m_pages);
    default:
        return new ProfilePage(m_pages);
    }
}

void HomePage::holdHiddenTabs(bool held)
{
    if (m_hiddenTabsHeld == held)
        return;
    m_hiddenTabsHeld = held;
    if (!held && m_firstFrameSeen)
        scheduleNextTab(afterReleaseMs);
}

void HomePage::scheduleNextTab(int delayMs)
{
    if (m_nextTabScheduled)
        return;
    m_nextTabScheduled = true;
    m_nextTabDue.start();
    QTimer::singleShot(delayMs, this, [this, delayMs] { buildNextTab(m_nextTabDue.elapsed() - delayMs); });
}

void HomePage::buildNextTab(qint64 latenessMs)
{
    m_nextTabScheduled = false;
    if (m_hiddenTabsHeld)
        return;
    const auto unbuilt = std::find(m_built.begin(), m_built.end(), false);
    if (unbuilt == m_built.end())
        return;
    if (latenessMs > busyLatenessMs && m_busyTurns < busyRetries) {
        ++m_busyTurns;
        scheduleNextTab(betweenHiddenTabsMs);
        return;
    }
    m_busyTurns = 0;
    page(int(unbuilt - m_built.begin()));
    // One tab at a time: its polish and the learner's keys and paints come in between.
    scheduleNextTab(betweenHiddenTabsMs);
}

void HomePage::showTab(int index)
{
    page(index);
    m_rail->setSelectedIndex(index);
    m_pages->setCurrentIndex(index);
    m_title->setText(titleFor(index));
}

void HomePage::togglePin()
{
    m_pinned = !m_pinned;
    refreshPinButton();
    whenFinished(m_windowController->setAlwaysOnTop(m_pinned), this, [](QFuture<void> done) {
        if (const auto failure = futureFailure(done))
            qWarning().noquote() << "window controller: cannot change always-on-top:" << failureText(failure);
    });
}

void HomePage::refreshPinButton()
{
    if (m_pinned) {
        m_pin->setIcon(MaterialIcons::icon(QStringLiteral("push_pin"), AppTheme::brand()));
        m_pin->setToolTip(unpinTooltip);
    } else {
        m_pin->setIcon(MaterialIcons::icon(QStringLiteral("push_pin_outlined"), AppTheme::schemeFor(this).onSurface));
        m_pin->setToolTip(pinTooltip);
    }
}

void HomePage::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (m_firstFrameSeen)
        return;
    m_firstFrameSeen = true;
    QTimer::singleShot(0, this, &HomePage::firstFrameShown);
    scheduleNextTab(0);
}

void HomePage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        refreshPinButton();
}
