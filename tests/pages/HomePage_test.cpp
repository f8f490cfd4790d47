#include "PageFakes.h"

#include "pages/HomePage.h"
#include "pages/ProfilePage.h"
#include "pages/SpecialPage.h"
#include "pages/StudyPage.h"
#include "pages/VideoPage.h"
#include "providers/AppProvider.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "widgets/FloatingBurger.h"
#include "widgets/FocusMarks.h"
#include "widgets/NavigationRail.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <ostream>

// Names the theme in test listings (found by argument-dependent lookup).
static void PrintTo(Brightness brightness, std::ostream *out)
{
    *out << (brightness == Brightness::Dark ? "dark" : "light");
}

namespace {

class HomePageTest : public PageTest
{
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        ProviderRegistry::install({});
        home = std::make_unique<HomePage>(&windows);
        home->resize(1000, 700);
    }
    void TearDown() override
    {
        home.reset();
        PageTest::TearDown();
    }

    FakeWindowController windows;
    std::unique_ptr<HomePage> home;
};

// The home screen in an applied theme, shown in an active window so that
// focus and the keyboard work as for a user.
class HomePageFocusTest : public HomePageTest, public ::testing::WithParamInterface<Brightness>
{
protected:
    void SetUp() override
    {
        savedStyleSheet = qApp->styleSheet();
        savedPalette = QApplication::palette();
        savedFont = QApplication::font();
        AppTheme::apply(*qApp, GetParam(), QStringLiteral("system"));
        HomePageTest::SetUp();
        home->show();
        home->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(home.get()));
    }
    void TearDown() override
    {
        HomePageTest::TearDown();
        qApp->setStyleSheet(savedStyleSheet);
        QApplication::setPalette(savedPalette);
        QApplication::setFont(savedFont);
    }

    const ColorScheme &scheme() const { return AppTheme::scheme(GetParam()); }

    // What the rail shows at a point of a destination.
    QColor railPixel(const QImage &rail, int index, QPointF at) const
    {
        return rail.pixelColor(home->rail()->destination(index)->mapTo(home->rail(), at.toPoint()));
    }

    QString savedStyleSheet;
    QPalette savedPalette;
    QFont savedFont;
};

// Colours compared after antialiasing: each channel within a few steps.
bool near(const QColor &a, const QColor &b, int tolerance = 8)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

QString describeWidget(const QWidget *widget)
{
    if (!widget)
        return QStringLiteral("no widget");
    return QString::fromLatin1(widget->metaObject()->className()) + u' ' + widget->objectName();
}

} // namespace

TEST_F(HomePageTest, EachDestinationShowsItsTitleAndPage)
{
    const QStringList titles{QStringLiteral("学习"), QStringLiteral("特殊功能"), QStringLiteral("视频"),
                             QStringLiteral("我的")};
    const QStringList labels{QStringLiteral("学习"), QStringLiteral("特殊"), QStringLiteral("视频"),
                             QStringLiteral("我的")};
    home->show();
    QList<QWidget *> pages;
    for (int i = 0; i < HomePage::tabCount; ++i)
        pages.append(home->page(i));

    EXPECT_EQ(home->title(), titles.at(0));
    for (int i : {1, 3, 2, 0, 1}) {
        RailDestination *destination = home->rail()->destination(i);
        EXPECT_EQ(destination->text(), labels.at(i));
        QTest::mouseClick(destination, Qt::LeftButton);
        EXPECT_EQ(home->title(), titles.at(i));
        EXPECT_EQ(home->currentIndex(), i);
        EXPECT_EQ(ProviderRegistry::instance().appProvider().currentTabIndex(), i);
        EXPECT_EQ(home->rail()->selectedIndex(), i);
        EXPECT_TRUE(destination->isSelected());
        // The same page object each time: tabs keep their state.
        EXPECT_EQ(home->pages()->currentWidget(), pages.at(i));
    }
    EXPECT_EQ(home->pages()->count(), HomePage::tabCount);
}

