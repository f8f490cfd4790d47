#pragma once

// The walk through the whole app that the walk tests share: the routes a
// learner takes from the home screen to every page, and a fixture that goes
// each route by mouse (or by keyboard) and back. A test that wants to look at
// every page on the way overrides pageShown().
#include "PageFakes.h"

#include "data/BookImporter.h"
#include "data/WordSearch.h"
#include "pages/HomePage.h"
#include "pages/RootView.h"
#include "pages/SpecialPage.h"
#include "pages/TestPage.h"
#include "pages/VocabTestPage.h"
#include "pages/profile/ProfileRow.h"
#include "pages/study/StudyActionButton.h"
#include "providers/AppProvider.h"
#include "providers/special/FeatureCatalog.h"
#include "services/SlangImportService.h"
#include "support/FakeStartup.h"
#include "support/QueuedWork.h"
#include "support/ui/FakeDialogProvider.h"
#include "support/ui/LookChecks.h"
#include "theme/AppTheme.h"
#include "widgets/AppBar.h"
#include "widgets/BottomSheet.h"
#include "widgets/FloatingBurger.h"
#include "widgets/FocusMarks.h"
#include "widgets/NavigationRail.h"
#include "widgets/Navigator.h"
#include "widgets/SnackBar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace appwalk {

enum Tab { study = 0, special = 1, video = 2, profile = 3 };

// One thing the learner does on the way to a page.
struct Step
{
    enum class Act {
        click, // clicks the widget named `target`
        listRow, // clicks the first row of the list view named `target`
        typeEnter, // types `text` into the field named `target`, then Enter
        openSheet, // clicks `target`; a sheet whose content is named `expect` rises
        toggleTheme, // clicks `target`; the theme changes (put back when leaving)
        clickUntil, // clicks `target` whenever it can be pressed until a widget named `text` shows
        keys // gives `target` the focus and presses the keys `text` names, one after another ("Down Delete")
    };
    Act act = Act::click;
    const char *target = nullptr;
    // A dynamic property the target must carry (`featureId`, `docId`), when set.
    const char *property = nullptr;
    const char *value = nullptr;
    const char *text = nullptr;
    // The object name of the page on top afterwards; null: the page stays.
    const char *expect = nullptr;
};

// How a route's pages are left.
enum class Leave { back, wallpaperClose };

struct Route
{
    const char *name;
    Tab tab;
    std::vector<Step> steps;
    Leave leave = Leave::back;
    // A snack the last step must show, when set (a row that opens no page).
    const char *snack = nullptr;
    // A control that goes back inside the last page first (a lesson's own arrow), when set.
    const char *inPageBack = nullptr;
    // How a snack the last step must show starts, when set (one that names the row it acted on).
    const char *snackStart = nullptr;
};

inline Step click(const char *target, const char *expect = nullptr)
{
    return {Step::Act::click, target, nullptr, nullptr, nullptr, expect};
}
inline Step card(const char *featureId, const char *expect)
{
    return {Step::Act::click, "featureCard", "featureId", featureId, nullptr, expect};
}
inline Step legalDoc(const char *docId)
{
    return {Step::Act::click, "legalDocTile", "docId", docId, nullptr, "legalDocPage"};
}
inline Step listRow(const char *list, const char *expect)
{
    return {Step::Act::listRow, list, nullptr, nullptr, nullptr, expect};
}
inline Step typeEnter(const char *field, const char *text, const char *expect)
{
    return {Step::Act::typeEnter, field, nullptr, nullptr, text, expect};
}
inline Step clickUntil(const char *target, const char *shown)
{
    return {Step::Act::clickUntil, target, nullptr, nullptr, shown, nullptr};
}
inline Step keys(const char *target, const char *names)
{
    return {Step::Act::keys, target, nullptr, nullptr, names, nullptr};
}