// Made with the screen, the study tab is a light frame at the screen's first
// paint: the spinner where the card goes, no bar and no card yet. Its parts
// come in the turns after that paint, and the first card then takes the
// keyboard as it does on a tab built at once.
TEST_F(HomePageTest, StudyTabContentFollowsTheScreensFirstFrame)
{
    for (const char *word : {"apple", "banana", "cherry"})
        insertWord(QString::fromLatin1(word), QStringLiteral("n. 水果"), QStringLiteral("CET4_3"));
    // Made again, so that the first list it reads holds the words.
    home = std::make_unique<HomePage>(&windows);
    home->resize(1000, 700);
    auto *study = home->findChild<StudyPage *>();
    ASSERT_NE(study, nullptr);
    EXPECT_FALSE(study->isBuilt());
    EXPECT_EQ(study->findChild<QLineEdit *>(QStringLiteral("searchEdit")), nullptr);

    // What the screen's first paint met.
    struct FirstPaint : QObject
    {
        StudyPage *study = nullptr;
        bool painted = false;
        bool builtThen = false;
        bool cardThen = false;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && !painted) {
                painted = true;
                builtThen = study->isBuilt();
                cardThen = study->findChild<QWidget *>(QStringLiteral("cardArea")) != nullptr;
            }
            return false;
        }
    } firstPaint;
    firstPaint.study = study;
    home->installEventFilter(&firstPaint);
    QSignalSpy built(study, &StudyPage::built);
    home->show();
    home->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(home.get()));
    ASSERT_TRUE(waitUntil([&] { return firstPaint.painted; }));
    home->removeEventFilter(&firstPaint);
    EXPECT_FALSE(firstPaint.builtThen);
    EXPECT_FALSE(firstPaint.cardThen);

    ASSERT_TRUE(waitUntil([&] { return built.count() == 1; }));
    EXPECT_TRUE(study->isBuilt());
    const QStringList parts{QStringLiteral("searchEdit"), QStringLiteral("bookButton"), QStringLiteral("cardArea"),
                            QStringLiteral("nextButton"), QStringLiteral("emptyState")};
    for (const QString &part : parts)
        EXPECT_NE(study->findChild<QWidget *>(part), nullptr) << part.toStdString();
    auto *word = study->findChild<QLabel *>(QStringLiteral("wordLabel"));
    ASSERT_NE(word, nullptr);
    ASSERT_TRUE(waitUntil([&] { return word->isVisible() && !word->text().isEmpty(); }));
    EXPECT_EQ(QApplication::focusWidget(), study->findChild<QWidget *>(QStringLiteral("cardArea")))
        << describeWidget(QApplication::focusWidget()).toStdString();
    // The study keys reach the card: the next word shows.
    const QString first = word->text();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_TRUE(waitUntil([&] { return word->text() != first; })) << first.toStdString();
    EXPECT_EQ(built.count(), 1);

    // Made alone (a test, or a tab opened later), the page is whole at once.
    StudyPage alone;
    EXPECT_TRUE(alone.isBuilt());
    EXPECT_NE(alone.findChild<QWidget *>(QStringLiteral("cardArea")), nullptr);
}

namespace {

// What a tab holds, widget by widget in tree order: kind, name, text and
// whether it shows.
QStringList outline(QWidget *tab)
{
    QStringList lines;
    for (QWidget *widget : tab->findChildren<QWidget *>()) {
        QString text;
        if (const auto *label = qobject_cast<QLabel *>(widget))
            text = label->text();
        else if (const auto *button = qobject_cast<QAbstractButton *>(widget))
            text = button->text();
        lines << QStringLiteral("%1 %2 %3 %4")
                     .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(), text)
                     .arg(widget->isVisibleTo(tab));
    }
    return lines;
}

} // namespace