inline const std::vector<Route> &routes()
{
    static const std::vector<Route> table{
        // The rail.
        {"tab_study", study, {}},
        {"tab_special", special, {}},
        {"tab_video", video, {}},
        {"tab_profile", profile, {}},
        // The study tab's bar, card and plan slot.
        {"study_book_selector", study, {click("bookButton", "bookSelectorPage")}},
        {"study_long_sentence",
         study,
         {click("bookButton", "bookSelectorPage"), click("bookCard___long_sentence__", "longSentencePage")}},
        {"study_loop_quiz", study, {click("loopQuizButton", "loopQuizPage")}},
        {"study_shortcuts", study, {click("shortcutsButton", "shortcutSettingsPage")}},
        {"study_word_book_loop_quiz",
         study,
         {{Step::Act::openSheet, "detailButton", nullptr, nullptr, nullptr, "wordDetailScroll"},
          click("wordBookButton", "wordBookPage"),
          click("loopQuizButton", "loopQuizPage")}},
        {"study_vocab_test", study, {click("startTestButton", "vocabTestPage")}},
        // Typing in the bar narrows the study card to the query, so these come last.
        {"study_search", study, {typeEnter("searchEdit", "quarrel", "wordSearchPage")}},
        {"study_search_word_book",
         study,
         {typeEnter("searchEdit", "quarrel", "wordSearchPage"), listRow("wordResults", nullptr),
          click("wordBookButton", "wordBookPage")}},
        // Every card of the feature grid.
        {"grid_review", special, {card("review", "reviewPage")}},
        {"grid_slang", special, {card("slang", "slangPage")}},
        {"grid_slang_tab_1", special, {card("slang", "slangPage"), click("tabButton1")}},
        {"grid_slang_tab_2", special, {card("slang", "slangPage"), click("tabButton2")}},
        // No shipped show has quotes, so the quotes tab is not offered.
        {"grid_object_detection", special, {card("object_detection", "objectDetectionPage")}},
        {"grid_career_vocab", special, {card("career_vocab", "careerVocabPage")}},
        {"grid_long_texts", special, {card("long_texts", "longTextsPage")}},
        {"grid_battle", special, {card("battle", "battlePage")}},
        {"grid_culture_hub", special, {card("culture_hub", "cultureHubPage")}},
        {"grid_culture_quiz",
         special,
         {card("culture_hub", "cultureHubPage"), click("quizModeCard", "cultureQuizPage")}},
        {"grid_culture_intro",
         special,
         {card("culture_hub", "cultureHubPage"), click("introModeCard", "cultureIntroPage")}},
        {"grid_stats", special, {card("stats", "statsPage")}},
        {"grid_stats_achievements",
         special,
         {card("stats", "statsPage"), click("achievementBanner", "achievementPage")}},
        {"grid_stats_mastered", special, {card("stats", "statsPage"), click("masteredTile", "masteredWordsPage")}},
        {"grid_vocab_test", special, {card("vocab_test", "vocabTestPage")}},
        {"grid_test", special, {card("test", "testPage")}},
        {"grid_sleep_mode", special, {card("sleep_mode", "sleepModePage")}},
        {"grid_cet_essay", special, {card("cet_essay", "cetEssayPage")}},
        {"grid_long_sentence", special, {card("long_sentence", "longSentencePage")}},
        {"grid_roots", special, {card("roots", "rootsBrowsePage")}},
        {"grid_root_learning", special, {card("roots", "rootsBrowsePage"), listRow("rootsList", "rootLearningPage")}},
        {"grid_grammar", special, {card("grammar", "grammarPage")}},
        {"grid_grammar_lesson",
         special,
         {card("grammar", "grammarPage"), click("topicCard_tenses")},
         Leave::back,
         nullptr,
         "lessonBackButton"},
        {"grid_phonics", special, {card("phonics", "phonicsPage")}},
        {"grid_preposition", special, {card("preposition", "prepositionPage")}},
        {"grid_daily_expression", special, {card("daily_expression", "dailyExpressionPage")}},
        {"grid_mahjong", special, {card("mahjong", "mahjongPage")}},
        {"grid_russian", special, {card("russian", "russianPage")}},
        // Every row of "我的".
        {"profile_wallpaper", profile, {click("wallpaperRow", "wallpaperModePage")}, Leave::wallpaperClose},
        {"profile_theme", profile, {{Step::Act::toggleTheme, "toggleThemeButton"}}},
        {"profile_dark_logo", profile, {click("darkLogoSwitch")}},
        {"profile_font", profile, {{Step::Act::openSheet, "fontRow", nullptr, nullptr, nullptr, "fontPicker"}}},
        {"profile_achievements", profile, {click("achievementsRow", "achievementPage")}},
        {"profile_feature_settings", profile, {click("featureSettingsRow", "featureSettingsPage")}},
        {"profile_shortcuts", profile, {click("shortcutSettingsRow", "shortcutSettingsPage")}},
        {"profile_feedback", profile, {click("feedbackRow", "feedbackPage")}},
        {"profile_update", profile, {click("updateRow", "updateCheckPage")}},
        {"profile_sync", profile, {click("syncRow")}, Leave::back, "请先登录"},
        {"profile_legal", profile, {click("legalCenterRow", "legalCenterPage")}},
        {"profile_legal_agreement", profile, {click("legalCenterRow", "legalCenterPage"), legalDoc("user_agreement")}},
        {"profile_legal_privacy", profile, {click("legalCenterRow", "legalCenterPage"), legalDoc("privacy_policy")}},
        {"profile_login", profile, {click("loginButton", "loginPage")}},
        {"profile_register",
         profile,
         {click("loginButton", "loginPage"), click("accountTab"), click("registerLink", "registerPage")}},
    };
    return table;
}

// One move of the keyboard walk: Tab (or Shift+Tab) until `target` has the
// focus, then `press`; `expect` is the page on top afterwards (null: the same
// page), `tab` the home tab shown afterwards (-1: not checked).
struct KeyStep
{
    const char *target;
    const char *property = nullptr;
    const char *value = nullptr;
    bool backwards = false;
    Qt::Key press = Qt::Key_Space;
    const char *expect = nullptr;
    int tab = -1;
};

struct KeyRoute
{
    const char *name;
    std::vector<KeyStep> steps;
    // Pressed once per page opened, to go back.
    Qt::Key back = Qt::Key_Escape;
};

inline bool matches(const QWidget *widget, const Step &step)
{
    if (!widget->isVisible())
        return false;
    return !step.property || widget->property(step.property).toString() == QString::fromUtf8(step.value);
}

// Scrolls every scroll area around `widget` until it is in view, as the learner would.
inline void scrollIntoView(QWidget *widget)
{
    for (QWidget *w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(w))
            area->ensureWidgetVisible(widget, 8, 8);
    }
}

// Whether `page` paints more than a plain fill outside its bar: a few colours at least.
inline bool showsSomething(QWidget *page)
{
    const QImage image = page->grab().toImage();
    QRect barArea;
    for (const AppBar *bar : page->findChildren<AppBar *>()) {
        if (bar->isVisible()) {
            barArea = QRect(bar->mapTo(page, QPoint(0, 0)), bar->size());
            break;
        }
    }
    const qreal ratio = image.devicePixelRatio();
    QSet<QRgb> colours;
    for (int y = 0; y < page->height(); y += 3) {
        for (int x = 0; x < page->width(); x += 3) {
            if (barArea.contains(x, y))
                continue;
            colours.insert(image.pixel(int(x * ratio), int(y * ratio)));
            if (colours.size() > 8)
                return true;
        }
    }
    return false;
}

inline std::string describe(const QWidget *widget)
{
    if (!widget)
        return "nothing";
    return std::string(widget->metaObject()->className()) + " " + widget->objectName().toStdString();
}

inline bool isLoading(QWidget *page)
{
    for (const QWidget *bar : page->findChildren<QWidget *>(QStringLiteral("loadingIndicator"))) {
        if (bar->isVisible())
            return true;
    }
    return false;
}

// The learner says yes to every question on the way, such as leaving a quiz halfway.
class AgreeingDialogs : public FakeDialogProvider
{
public:
    bool confirm(QWidget *, const ConfirmRequest &request) override
    {
        confirmRequests.append(request);
        return true;
    }
};

class AppWalkFixture : public PageTest
{
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        // One shipped book and the shipped slang: real words on every page that shows some.
        BookImporter importer(db);
        const ImportOutcome outcome = await(importer.importBookIds({QStringLiteral("CET4_3")}), 60000);
        ASSERT_EQ(outcome.importedIds, QStringList{QStringLiteral("CET4_3")});
        await(WordSearch::instance().rebuildFtsAfterImport(), 60000);
        ASSERT_GT(await(SlangImportService::importFromAssets(), 60000), 0);
        seedLearning();
        if (HasFatalFailure())
            return;

        fake.needsImport = false;
        root = std::make_unique<RootView>(fake.seams(), &detector, &windows);
        root->resize(1100, 720);
        root->show();
        root->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(root.get()));
        ASSERT_TRUE(waitUntil([this] { return homeShownWhole(*root); }));
        navigator = root->navigator();
        home = root->homePage();
        ASSERT_TRUE(waitUntil([this] { return fake.count(QStringLiteral("startUsageTracker")) == 1; }));
        QObject::connect(root->snackBars(), &SnackBarHost::shown, root.get(), [this](const QString &text) {
            if (navigator->depth() > 1)
                snacksOfPushedPages.append(text);
        });
    }
    void TearDown() override
    {
        root.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        PageTest::TearDown();
    }

    // Progress the learner has made before the app starts (none unless a test says so).
    virtual void seedLearning() { }

    // Called on the last page of each route (with its sheet, if one rose) before it is left.
    virtual void pageShown(const Route &, const QString &) { }

    QWidget *top() const { return navigator->currentPage(); }
    QString topName() const { return top() ? top()->objectName() : QString(); }

    BottomSheet *openSheet() const
    {
        for (BottomSheet *sheet : root->findChildren<BottomSheet *>()) {
            if (sheet->isVisible())
                return sheet;
        }
        return nullptr;
    }

    // The first shown widget the step names: in a sheet while one is up,
    // else on the page on top (the home screen holds the tabs).
    QWidget *findTarget(const Step &step) const
    {
        QWidget *scope = openSheet();
        if (!scope)
            scope = top();
        for (QWidget *widget : scope->findChildren<QWidget *>(QString::fromUtf8(step.target))) {
            if (matches(widget, step))
                return widget;
        }
        return nullptr;
    }
    QWidget *waitForTarget(const Step &step) const
    {
        QWidget *found = nullptr;
        waitUntil([&] { return (found = findTarget(step)) != nullptr; });
        return found;
    }

    // Waits for `page` to finish loading, then checks it shows something.
    void expectShown(QWidget *page)
    {
        EXPECT_TRUE(waitUntil([page] { return !isLoading(page); }, 8000)) << "still loading: " << describe(page);
        // A view built when the load ends is laid out by a later event.
        EXPECT_TRUE(waitUntil([page] { return showsSomething(page); }, 3000)) << "shows nothing: " << describe(page);
    }

    void selectTab(Tab tab)
    {
        RailDestination *destination = home->rail()->destination(tab);
        QTest::mouseClick(destination, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return home->currentIndex() == tab; }));
    }

    void saveShot(const Route &route, const QString &theme)
    {
        const QString folder = qEnvironmentVariable("KORVANE_WALK_SHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        // Let fades and sheets finish rising before the picture.
        QTest::qWait(400);
        root->grab().save(QDir(folder).filePath(QStringLiteral("%1-%2.png").arg(QString::fromUtf8(route.name), theme)));
    }

    // Goes the route by mouse from the home screen and back again.
    void walk(const Route &route, const QString &theme)
    {
        SCOPED_TRACE(route.name);
        ASSERT_EQ(navigator->depth(), 1);
        selectTab(route.tab);
        const QString startPage = topName();
        QList<QPointer<QWidget>> pages{top()};
        const AppThemeMode themeBefore = ProviderRegistry::instance().appProvider().themeMode();
        const bool darkBefore = root->isDarkThemeApplied();
        QPointer<BottomSheet> sheet;

        for (const Step &step : route.steps) {
            SCOPED_TRACE(step.target);
            QWidget *target = waitForTarget(step);
            ASSERT_NE(target, nullptr) << "no control to press";
            switch (step.act) {
            case Step::Act::click:
            case Step::Act::openSheet:
            case Step::Act::toggleTheme:
                scrollIntoView(target);
                QTest::mouseClick(target, Qt::LeftButton);
                break;
            case Step::Act::listRow: {
                auto *list = qobject_cast<QListView *>(target);
                ASSERT_NE(list, nullptr);
                ASSERT_TRUE(waitUntil([list] { return list->model() && list->model()->rowCount() > 0; }));
                const QRect row = list->visualRect(list->model()->index(0, 0));
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.topLeft() + QPoint(40, 40));
                break;
            }
            case Step::Act::clickUntil:
                ASSERT_TRUE(waitUntil(
                    [&] {
                        for (QWidget *shown : top()->findChildren<QWidget *>(QString::fromUtf8(step.text)))
                            if (shown->isVisible())
                                return true;
                        QWidget *press = findTarget(step);
                        if (press && press->isEnabled())
                            QTest::mouseClick(press, Qt::LeftButton);
                        return false;
                    },
                    180000))
                    << step.text << " never showed";
                break;
            case Step::Act::keys:
                target->setFocus(Qt::TabFocusReason);
                for (const QString &name : QString::fromUtf8(step.text).split(u' ', Qt::SkipEmptyParts)) {
                    const QKeySequence key(name);
                    ASSERT_FALSE(key.isEmpty()) << "no key named " << name.toStdString();
                    QTest::keyClick(target, key[0].key(), key[0].keyboardModifiers());
                }
                break;
            case Step::Act::typeEnter:
                target->setFocus();
                // What is typed replaces what the field held.
                QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(target, QString::fromUtf8(step.text));
                QTest::keyClick(target, Qt::Key_Return);
                break;
            }
            if (step.act == Step::Act::openSheet) {
                ASSERT_TRUE(waitUntil([&] {
                    sheet = openSheet();
                    return sheet && sheet->findChild<QWidget *>(QString::fromUtf8(step.expect));
                })) << "no sheet rose";
                expectShown(sheet->content());
            } else if (step.act == Step::Act::toggleTheme) {
                ASSERT_TRUE(waitUntil([&] { return root->isDarkThemeApplied() != darkBefore; })) << "no theme change";
            } else if (step.expect) {
                ASSERT_TRUE(waitUntil([&] { return topName() == QString::fromUtf8(step.expect); }))
                    << "on top: " << topName().toStdString();
                ASSERT_EQ(navigator->depth(), pages.size() + 1);
                pages.append(top());
                expectShown(top());
            } else {
                ASSERT_EQ(navigator->depth(), pages.size()) << "a page opened unasked: " << topName().toStdString();
            }
        }
        if (route.snack) {
            // It replaces whatever snack an earlier step left up.
            const QString expected = QString::fromUtf8(route.snack);
            SnackBarHost *snacks = root->snackBars();
            EXPECT_TRUE(waitUntil([&] { return snacks->isShowing() && snacks->currentText() == expected; }, 10000))
                << "showing: " << snacks->currentText().toStdString();
        }
        if (route.snackStart) {
            const QString expected = QString::fromUtf8(route.snackStart);
            SnackBarHost *snacks = root->snackBars();
            EXPECT_TRUE(
                waitUntil([&] { return snacks->isShowing() && snacks->currentText().startsWith(expected); }, 10000))
                << "showing: " << snacks->currentText().toStdString();
        }
        expectShown(top());
        saveShot(route, theme);
        pageShown(route, theme);

        // Leave the way the learner does, one page at a time.
        if (sheet) {
            QTest::mouseClick(sheet.data(), Qt::LeftButton, {}, QPoint(8, 8));
            ASSERT_TRUE(waitUntil([&] { return sheet.isNull() || !sheet->isVisible(); })) << "sheet stays";
        }
        if (route.steps.size() == 1 && route.steps.front().act == Step::Act::toggleTheme) {
            AppProvider &app = ProviderRegistry::instance().appProvider();
            for (int i = 0; i < 3 && app.themeMode() != themeBefore; ++i) {
                QWidget *toggle = findTarget(route.steps.front());
                ASSERT_NE(toggle, nullptr);
                QTest::mouseClick(toggle, Qt::LeftButton);
            }
            EXPECT_EQ(app.themeMode(), themeBefore);
            EXPECT_EQ(root->isDarkThemeApplied(), darkBefore);
        }
        if (route.inPageBack) {
            Step inner;
            inner.target = route.inPageBack;
            QWidget *innerBack = waitForTarget(inner);
            ASSERT_NE(innerBack, nullptr) << "no way back inside the page";
            QTest::mouseClick(innerBack, Qt::LeftButton);
            ASSERT_TRUE(waitUntil([&] { return !innerBack->isVisible(); }));
        }
        while (pages.size() > 1) {
            QPointer<QWidget> leaving = pages.takeLast();
            const QString leavingName = leaving->objectName();
            SCOPED_TRACE(leavingName.toStdString());
            if (route.leave == Leave::wallpaperClose) {
                QWidget *close = leaving->findChild<QWidget *>(QStringLiteral("wallpaperCloseButton"));
                ASSERT_NE(close, nullptr);
                QTest::mouseClick(close, Qt::LeftButton);
            } else {
                QToolButton *back = nullptr;
                for (AppBar *bar : leaving->findChildren<AppBar *>()) {
                    if (bar->isVisible() && bar->backButton()->isVisible())
                        back = bar->backButton();
                }
                ASSERT_NE(back, nullptr) << "no back button";
                QTest::mouseClick(back, Qt::LeftButton);
            }
            ASSERT_TRUE(waitUntil([&] { return top() == pages.last(); })) << "cannot be left";
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(leaving.isNull()) << "kept after leaving";
        }
        EXPECT_EQ(topName(), startPage);
        EXPECT_EQ(home->currentIndex(), route.tab);
    }

    // The widget that takes the keys: the focused one, else the window.
    QWidget *keyTarget() const
    {
        QWidget *focused = QApplication::focusWidget();
        return focused ? focused : root.get();
    }
    bool isTarget(const QWidget *widget, const KeyStep &step) const
    {
        return widget && widget->objectName() == QString::fromUtf8(step.target)
            && (!step.property || widget->property(step.property).toString() == QString::fromUtf8(step.value));
    }
    // Presses Tab (or Shift+Tab) until the step's control has the focus.
    bool tabTo(const KeyStep &step)
    {
        for (int i = 0; i < 200; ++i) {
            if (isTarget(QApplication::focusWidget(), step))
                return true;
            if (step.backwards)
                QTest::keyClick(keyTarget(), Qt::Key_Backtab, Qt::ShiftModifier);
            else
                QTest::keyClick(keyTarget(), Qt::Key_Tab);
        }
        return false;
    }

    void walkByKeys(const KeyRoute &route)
    {
        SCOPED_TRACE(route.name);
        ASSERT_EQ(navigator->depth(), 1);
        QList<QPointer<QWidget>> pages{top()};
        QList<QPointer<QWidget>> openers;
        for (const KeyStep &step : route.steps) {
            SCOPED_TRACE(step.target);
            // Controls that show after a load are waited for, not tabbed past.
            ASSERT_TRUE(waitUntil([&] {
                for (QWidget *widget : top()->findChildren<QWidget *>(QString::fromUtf8(step.target)))
                    if (widget->isVisible() && isTarget(widget, step))
                        return true;
                return false;
            }));
            ASSERT_TRUE(tabTo(step)) << "cannot reach by Tab; focus on " << describe(QApplication::focusWidget());
            QWidget *opener = QApplication::focusWidget();
            QTest::keyClick(opener, step.press);
            if (step.expect) {
                ASSERT_TRUE(waitUntil([&] { return topName() == QString::fromUtf8(step.expect); }))
                    << "on top: " << topName().toStdString();
                pages.append(top());
                openers.append(opener);
                expectShown(top());
            } else {
                ASSERT_EQ(navigator->depth(), pages.size());
            }
            if (step.tab >= 0) {
                ASSERT_TRUE(waitUntil([&] { return home->currentIndex() == step.tab; }));
            }
        }
        while (pages.size() > 1) {
            QPointer<QWidget> leaving = pages.takeLast();
            QTest::keyClick(keyTarget(), route.back, route.back == Qt::Key_Left ? Qt::AltModifier : Qt::NoModifier);
            ASSERT_TRUE(waitUntil([&] { return top() == pages.last(); }))
                << "no way back by key; focus on " << describe(QApplication::focusWidget());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(leaving.isNull());
            // The focus is back on the control that opened the page.
            const QPointer<QWidget> opener = openers.takeLast();
            EXPECT_TRUE(opener && opener->hasFocus());
        }
    }

    // The study card's headword, once a word is on it, is drawn large and bold.
    void expectLargeHeadword()
    {
        selectTab(study);
        auto *word = home->findChild<QLabel *>(QStringLiteral("wordLabel"));
        ASSERT_NE(word, nullptr);
        ASSERT_TRUE(waitUntil([word] { return !word->text().isEmpty(); }));
        EXPECT_GE(word->font().pixelSize(), 38);
        EXPECT_TRUE(word->font().bold());
    }

    // Every route of the table, then `more` (routes of one test's own).
    void walkAll(const QString &theme, const std::vector<Route> &more = {})
    {
        std::vector<Route> all = routes();
        all.insert(all.end(), more.begin(), more.end());
        for (const Route &route : all) {
            walk(route, theme);
            // A failed route must not take the next ones with it.
            if (navigator->depth() > 1) {
                ADD_FAILURE() << route.name << " left pages open";
                navigator->popToRoot();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
            if (BottomSheet *sheet = openSheet())
                sheet->dismiss();
            expectSnacksInOrder(route.name);
            expectStudyKeysActOnTheCard(route.name);
            expectSnacksInOrder(route.name);
            snacksOfPushedPages.clear();
        }
    }

    // ----- The learner's keys, snacks and tests after each route -----

    QString themeName() const { return root->isDarkThemeApplied() ? QStringLiteral("dark") : QStringLiteral("light"); }
    void switchToDarkTheme()
    {
        ProviderRegistry::instance().appProvider().toggleTheme();
        ASSERT_TRUE(root->isDarkThemeApplied());
        // The light picture fades out over the window first.
        ASSERT_TRUE(waitUntil([this] { return root->findChild<QWidget *>(QStringLiteral("themeFade")) == nullptr; }));
    }

    QLabel *studyPosition() const { return home->findChild<QLabel *>(QStringLiteral("positionLabel")); }

    static bool takesTypedText(const QWidget *widget)
    {
        return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QTextEdit *>(widget)
            || qobject_cast<const QPlainTextEdit *>(widget);
    }

    // Back on the study tab, clicked on the rail as the learner does: → moves
    // the card and ← brings it back, wherever the focus is, unless the
    // learner is typing in a field.
    void expectStudyKeysActOnTheCard(const char *after)
    {
        SCOPED_TRACE(std::string("study keys after ") + after);
        ASSERT_EQ(navigator->depth(), 1);
        selectTab(study);
        if (auto *clear = home->findChild<QWidget *>(QStringLiteral("clearSearchButton"));
            clear && clear->isVisible()) {
            // A search typed before leaving the page has run meanwhile: its
            // results give way to the whole list once that is read again.
            QTest::mouseClick(clear, Qt::LeftButton);
            finishDatabaseWork();
        }
        QLabel *position = studyPosition();
        ASSERT_NE(position, nullptr);
        ASSERT_TRUE(waitUntil([&] {
            auto *cardArea = home->findChild<QWidget *>(QStringLiteral("cardArea"));
            return cardArea && cardArea->isVisible() && !position->text().isEmpty();
        }));
        if (takesTypedText(QApplication::focusWidget()))
            return;
        const QString before = position->text();
        QTest::keyClick(keyTarget(), Qt::Key_Right);
        EXPECT_TRUE(waitUntil([&] { return position->text() != before; }, 2000))
            << "→ left the card at " << before.toStdString() << "; focus on " << describe(QApplication::focusWidget());
        QTest::keyClick(keyTarget(), Qt::Key_Left);
        EXPECT_TRUE(waitUntil([&] { return position->text() == before; }, 2000))
            << "← left the card at " << position->text().toStdString() << "; focus on "
            << describe(QApplication::focusWidget());
        EXPECT_EQ(navigator->depth(), 1);
        EXPECT_EQ(home->currentIndex(), int(study));
    }

    QRect inRoot(const QWidget *widget) const { return QRect(widget->mapTo(root.get(), QPoint(0, 0)), widget->size()); }

    // One snack at most, never over the study page's buttons or an open
    // sheet, and none that a page the learner has left behind still shows.
    void expectSnacksInOrder(const char *after)
    {
        SCOPED_TRACE(std::string("snacks after ") + after);
        int showing = 0;
        for (const QFrame *frame : root->findChildren<QFrame *>(QStringLiteral("snackBar")))
            showing += frame->isVisible() ? 1 : 0;
        EXPECT_LE(showing, 1);
        SnackBarHost *snacks = root->snackBars();
        if (!snacks->isShowing())
            return;
        EXPECT_FALSE(snacksOfPushedPages.contains(snacks->currentText()))
            << "left behind: " << snacks->currentText().toStdString();
        expectSnackClearOfActionBar();
        if (BottomSheet *sheet = openSheet()) {
            const QWidget *frame = snacks->snackWidget();
            const QWidget *atCentre = root->childAt(inRoot(frame).center());
            const bool onTop = atCentre == frame || frame->isAncestorOf(atCentre);
            EXPECT_FALSE(onTop && inRoot(sheet->surface()).intersects(inRoot(frame))) << "the snack covers the sheet";
        }
    }

    void expectSnackClearOfActionBar()
    {
        const QWidget *frame = root->snackBars()->snackWidget();
        if (!frame->isVisible())
            return;
        for (const StudyActionButton *button : home->findChildren<StudyActionButton *>()) {
            if (button->isVisible()) {
                EXPECT_FALSE(inRoot(button).intersects(inRoot(frame)))
                    << "the snack covers " << button->objectName().toStdString();
            }
        }
        // Nor over the card and the position line under it, where they are in sight.
        for (const char *name : {"wordCardArea", "positionLabel"}) {
            for (const QWidget *part : home->findChildren<QWidget *>(QString::fromLatin1(name))) {
                EXPECT_FALSE(LookChecks::visibleRectInWindow(part).intersects(inRoot(frame)))
                    << "the snack covers " << name;
            }
        }
    }

    // Opens a card of the feature grid by mouse and waits for its page.
    QWidget *openCard(const char *featureId, const char *pageName)
    {
        selectTab(special);
        QWidget *found = waitForTarget(card(featureId, pageName));
        EXPECT_NE(found, nullptr);
        if (!found)
            return nullptr;
        scrollIntoView(found);
        QTest::mouseClick(found, Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return topName() == QString::fromUtf8(pageName); }));
        return topName() == QString::fromUtf8(pageName) ? top() : nullptr;
    }

    // `key` pressed on whatever has the keyboard after an answer: the page stays.
    void pressAfterAnswer(QWidget *page, Qt::Key key)
    {
        SCOPED_TRACE(key == Qt::Key_Space ? "Space" : "Enter");
        const QPointer<QWidget> testPage(page);
        const QString focus = QString::fromStdString(describe(QApplication::focusWidget()));
        QTest::keyClick(keyTarget(), key);
        // A stray close would pop the page at once; give the loop a turn to show it.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(testPage && top() == testPage.data()) << "left the test; focus was on " << focus.toStdString();
    }

    // The book test: after each answer the keyboard is on the button that goes
    // on, in view, and Space or Enter goes on; leaving with answers asks first.
    void answerTheBookTestByKeys()
    {
        auto *page = qobject_cast<TestPage *>(openCard("test", "testPage"));
        ASSERT_NE(page, nullptr);
        auto *books = page->findChild<QComboBox *>(QStringLiteral("bookCombo"));
        ASSERT_TRUE(waitUntil([&] { return books->count() > 0; }));
        const int index = books->findData(QStringLiteral("CET4_3"));
        ASSERT_GE(index, 0);
        books->setCurrentIndex(index);
        emit books->activated(index);
        QTest::mouseClick(page->findChild<QWidget *>(QStringLiteral("startButton")), Qt::LeftButton);
        auto *counter = page->findChild<QLabel *>(QStringLiteral("counterLabel"));
        ASSERT_TRUE(waitUntil([&] { return counter->text() == QStringLiteral("1/10"); }));
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
            const QString was = counter->text();
            auto *option = page->findChild<QWidget *>(QStringLiteral("option0"));
            QTest::mouseClick(option, Qt::LeftButton);
            QTest::mouseClick(page->findChild<QWidget *>(QStringLiteral("choiceConfirmButton")), Qt::LeftButton);
            QWidget *next = nullptr;
            ASSERT_TRUE(waitUntil([&] {
                next = page->findChild<QWidget *>(QStringLiteral("nextButton"));
                return next && next->isVisible();
            }));
            EXPECT_TRUE(waitUntil([&] { return next->hasFocus(); }, 2000))
                << "focus on " << describe(QApplication::focusWidget());
            auto *scroll = page->findChild<QScrollArea *>(QStringLiteral("testScroll"));
            EXPECT_TRUE(waitUntil(
                [&] {
                    return scroll->viewport()->rect().contains(
                        QRect(next->mapTo(scroll->viewport(), QPoint(0, 0)), next->size()));
                },
                2000))
                << "\"下一题\" is out of view";
            if (key == Qt::Key_Space)
                saveShot(Route{"book_test_answered", special, {}}, themeName());
            pressAfterAnswer(page, key);
            if (HasFailure())
                return;
            EXPECT_TRUE(waitUntil([&] { return counter->text() != was; })) << "the test did not go on";
        }
        // Two answers given: the back arrow asks before the test is thrown away.
        const int asked = dialogs.confirmRequests.size();
        leaveByBackArrow(page);
        ASSERT_EQ(dialogs.confirmRequests.size(), asked + 1);
        EXPECT_EQ(dialogs.confirmRequests.last().title, QStringLiteral("退出测试？"));
        EXPECT_EQ(dialogs.confirmRequests.last().message, QStringLiteral("本次进度不会保存"));
    }

    // The vocabulary test: an answer by mouse, then Space and Enter; the page
    // stays, and leaving mid-test asks first.
    void answerTheVocabularyTestByKeys()
    {
        auto *page = qobject_cast<VocabTestPage *>(openCard("vocab_test", "vocabTestPage"));
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(waitUntil([&] { return page->phase() == VocabTestPage::Phase::Intro; }, 10000));
        QTest::mouseClick(page->findChild<QWidget *>(QStringLiteral("selfLevelCard_primary")), Qt::LeftButton);
        QTest::mouseClick(page->findChild<QWidget *>(QStringLiteral("startTestButton")), Qt::LeftButton);
        ASSERT_EQ(page->phase(), VocabTestPage::Phase::Quiz);
        QWidget *dontKnow = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            dontKnow = page->findChild<QWidget *>(QStringLiteral("dontKnowButton"));
            return dontKnow && dontKnow->isVisible() && dontKnow->isEnabled();
        }));
        QTest::mouseClick(dontKnow, Qt::LeftButton);
        pressAfterAnswer(page, Qt::Key_Space);
        pressAfterAnswer(page, Qt::Key_Return);
        if (HasFailure())
            return;
        const int asked = dialogs.confirmRequests.size();
        leaveByBackArrow(page);
        ASSERT_EQ(dialogs.confirmRequests.size(), asked + 1);
        EXPECT_EQ(dialogs.confirmRequests.last().title, QStringLiteral("退出测试？"));
    }

    // Twenty marks by key, then the snack's ways out.
    void twentyMarks()
    {
        selectTab(study);
        QLabel *position = studyPosition();
        ASSERT_TRUE(waitUntil([&] { return position && !position->text().isEmpty(); }));
        SnackBarHost *snacks = root->snackBars();
        QSignalSpy shown(snacks, &SnackBarHost::shown);
        const QList<Qt::Key> keys{Qt::Key_C, Qt::Key_B, Qt::Key_M, Qt::Key_R};
        for (int i = 0; i < 20; ++i)
            QTest::keyClick(keyTarget(), keys.at(i % keys.size()));
        // The first to finish stays until answered; each notice waits behind it once.
        const QSet<QString> notices{QStringLiteral("已标记为已记住"), QStringLiteral("已加入生词本"),
                                    QStringLiteral("已标记为已熟练"), QStringLiteral("已加入复习计划")};
        ASSERT_TRUE(waitUntil([&] { return snacks->queuedTexts().size() == notices.size(); }))
            << snacks->queuedTexts().join(u',').toStdString();
        QTest::qWait(200);
        const QStringList waiting = snacks->queuedTexts();
        EXPECT_EQ(QSet<QString>(waiting.cbegin(), waiting.cend()), notices);
        EXPECT_EQ(shown.count(), 1);
        EXPECT_TRUE(notices.contains(snacks->currentText()));
        expectSnacksInOrder("twenty marks");
        EXPECT_TRUE(snacks->isShowing());
        EXPECT_EQ(snacks->snackWidget()->findChild<QAbstractButton *>(QStringLiteral("snackAction"))->text(),
                  QStringLiteral("循环背词"));
        saveShot(Route{"study_twenty_marks", study, {}}, themeName());
        // Each close brings the next, in order, still clear of the action bar.
        for (const QString &next : waiting) {
            QTest::mouseClick(snacks->snackWidget()->findChild<QWidget *>(QStringLiteral("snackCloseButton")),
                              Qt::LeftButton);
            EXPECT_EQ(snacks->currentText(), next);
            expectSnacksInOrder("a close");
        }
        QTest::mouseClick(snacks->snackWidget()->findChild<QWidget *>(QStringLiteral("snackCloseButton")),
                          Qt::LeftButton);
        EXPECT_FALSE(snacks->isShowing());

        // The page's snack stays with the page: another tab takes it away.
        QTest::keyClick(keyTarget(), Qt::Key_C);
        ASSERT_TRUE(waitUntil([&] { return snacks->isShowing(); }));
        selectTab(special);
        EXPECT_FALSE(snacks->isShowing());
        // And so does another page opened from it.
        selectTab(study);
        QTest::keyClick(keyTarget(), Qt::Key_C);
        ASSERT_TRUE(waitUntil([&] { return snacks->isShowing(); }));
        QTest::mouseClick(home->findChild<QWidget *>(QStringLiteral("loopQuizButton")), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return topName() == QStringLiteral("loopQuizPage"); }));
        EXPECT_FALSE(snacks->isShowing());
    }

    // ----- Focus marks -----

    // The part of the window a focus stop shows, as painted now.
    QImage pictureOf(const QWidget *widget) const { return root->grab(inRoot(widget)).toImage(); }

    // Where `widget` lies in `page` with every scrolling region around it at its start.
    static QRect inContent(const QWidget *widget, const QWidget *page)
    {
        QPoint at = widget->mapTo(page, QPoint(0, 0));
        for (const QWidget *w = widget->parentWidget(); w && w != page; w = w->parentWidget()) {
            if (const auto *area = qobject_cast<const QAbstractScrollArea *>(w))
                at += QPoint(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value());
        }
        return QRect(at, widget->size());
    }

    // What is wrong with the focus mark of `stop`, seen in `marked` (the window
    // with the mark) against `unmarked` (the same without it); empty when the
    // app's ring shows: a closed ring in the ring colour around the control,
    // not a tint, a grey box or a sliver cut off by an edge.
    std::string ringFault(const QWidget *stop, const QImage &marked, const QImage &unmarked) const
    {
        if (marked.size() != unmarked.size())
            return "the window changed size";
        // The window's scheme: a control styled with a fill of its own has a palette that says nothing.
        const ColorScheme &scheme = AppTheme::schemeFor(root.get());
        // The snack bar's buttons ring in its text colour, controls on an accent fill in white.
        const QList<QColor> rings{AppTheme::focusRing(scheme), scheme.onInverseSurface, QColor(Qt::white)};
        const auto distance = [](const QColor &a, const QColor &b) {
            return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
        };
        // A pixel far from the ring's colour that turned into it, or at least
        // half way (the soft edge of a round ring); not a faint tint.
        const auto isRing = [&](QRgb with, QRgb without) {
            return std::any_of(rings.cbegin(), rings.cend(), [&](const QColor &ring) {
                const int now = distance(QColor::fromRgb(with), ring);
                const int before = distance(QColor::fromRgb(without), ring);
                return before > 120 && (now <= 60 || now * 2 <= before);
            });
        };
        const QImage on = marked.convertToFormat(QImage::Format_RGB32);
        const QImage off = unmarked.convertToFormat(QImage::Format_RGB32);
        QImage ring(on.size(), QImage::Format_Mono);
        ring.fill(0);
        QRect box;
        int changed = 0;
        // The ring lies around the control; what moves elsewhere (the burger's idle motion) is not looked at.
        const qreal ratio = marked.devicePixelRatio();
        const QRect control(inRoot(stop).topLeft() * ratio, inRoot(stop).size() * ratio);
        // Where the mark may show: on the control, or on the widget that shows it for the control.
        QRect markedArea = inRoot(stop);
        for (const QWidget *shown : root->findChildren<QWidget *>()) {
            if (shown->isVisible() && shown->property(FocusMarks::property).toBool())
                markedArea |= inRoot(shown);
        }
        const QRect near = QRect(markedArea.topLeft() * ratio, markedArea.size() * ratio).adjusted(-12, -12, 12, 12)
            & on.rect();
        // The floating burger lies over the tabs where the learner put it: what it covers counts as shown.
        QRect underBurger;
        if (QWidget *burger = home->floatingBurger(); burger->isVisible() && !burger->isAncestorOf(stop)) {
            if (const auto *card = burger->findChild<QWidget *>(QStringLiteral("floatingBurgerCard"));
                card && card->isVisible())
                underBurger = QRect(inRoot(card).topLeft() * ratio, inRoot(card).size() * ratio);
        }
        for (int y = near.top(); y <= near.bottom(); ++y) {
            for (int x = near.left(); x <= near.right(); ++x) {
                if (on.pixel(x, y) == off.pixel(x, y))
                    continue;
                ++changed;
                if (isRing(on.pixel(x, y), off.pixel(x, y))) {
                    ring.setPixel(x, y, 1);
                    box |= QRect(x, y, 1, 1);
                }
            }
        }
        if (box.isEmpty())
            return changed ? "a change without the ring colour (" + std::to_string(changed) + " pixels)" : "no mark";
        const std::string where = " (ring at " + std::to_string(box.x()) + "," + std::to_string(box.y()) + " "
            + std::to_string(box.width()) + "x" + std::to_string(box.height()) + ")";
        if (box.width() < 8 || box.height() < 8)
            return "a speck, not a ring" + where;
        if (!box.intersects(control.adjusted(-8, -8, 8, 8)))
            return "the ring is elsewhere" + where;
        // Along the middle third of each side the ring runs within a few
        // pixels of the edge (a dashed ring counts); a ring cut by an edge lacks that side.
        const auto runs = [&](bool vertical, bool far) {
            const int length = vertical ? box.height() : box.width();
            int covered = 0;
            int total = 0;
            for (int along = length / 3; along < length - length / 3; ++along) {
                ++total;
                for (int in = 0; in < 4; ++in) {
                    const int across = far ? (vertical ? box.right() : box.bottom()) - in
                                           : (vertical ? box.left() : box.top()) + in;
                    const QPoint at = vertical ? QPoint(across, box.top() + along) : QPoint(box.left() + along, across);
                    if (ring.pixelIndex(at) || underBurger.contains(at)) {
                        ++covered;
                        break;
                    }
                }
            }
            return total > 0 && covered * 2 >= total;
        };
        if (!runs(false, false) || !runs(false, true) || !runs(true, false) || !runs(true, true))
            return "the ring is not closed" + where;
        return {};
    }

    // The window with and without the focused control's mark, the focus left
    // where it is; a typing field, whose caret shows the focus anyway, is
    // seen without the focus too.
    std::pair<QImage, QImage> withAndWithoutMark()
    {
        FocusMarks &marks = FocusMarks::instance();
        marks.setKeyboardNavigation(true);
        QCoreApplication::processEvents();
        const QImage marked = root->grab().toImage();
        QWidget *focused = QApplication::focusWidget();
        const bool typing = takesTypedText(focused);
        if (typing)
            root->setFocus(Qt::OtherFocusReason);
        marks.setKeyboardNavigation(false);
        QCoreApplication::processEvents();
        const QImage unmarked = root->grab().toImage();
        if (typing)
            focused->setFocus(Qt::TabFocusReason);
        marks.setKeyboardNavigation(true);
        QCoreApplication::processEvents();
        return {marked, unmarked};
    }

    // ringFault() of the focused `stop` as the window shows it now; asked again
    // for a moment while something (a card sliding in, a busy machine) is still
    // moving. The last pictures are handed back for a look.
    std::string settledRingFault(const QWidget *stop, QImage *marked = nullptr, QImage *unmarked = nullptr)
    {
        std::string fault;
        for (int attempt = 0; attempt < 10; ++attempt) {
            if (attempt > 0)
                QTest::qWait(100);
            const auto [on, off] = withAndWithoutMark();
            fault = ringFault(stop, on, off);
            if (marked)
                *marked = on;
            if (unmarked)
                *unmarked = off;
            if (fault.empty())
                break;
        }
        return fault;
    }

    // The stops Tab visits from `start` until the focus comes round again.
    QList<QPointer<QWidget>> tabStops(QWidget *start)
    {
        QList<QPointer<QWidget>> stops;
        start->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < 120; ++i) {
            QWidget *focused = QApplication::focusWidget();
            if (!focused || stops.contains(focused))
                break;
            stops.append(focused);
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        return stops;
    }

    // Every stop Tab reaches on the page shown now shows a mark of its own,
    // and the stops inside `page` come in reading order: row by row, each
    // row from left to right.
    void expectMarkedStopsInReadingOrder(QWidget *page, const char *where)
    {
        SCOPED_TRACE(where);
        FocusMarks &marks = FocusMarks::instance();
        const QList<QPointer<QWidget>> stops = tabStops(home->rail()->destination(home->currentIndex()));
        ASSERT_GT(stops.size(), 1);
        QRect previous;
        for (const QPointer<QWidget> &stop : stops) {
            if (!stop || !stop->isVisible())
                continue;
            SCOPED_TRACE(describe(stop));
            scrollIntoView(stop);
            stop->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(stop->hasFocus());
            marks.setKeyboardNavigation(true);
            QCoreApplication::processEvents();
            const QImage marked = pictureOf(stop);
            // The app's ring, whole, not a tint or a sliver.
            QImage window;
            QImage windowUnmarked;
            const std::string fault = settledRingFault(stop, &window, &windowUnmarked);
            EXPECT_EQ(fault, "");
            if (const QString shots = qEnvironmentVariable("KORVANE_WALK_SHOTS"); !fault.empty() && !shots.isEmpty()) {
                QDir().mkpath(shots);
                const QString name = QStringLiteral("%1/fault-tab-%2-%3").arg(shots, stop->objectName(), themeName());
                window.save(name + QStringLiteral("-on.png"));
                windowUnmarked.save(name + QStringLiteral("-off.png"));
            }
            // The same control without the focus.
            root->setFocus(Qt::OtherFocusReason);
            QCoreApplication::processEvents();
            const QImage unmarked = pictureOf(stop);
            EXPECT_NE(marked, unmarked) << "no focus mark";
            // A scrolling region holds the stops it shows; they are what is read.
            if (!page->isAncestorOf(stop) || qobject_cast<const QAbstractScrollArea *>(stop.data()))
                continue;
            // The study card area holds the keyboard for its card and shows its
            // mark there: it is read where the card is, under the plan banner.
            const QWidget *readAt = stop.data();
            if (stop->objectName() == QStringLiteral("cardArea")) {
                if (const QWidget *card = stop->findChild<QWidget *>(QStringLiteral("wordCardArea")))
                    readAt = card;
            }
            const QRect here = inContent(readAt, page);
            if (previous.isValid()) {
                const bool sameRow = here.top() < previous.bottom() && previous.top() < here.bottom();
                const bool inOrder = sameRow ? here.left() >= previous.left() : here.top() >= previous.top();
                EXPECT_TRUE(inOrder) << "out of reading order: " << describe(stop) << " at (" << here.x() << ", "
                                     << here.y() << ") after (" << previous.x() << ", " << previous.y() << ")";
            }
            previous = here;
        }
    }

    void leaveByBackArrow(QWidget *page)
    {
        const QPointer<QWidget> leaving(page);
        AppBar *bar = page->findChild<AppBar *>();
        ASSERT_NE(bar, nullptr);
        QTest::mouseClick(bar->backButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return leaving.isNull() || top() != leaving.data(); }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    AgreeingDialogs dialogs;
    // The snacks shown while a page was pushed over the home screen.
    QStringList snacksOfPushedPages;
    FakeStartup fake;
    FakeThemeDetector detector;
    FakeWindowController windows;
    std::unique_ptr<RootView> root;
    Navigator *navigator = nullptr;
    HomePage *home = nullptr;
};

} // namespace appwalk