// Only the tab shown first is built with the screen; the others are built
// once it has been painted, without being shown, and each holds what it
// holds when the screen starts on it.
TEST_F(HomePageTest, HiddenTabsAreBuiltAfterTheFirstFrameAsWhenTheScreenStartsOnThem)
{
    EXPECT_NE(home->findChild<StudyPage *>(), nullptr);
    EXPECT_EQ(home->findChild<SpecialPage *>(), nullptr);
    EXPECT_EQ(home->findChild<VideoPage *>(), nullptr);
    EXPECT_EQ(home->findChild<ProfilePage *>(), nullptr);
    home->show();
    ASSERT_TRUE(waitUntil([&] {
        return home->findChild<SpecialPage *>() && home->findChild<VideoPage *>() && home->findChild<ProfilePage *>();
    }));
    EXPECT_EQ(home->currentIndex(), 0);
    EXPECT_EQ(home->pages()->count(), HomePage::tabCount);

    for (int tab = 1; tab < HomePage::tabCount; ++tab) {
        SCOPED_TRACE(tab);
        ProviderRegistry::instance().appProvider().setCurrentTabIndex(tab);
        HomePage startedThere(&windows);
        startedThere.resize(home->size());
        startedThere.show();
        EXPECT_EQ(startedThere.findChild<StudyPage *>(), nullptr);
        QWidget *later = home->page(tab);
        QWidget *atStart = startedThere.page(tab);
        EXPECT_EQ(home->pages()->currentWidget(), later);
        EXPECT_STREQ(later->metaObject()->className(), atStart->metaObject()->className());
        waitUntil([&] { return outline(later) == outline(atStart); });
        EXPECT_EQ(outline(later), outline(atStart));
    }
}

// While held (a first start's import), the hidden tabs are not built after the
// first frame; a tab the learner opens is built at once, and the release
// builds the rest.
TEST_F(HomePageTest, HeldHiddenTabsWaitForTheReleaseButAnOpenedTabIsBuiltAtOnce)
{
    home->holdHiddenTabs(true);
    QSignalSpy firstFrame(home.get(), &HomePage::firstFrameShown);
    home->show();
    ASSERT_TRUE(waitUntil([&] { return firstFrame.count() == 1; }));
    // Turns enough for every tab had they not been held.
    for (int turn = 0; turn < 10; ++turn)
        QTest::qWait(40);
    EXPECT_EQ(home->findChild<SpecialPage *>(), nullptr);
    EXPECT_EQ(home->findChild<VideoPage *>(), nullptr);
    EXPECT_EQ(home->findChild<ProfilePage *>(), nullptr);

    ProviderRegistry::instance().appProvider().setCurrentTabIndex(3);
    EXPECT_NE(home->findChild<ProfilePage *>(), nullptr);
    EXPECT_EQ(home->pages()->currentWidget(), home->findChild<ProfilePage *>());
    EXPECT_EQ(home->findChild<SpecialPage *>(), nullptr);

    home->holdHiddenTabs(false);
    ASSERT_TRUE(waitUntil([&] { return home->findChild<SpecialPage *>() && home->findChild<VideoPage *>(); }));
    EXPECT_EQ(home->pages()->count(), HomePage::tabCount);
    EXPECT_EQ(home->currentIndex(), 3);
    EXPECT_EQ(home->findChildren<ProfilePage *>().size(), 1);
}

TEST_F(HomePageTest, SelectedDestinationUsesTheFilledIcon)
{
    RailDestination *study = home->rail()->destination(0);
    RailDestination *profile = home->rail()->destination(3);
    EXPECT_EQ(study->currentIconName(), QStringLiteral("school"));
    EXPECT_EQ(profile->currentIconName(), QStringLiteral("person_outline"));
    ProviderRegistry::instance().appProvider().setCurrentTabIndex(3);
    EXPECT_EQ(study->currentIconName(), QStringLiteral("school_outlined"));
    EXPECT_EQ(profile->currentIconName(), QStringLiteral("person"));
}

TEST_F(HomePageTest, PinButtonTogglesTooltipAndAsksTheWindowController)
{
    QToolButton *pin = home->pinButton();
    EXPECT_EQ(pin->toolTip(), QStringLiteral("置顶窗口"));
    QTest::mouseClick(pin, Qt::LeftButton);
    EXPECT_TRUE(home->isPinned());
    EXPECT_EQ(pin->toolTip(), QStringLiteral("取消置顶"));
    QTest::mouseClick(pin, Qt::LeftButton);
    EXPECT_FALSE(home->isPinned());
    EXPECT_EQ(pin->toolTip(), QStringLiteral("置顶窗口"));
    EXPECT_EQ(windows.requests, (QList<bool>{true, false}));
}

TEST_F(HomePageTest, PinShowsPinnedEvenWhenTheWindowControllerFails)
{
    windows.fails = true;
    QTest::mouseClick(home->pinButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(home->isPinned());
    EXPECT_EQ(home->pinButton()->toolTip(), QStringLiteral("取消置顶"));
    EXPECT_EQ(windows.requests, QList<bool>{true});
}

TEST_F(HomePageTest, TellsWhenItHasBeenPaintedOnce)
{
    QSignalSpy painted(home.get(), &HomePage::firstFrameShown);
    home->show();
    ASSERT_TRUE(waitUntil([&] { return painted.count() == 1; }));
    home->update();
    QCoreApplication::processEvents();
    EXPECT_EQ(painted.count(), 1);
}

TEST_F(HomePageTest, MascotLayerLiesOverThePagesAndLetsClicksThrough)
{
    home->show();
    FloatingBurger *burger = home->floatingBurger();
    EXPECT_EQ(burger->geometry(), home->pages()->geometry());
    // Away from the burger the widget under the pointer belongs to the page shown.
    QWidget *body = burger->parentWidget();
    const QPoint beside = burger->geometry().center() + QPoint(200, 100);
    QWidget *hit = body->childAt(beside);
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit == home->pages() || home->pages()->isAncestorOf(hit)) << hit->metaObject()->className();
    // On the burger it is the burger's.
    QWidget *onBurger = body->childAt(burger->mapTo(body, burger->burgerBox().center()));
    ASSERT_NE(onBurger, nullptr);
    EXPECT_TRUE(burger->isAncestorOf(onBurger));
}

// A click selects and focuses the destination, but draws no focus mark: the
// mark is for the keyboard only.
TEST_P(HomePageFocusTest, ClickedDestinationAloneLooksSelectedAndShowsNoFocusMark)
{
    NavigationRail *rail = home->rail();
    const QColor selectedPill = AppColors::composite(AppTheme::brand(), 0.14, scheme().surface);
    for (int chosen : {1, 3, 0, 2}) {
        RailDestination *destination = rail->destination(chosen);
        QTest::mouseClick(destination, Qt::LeftButton);
        ASSERT_EQ(rail->selectedIndex(), chosen);
        EXPECT_TRUE(destination->hasFocus());
        EXPECT_EQ(QApplication::focusWidget(), destination);

        const QImage shown = rail->grab().toImage();
        for (int i = 0; i < rail->count(); ++i) {
            RailDestination *other = rail->destination(i);
            // Inside the pill, left of the icon; and on the focus ring's left edge.
            const QRectF pill = other->indicatorRect();
            const QRectF ring = other->focusRingRect();
            const QColor inPill = railPixel(shown, i, QPointF(pill.left() + 8, pill.center().y()));
            const QColor onRing = railPixel(shown, i, QPointF(ring.left(), ring.center().y()));
            if (i == chosen) {
                EXPECT_TRUE(near(inPill, selectedPill)) << "tab " << i << ": " << inPill.name().toStdString();
                EXPECT_EQ(onRing, scheme().surface) << "tab " << i << " shows a focus mark after a click";
            } else {
                EXPECT_EQ(inPill, scheme().surface) << "tab " << i << " looks selected after choosing " << chosen;
                EXPECT_EQ(onRing, scheme().surface) << "tab " << i << " shows a focus mark after choosing " << chosen;
                EXPECT_FALSE(other->hasFocus());
            }
        }
    }
}

TEST_P(HomePageFocusTest, KeyboardFocusIsARingNotASelection)
{
    NavigationRail *rail = home->rail();
    RailDestination *study = rail->destination(0);
    RailDestination *special = rail->destination(1);
    study->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(study, Qt::Key_Tab);
    ASSERT_TRUE(special->hasFocus());
    EXPECT_EQ(rail->selectedIndex(), 0);

    const QImage shown = rail->grab().toImage();
    const QRectF pill = special->indicatorRect();
    const QRectF ring = special->focusRingRect();
    EXPECT_EQ(railPixel(shown, 1, QPointF(pill.left() + 8, pill.center().y())), scheme().surface);
    EXPECT_TRUE(near(railPixel(shown, 1, QPointF(ring.left(), ring.center().y())), AppTheme::focusRing(scheme()), 48));

    // Space chooses the focused destination.
    QTest::keyClick(special, Qt::Key_Space);
    EXPECT_EQ(rail->selectedIndex(), 1);
    EXPECT_EQ(home->title(), QStringLiteral("特殊功能"));
}

TEST_P(HomePageFocusTest, PinButtonPaintsAFocusMarkWhenFocused)
{
    QToolButton *pin = home->pinButton();
    EXPECT_EQ(pin->focusPolicy(), Qt::StrongFocus);
    // What the screen shows where the pin is (the pin itself has no background).
    const auto shownPin = [&] {
        return home->grab(QRect(pin->mapTo(home.get(), QPoint(0, 0)), pin->size())).toImage();
    };
    const QPoint edge(1, pin->height() / 2);
    const QPoint top(pin->width() / 2, 1);
    home->rail()->destination(0)->setFocus(Qt::OtherFocusReason);
    const QImage unfocused = shownPin();
    EXPECT_EQ(unfocused.pixelColor(edge), scheme().surface);

    // Reached by the keyboard: the mark shows.
    pin->setFocus(Qt::TabFocusReason);
    FocusMarks::instance().setKeyboardNavigation(true);
    ASSERT_TRUE(pin->hasFocus());
    const QImage focused = shownPin();
    for (const QPoint &at : {edge, top})
        EXPECT_TRUE(near(focused.pixelColor(at), AppTheme::focusRing(scheme()), 48))
            << focused.pixelColor(at).name().toStdString();
    // The mark is drawn in the button's own border: its size does not change.
    EXPECT_EQ(focused.size(), unfocused.size());

    // Clicked: the focus stays, the mark goes.
    QTest::mouseClick(pin, Qt::LeftButton);
    ASSERT_TRUE(pin->hasFocus());
    for (const QPoint &at : {edge, top})
        EXPECT_FALSE(near(shownPin().pixelColor(at), AppTheme::focusRing(scheme()), 48))
            << shownPin().pixelColor(at).name().toStdString();
    QTest::mouseClick(pin, Qt::LeftButton);
}

TEST_P(HomePageFocusTest, TabVisitsOnlyWhatIsShownAndComesBackAround)
{
    // A focusable control in every page: only the shown page's may be reached.
    QList<QPushButton *> probes;
    for (int i = 0; i < HomePage::tabCount; ++i) {
        auto *probe = new QPushButton(QStringLiteral("probe"), home->page(i));
        probe->setObjectName(QStringLiteral("probe%1").arg(i));
        probe->move(24, 24);
        probe->show();
        probes.append(probe);
    }
    for (int tab = 0; tab < HomePage::tabCount; ++tab) {
        QTest::mouseClick(home->rail()->destination(tab), Qt::LeftButton);
        ASSERT_EQ(home->currentIndex(), tab);
        QWidget *start = QApplication::focusWidget();
        ASSERT_EQ(start, home->rail()->destination(tab));

        for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
            QSet<QWidget *> visited;
            QWidget *current = start;
            for (int step = 0; step < 64; ++step) {
                QTest::keyClick(current, key);
                current = QApplication::focusWidget();
                ASSERT_NE(current, nullptr);
                if (current == start)
                    break;
                EXPECT_TRUE(home->isAncestorOf(current)) << describeWidget(current).toStdString();
                EXPECT_TRUE(current->isVisible()) << describeWidget(current).toStdString() << " is hidden";
                const QRect onScreen(current->mapTo(home.get(), QPoint(0, 0)), current->size());
                EXPECT_TRUE(home->rect().intersects(onScreen))
                    << describeWidget(current).toStdString() << " lies outside";
                visited.insert(current);
            }
            EXPECT_EQ(current, start) << "Tab did not come back around on tab " << tab;
            for (int i = 0; i < home->rail()->count(); ++i) {
                if (i != tab) {
                    EXPECT_TRUE(visited.contains(home->rail()->destination(i)));
                }
            }
            EXPECT_TRUE(visited.contains(home->pinButton()));
            for (int i = 0; i < HomePage::tabCount; ++i)
                EXPECT_EQ(visited.contains(probes.at(i)), i == tab) << "probe of page " << i << " on tab " << tab;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, HomePageFocusTest, ::testing::Values(Brightness::Light, Brightness::Dark),
                         [](const auto &info) { return info.param == Brightness::Dark ? "Dark" : "Light"; });
