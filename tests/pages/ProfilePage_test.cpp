/*
 * Tests ProfilePage: its first check-in, menu rows, account header, theme and font rows, sync row
 * and snack placement, nickname dialog, and burger card. The fixture installs a provider registry
 * with no saved sign-in and pins a FakeClock to a fixed morning. Tests that need a signed-in user
 * uninstall that registry and install one built by signedIn(). Pages run inside a NavigatorWindow,
 * clicks go through QTest, and asynchronous work is awaited with waitUntil, finishDatabaseWork or
 * await. Burger tests replace the page's unlock steps with ScriptedBurgerSteps, which the test
 * drives through choose, endDrop and close while reading the recorded choices and drops.
 */
#include "PageFakes.h"

#include "NavigatorWindow.h"
#include "pages/FeatureSettingsPage.h"
#include "pages/LegalCenterPage.h"
#include "pages/ShortcutSettingsPage.h"
#include "pages/profile/NicknameDialog.h"
#include "pages/profile/ProfileBurgerCard.h"
#include "pages/profile/ProfileRow.h"
#include "providers/AppProvider.h"
#include "providers/AuthProvider.h"
#include "providers/BurgerService.h"
#include "providers/SyncProvider.h"
#include "support/FakeSyncServer.h"
#include "support/ParamName.h"
#include "support/QueuedWork.h"
#include "support/ScriptedBurgerSteps.h"
#include "support/ui/LookChecks.h"
#include "theme/AppTheme.h"
#include "widgets/BurgerMascot.h"
#include "widgets/FaceCustomizerSheet.h"

#include <QLabel>
#include <QLineEdit>
#include <QPromise>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include "data/DailyRecords.h"
#include "pages/HomePage.h"
#include "pages/ProfilePage.h"
#include "providers/CheckinProvider.h"
#include "support/FakeClock.h"

namespace {

class ProfilePageTest : public PageTest
{
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        // An empty saved sign-in leaves the user signed out.
        ProviderRegistry::install({});
    }

    bool todayCheckedIn()
    {
        // Reads the database directly: a check-in exists when the checkin table holds a row for
        // DailyRecords::dayKey of the fake clock's day.
        return !query(QStringLiteral("SELECT 1 FROM checkin WHERE date = ?"), {DailyRecords::dayKey(clock.today())})
                    .isEmpty();
    }

    FakeClock clock{QDateTime(QDate(2024, 5, 10), QTime(8, 0))};
};

} // namespace

TEST_F(ProfilePageTest, CreatingThePageStartsTheDaysCheckin)
{
    // Asserting that no check-in provider exists yet ties its creation to the page's constructor
    // alone.
    ASSERT_FALSE(ProviderRegistry::instance().isCreated(ProviderRegistry::Holder::Checkin));
    ProfilePage page;
    EXPECT_TRUE(ProviderRegistry::instance().isCreated(ProviderRegistry::Holder::Checkin));
    ASSERT_TRUE(waitUntil([] { return ProviderRegistry::instance().checkinProvider().initialized(); }));
    EXPECT_TRUE(todayCheckedIn());
    // A streak of 1 follows because today's check-in is the only one recorded.
    EXPECT_EQ(ProviderRegistry::instance().checkinProvider().streak(), 1);
}

TEST_F(ProfilePageTest, HomeScreenStartWritesTodaysCheckin)
{
    FakeWindowController windows;
    // Only a HomePage is built here, so today's row must come from the home screen starting, not
    // from a ProfilePage.
    auto home = std::make_unique<HomePage>(&windows);
    ASSERT_TRUE(waitUntil([&] { return todayCheckedIn(); }));
    EXPECT_TRUE(waitUntil([] { return ProviderRegistry::instance().checkinProvider().checkedInToday(); }));
}

namespace {

// One menu row: its object name, the title and subtitle it should show, and the object name of the
// page a click must push.
struct MenuCase
{
    const char *name;
    const char *row;
    const char *title;
    const char *subtitle;
    const char *pageName;
};

class ProfileMenuTest : public ProfilePageTest, public ::testing::WithParamInterface<MenuCase>
{
};

} // namespace

TEST_P(ProfileMenuTest, RowOpensItsPage)
{
    const MenuCase &c = GetParam();
    auto *page = new ProfilePage;
    NavigatorWindow host(page);
    ASSERT_TRUE(host.active);
    auto *row = page->findChild<ProfileRow *>(QString::fromUtf8(c.row));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->title(), QString::fromUtf8(c.title));
    EXPECT_EQ(row->subtitle(), QString::fromUtf8(c.subtitle));
    QTest::mouseClick(row, Qt::LeftButton);
    // The push may land later than the click, so the test waits for the top page to change.
    ASSERT_TRUE(waitUntil([&] { return host.top() != page; }));
    EXPECT_EQ(host.top()->objectName(), QString::fromUtf8(c.pageName));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ProfileMenuTest,
    ::testing::Values(MenuCase{"wallpaper", "wallpaperRow", "壁纸模式", "精美悬浮单词卡片", "wallpaperModePage"},
                      MenuCase{"feature_settings", "featureSettingsRow", "特殊功能管理", "自定义显示/隐藏特殊功能",
                               "featureSettingsPage"},
                      MenuCase{"shortcuts", "shortcutSettingsRow", "键盘快捷键", "自定义学习页的上一个 / 下一个等按键",
                               "shortcutSettingsPage"},
                      MenuCase{"achievements", "achievementsRow", "学习成就", "查看已解锁成就", "achievementPage"},
                      MenuCase{"feedback", "feedbackRow", "意见箱", "给我们提建议", "feedbackPage"},
                      MenuCase{"update", "updateRow", "版本更新", "v1.4.0  ·  检查新版本", "updateCheckPage"},
                      MenuCase{"legal", "legalCenterRow", "法律与安全", "用户协议 · 隐私政策", "legalCenterPage"}),
    ParamName());

namespace {

struct HeaderCase
{
    const char *name;
    // The saved sign-in is installed before the page exists; pencil is whether the nickname edit
    // button shows, and a null phone or id means that label must be hidden.
    SavedSignIn saved;
    const char *displayName;
    bool pencil;
    const char *phone;
    const char *id;
};

class ProfileHeaderTest : public ProfilePageTest, public ::testing::WithParamInterface<HeaderCase>
{
protected:
    void SetUp() override
    {
        // Calls PageTest::SetUp directly, skipping ProfilePageTest::SetUp, so the registry is
        // installed once, with this case's sign-in instead of an empty one.
        PageTest::SetUp();
        ProviderRegistry::install(GetParam().saved);
    }
};

// Sets a token, which is what counts as signed in here; any field passed as nullopt stays unset,
// and lastActive uses the real current time, not the fake clock.
SavedSignIn signedIn(std::optional<QString> nickname, std::optional<QString> username, std::optional<QString> phone,
                     std::optional<int> id = std::nullopt)
{
    SavedSignIn saved;
    saved.token = QStringLiteral("tok-profile");
    saved.nickname = std::move(nickname);
    saved.username = std::move(username);
    saved.phone = std::move(phone);
    saved.userId = id;
    saved.lastActive = QDateTime::currentDateTime();
    return saved;
}

QLabel *label(QWidget *page, const char *name)
{
    return page->findChild<QLabel *>(QString::fromUtf8(name));
}

} // namespace

TEST_P(ProfileHeaderTest, ShowsTheAccountAsTheHolderHasIt)
{
    const HeaderCase &c = GetParam();
    auto *page = new ProfilePage;
    NavigatorWindow host(page);
    ASSERT_TRUE(host.active);
    EXPECT_EQ(label(page, "profileName")->text(), QString::fromUtf8(c.displayName));
    EXPECT_EQ(page->findChild<QToolButton *>(QStringLiteral("editNicknameButton"))->isVisible(), c.pencil);
    // Signed in is judged only by whether the saved token is set, so the "signed_out" case with a
    // default SavedSignIn is the only one that is signed out.
    const bool signedInNow = c.saved.token.has_value();
    EXPECT_EQ(page->findChild<QPushButton *>(QStringLiteral("loginButton"))->isVisible(), !signedInNow);
    EXPECT_EQ(page->findChild<QPushButton *>(QStringLiteral("logoutButton"))->isVisible(), signedInNow);
    QLabel *phone = label(page, "profilePhone");
    EXPECT_EQ(phone->isVisible(), c.phone != nullptr);
    if (c.phone) {
        EXPECT_EQ(phone->text(), QString::fromUtf8(c.phone));
    }
    QLabel *id = label(page, "profileId");
    EXPECT_EQ(id->isVisible(), c.id != nullptr);
    if (c.id) {
        EXPECT_EQ(id->text(), QString::fromUtf8(c.id));
    }
    ASSERT_TRUE(waitUntil([] { return ProviderRegistry::instance().checkinProvider().initialized(); }));
    // A signed-in user sees the one-day streak, while a signed-out user sees a prompt in its
    // place.
    EXPECT_EQ(label(page, "checkinLine")->text(),
              signedInNow ? QStringLiteral("连续签到 1 天") : QStringLiteral("登录后解锁全部功能"));
    // Checked in today: no reminder.
    EXPECT_FALSE(label(page, "checkinReminder")->isVisible());
}

// The shown name falls back from nickname to username to phone to a generic name; "blank_names"
// shows that empty strings count as missing.
INSTANTIATE_TEST_SUITE_P(
    Accounts, ProfileHeaderTest,
    ::testing::Values(
        HeaderCase{"signed_out", SavedSignIn{}, "未登录", false, nullptr, nullptr},
        HeaderCase{"nickname",
                   signedIn(QStringLiteral("小岚"), QStringLiteral("lan"), QStringLiteral("13800000000"), 42), "小岚",
                   true, "13800000000", "ID: 42"},
        HeaderCase{"username", signedIn(std::nullopt, QStringLiteral("lan"), std::nullopt), "lan", true, nullptr,
                   nullptr},
        HeaderCase{"phone_only", signedIn(std::nullopt, std::nullopt, QStringLiteral("13800000000")), "13800000000",
                   true, "13800000000", nullptr},
        HeaderCase{"no_names", signedIn(std::nullopt, std::nullopt, std::nullopt, 7), "用户", true, nullptr, "ID: 7"},
        HeaderCase{"blank_names", signedIn(QString(), QString(), std::nullopt), "用户", true, nullptr, nullptr}),
    ParamName());

// The header's white texts read on its colours, signed in (blue) or out
// (grey), in both themes.
TEST_P(ProfileHeaderTest, EveryHeaderTextReadsInBothThemes)
{
    // A new page is built under each theme, so it takes its colours from that theme.
    for (const Brightness brightness : {Brightness::Light, Brightness::Dark}) {
        SCOPED_TRACE(brightness == Brightness::Dark ? "dark" : "light");
        AppTheme::apply(*qApp, brightness, QStringLiteral("system"));
        auto *page = new ProfilePage;
        NavigatorWindow host(page);
        ASSERT_TRUE(host.active);
        ASSERT_TRUE(waitUntil([] { return ProviderRegistry::instance().checkinProvider().initialized(); }));
        QWidget *header = page->findChild<QWidget *>(QStringLiteral("profileHeader"));
        ASSERT_NE(header, nullptr);
        // Grabs the whole window so the header's background appears in the shot as it is drawn.
        const QImage shot = header->window()->grab().toImage();
        const QStringList faults = LookChecks::lowContrastTexts(header, shot);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n")).toStdString();
    }
    // Returns to the light theme so later tests start from the default.
    AppTheme::apply(*qApp, Brightness::Light, QStringLiteral("system"));
}

TEST_F(ProfilePageTest, SignOutTurnsTheHeaderBackAtOnce)
{
    // SetUp already installed a signed-out registry, so it is removed before the signed-in one is
    // installed.
    ProviderRegistry::uninstall();
    ProviderRegistry::install(signedIn(QStringLiteral("小岚"), std::nullopt, std::nullopt));
    auto *page = new ProfilePage;
    NavigatorWindow host(page);
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("logoutButton")), Qt::LeftButton);
    // Checked right after the click, with no wait, because sign-out must change the header
    // immediately.
    EXPECT_EQ(label(page, "profileName")->text(), QStringLiteral("未登录"));
    EXPECT_TRUE(page->findChild<QPushButton *>(QStringLiteral("loginButton"))->isVisible());
}

TEST_F(ProfilePageTest, ThemeRowCyclesAndTheFontRowNamesOnlyKnownFonts)
{
    auto *page = new ProfilePage;
    NavigatorWindow host(page);
    // Each click of the toggle steps the theme from light to dark to follow-system and back to
    // light.
    ProfileRow *theme = page->row(QStringLiteral("themeRow"));
    EXPECT_EQ(theme->subtitle(), QStringLiteral("浅色模式"));
    auto *toggle = page->findChild<QToolButton *>(QStringLiteral("toggleThemeButton"));
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(theme->subtitle(), QStringLiteral("深色模式"));
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(theme->subtitle(), QStringLiteral("跟随系统"));
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(theme->subtitle(), QStringLiteral("浅色模式"));

    ProfileRow *font = page->row(QStringLiteral("fontRow"));
    EXPECT_EQ(font->subtitle(), QStringLiteral("系统默认"));
    // An unknown family leaves the subtitle at the system default rather than naming it.
    ProviderRegistry::instance().appProvider().setFontFamily(QStringLiteral("Comic Sans"));
    EXPECT_EQ(font->subtitle(), QStringLiteral("系统默认"));
    ProviderRegistry::instance().appProvider().setFontFamily(QStringLiteral("LXGWWenKai"));
    EXPECT_EQ(font->subtitle(), QStringLiteral("霞鹜文楷"));
}

TEST_F(ProfilePageTest, TheFontPickerMarksTheCurrentFontAndAppliesAChoice)
{
    auto *page = new ProfilePage;
    NavigatorWindow host(page);
    ProviderRegistry::instance().appProvider().setFontFamily(QStringLiteral("Comic Sans"));
    QTest::mouseClick(page->row(QStringLiteral("fontRow")), Qt::LeftButton);
    QWidget *picker = nullptr;
    // The picker is looked for on the host window, not on the page, and the lambda stores it for
    // the checks below.
    ASSERT_TRUE(waitUntil([&] { return (picker = host.window->findChild<QWidget *>(QStringLiteral("fontPicker"))); }));
    // An unknown font marks no row.
    EXPECT_EQ(picker->findChildren<QLabel *>(QStringLiteral("fontLabel")).size(), 2);
    QWidget *kai = picker->findChild<QWidget *>(QStringLiteral("fontChoice_LXGWWenKai"));
    ASSERT_NE(kai, nullptr);
    QTest::mouseClick(kai, Qt::LeftButton);
    EXPECT_EQ(ProviderRegistry::instance().appProvider().fontFamily(), QStringLiteral("LXGWWenKai"));
    EXPECT_EQ(page->row(QStringLiteral("fontRow"))->subtitle(), QStringLiteral("霞鹜文楷"));
}

TEST_F(ProfilePageTest, SyncSignedOutStartsNothingAndSaysSo)
{
    auto *page = new ProfilePage;
    NavigatorWindow host(page);
    ProfileRow *sync = page->row(QStringLiteral("syncRow"));
    EXPECT_EQ(sync->subtitle(), QStringLiteral("点击同步数据"));
    QTest::mouseClick(sync, Qt::LeftButton);
    EXPECT_EQ(host.snackText(), QStringLiteral("请先登录"));
    // Signed out, no download request ever reaches the backend.
    EXPECT_TRUE(quietBackend.requestsTo(QStringLiteral("/api/sync/download")).isEmpty());
}

// The snack a row raises never lies over that row, wherever the page was
// scrolled; the page's last row can be scrolled above a snack too.
TEST_F(ProfilePageTest, TheSyncSnackLeavesItsRowInSight)
{
    auto *page = new ProfilePage;
    NavigatorWindow host(page, QSize(640, 480));
    ProfileRow *sync = page->row(QStringLiteral("syncRow"));
    auto *scroll = page->findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    // The row just above the window's bottom edge, where a snack rises.
    QCoreApplication::processEvents();
    const int rowBottom = sync->mapTo(scroll->widget(), QPoint(0, sync->height())).y();
    // Leaves the row's bottom 4 px above the viewport's bottom edge: the viewport ends at value +
    // height = rowBottom + 4.
    scroll->verticalScrollBar()->setValue(rowBottom - scroll->viewport()->height() + 4);
    QCoreApplication::processEvents();
    QTest::mouseClick(sync, Qt::LeftButton);
    ASSERT_EQ(host.snackText(), QStringLiteral("请先登录"));
    QWidget *snack = host.snacks->snackWidget();
    // The snack and the row are both mapped to window coordinates so their rectangles can be
    // compared.
    const QRect snackBox(snack->mapTo(host.window.get(), QPoint(0, 0)), snack->size());
    const QRect rowBox(sync->mapTo(host.window.get(), QPoint(0, 0)), sync->size());
    EXPECT_FALSE(snackBox.intersects(rowBox)) << "row at " << rowBox.y() << ", snack at " << snackBox.y();

    // Scrolled to the end, the last card ends above where a snack stands.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    const QWidget *content = scroll->widget();
    QRect lastCard;
    // Picks the lowest visible widget that inherits Card, measured in window coordinates.
    for (const QWidget *card : content->findChildren<QWidget *>()) {
        if (card->inherits("Card") && card->isVisible()) {
            const QRect box(card->mapTo(host.window.get(), QPoint(0, 0)), card->size());
            if (box.bottom() > lastCard.bottom())
                lastCard = box;
        }
    }
    EXPECT_LE(lastCard.bottom(), snackBox.top());
}

// Whatever row stands at the bottom of the view when a snack comes rises
// above it, not only the row that raised it; the snack gone, it comes back.
TEST_F(ProfilePageTest, TheRowAtTheBottomOfTheViewRisesAboveASnack)
{
    auto *page = new ProfilePage;
    NavigatorWindow host(page, QSize(1180, 800));
    ProfileRow *sync = page->row(QStringLiteral("syncRow"));
    ProfileRow *credit = page->row(QStringLiteral("creditRow"));
    ASSERT_NE(credit, nullptr);
    auto *scroll = page->findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    // Short waits let pending layout and scroll work run before any position is read.
    QTest::qWait(50);
    // The last row at the bottom of the view, where the snack will stand.
    const int creditBottom = credit->mapTo(scroll->widget(), QPoint(0, credit->height())).y();
    // Puts the credit row's bottom exactly at the viewport's bottom edge.
    scroll->verticalScrollBar()->setValue(creditBottom - scroll->viewport()->height());
    QTest::qWait(50);
    // The scroll value is recorded so that its return after the snack leaves can be checked.
    const int before = scroll->verticalScrollBar()->value();
    QTest::mouseClick(sync, Qt::LeftButton);
    ASSERT_EQ(host.snackText(), QStringLiteral("请先登录"));
    QTest::qWait(50);
    QWidget *snack = host.snacks->snackWidget();
    const QRect snackBox(snack->mapTo(host.window.get(), QPoint(0, 0)), snack->size());
    const QRect creditBox(credit->mapTo(host.window.get(), QPoint(0, 0)), credit->size());
    EXPECT_FALSE(snackBox.intersects(creditBox)) << "row at " << creditBox.y() << ", snack at " << snackBox.y();

    host.snacks->dismissCurrent();
    QCoreApplication::processEvents();
    EXPECT_EQ(scroll->verticalScrollBar()->value(), before);
}

TEST_F(ProfilePageTest, AManualSyncReportsItsOutcome)
{
    ProviderRegistry::uninstall();
    ProviderRegistry::install(signedIn(QStringLiteral("小岚"), std::nullopt, std::nullopt));
    auto *page = new ProfilePage;
    NavigatorWindow host(page);
    ProfileRow *sync = page->row(QStringLiteral("syncRow"));
    // No sync routes: the download fails.
    QTest::mouseClick(sync, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return host.snackText() == QStringLiteral("同步失败"); }));
    EXPECT_EQ(sync->subtitle(), QStringLiteral("同步失败"));

    // The server adds sync routes to quietBackend for as long as it lives; clearing the snacks
    // first ensures the awaited text comes from the new sync.
    FakeSyncServer server{quietBackend};
    host.snacks->clear();
    QTest::mouseClick(sync, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return host.snackText() == QStringLiteral("同步完成"); }));
    EXPECT_TRUE(sync->subtitle().startsWith(QStringLiteral("上次同步: ")));
}

TEST_F(ProfilePageTest, TheNicknameDialogIgnoresBlanksTrimsAndClosesOnlyOnSuccess)
{
    ProviderRegistry::uninstall();
    ProviderRegistry::install(signedIn(QStringLiteral("小岚"), std::nullopt, std::nullopt));
    auto *page = new ProfilePage;
    NavigatorWindow host(page);
    QTest::mouseClick(page->findChild<QToolButton *>(QStringLiteral("editNicknameButton")), Qt::LeftButton);
    NicknameDialog *dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = page->findChild<NicknameDialog *>()) && dialog->isVisible(); }));
    QLineEdit *field = dialog->textField();
    EXPECT_EQ(field->text(), QStringLiteral("小岚"));
    // The field starts with the current nickname and accepts at most 20 characters.
    EXPECT_EQ(field->maxLength(), 20);

    // Only spaces: the dialog stays open and nothing is sent.
    field->setText(QStringLiteral("   "));
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(quietBackend.requestsTo(QStringLiteral("/api/auth/profile")).isEmpty());

    // The backend refuses: the dialog stays.
    field->setText(QStringLiteral("  岚岚  "));
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    // Waits until loading has ended and a profile request has been recorded, so the refusal has
    // come back; processQueuedEvents then delivers any queued signals before visibility is
    // checked.
    ASSERT_TRUE(waitUntil([&] {
        return !ProviderRegistry::instance().authProvider().isLoading()
            && !quietBackend.requestsTo(QStringLiteral("/api/auth/profile")).isEmpty();
    }));
    processQueuedEvents();
    EXPECT_TRUE(dialog->isVisible());

    // From here on the backend serves account routes, so the same confirm now succeeds.
    quietBackend.serveAccounts();
    // The dialog may be deleted once it succeeds, so a QPointer lets the wait accept either gone
    // or hidden.
    QPointer<NicknameDialog> guard(dialog);
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !guard || !guard->isVisible(); }));
    // The stored and shown nickname has its surrounding spaces trimmed.
    EXPECT_EQ(ProviderRegistry::instance().authProvider().nickname(), QStringLiteral("岚岚"));
    EXPECT_EQ(label(page, "profileName")->text(), QStringLiteral("岚岚"));
}

namespace {

BurgerService &burgers()
{
    return ProviderRegistry::instance().burgerService();
}

// Lets the scripted selector choose `type`, ends the drop scene and waits
// for the layer.
void claim(ScriptedBurgerSteps &script, FillingType type)
{
    // Records the filling and drop counts, then waits for a new drop after the choice and for
    // exactly one more filling after endDrop.
    const qsizetype before = burgers().state().fillings.size();
    const qsizetype drops = script.drops.size();
    script.choose(type);
    ASSERT_TRUE(waitUntil([&] { return script.drops.size() > drops; }));
    script.endDrop();
    ASSERT_TRUE(waitUntil([&] { return burgers().state().fillings.size() == before + 1; }));
}

} // namespace

TEST_F(ProfilePageTest, TheBurgerCardOfAFreshLearner)
{
    auto *page = new ProfilePage;
    ProfileBurgerCard *card = page->burgerCard();
    // The loading state shows before the window exists and clears once the service has loaded.
    EXPECT_TRUE(card->isLoadingShown());
    NavigatorWindow host(page);
    ASSERT_TRUE(waitUntil([&] { return !card->isLoadingShown(); }));
    EXPECT_EQ(card->levelText(), QStringLiteral("Lv.1"));
    EXPECT_EQ(card->countText(), QStringLiteral("共掌握 0 个单词  ·  已解锁 0 层馅料"));
    // With no words learned, the first layer lies 300 words away.
    EXPECT_EQ(card->nextLayerText(), QStringLiteral("距离下一层还需 300 个单词"));
    EXPECT_EQ(card->caloriesText(), QStringLiteral("约 230 kcal · 轻食"));
    EXPECT_FALSE(card->isStripShown());
    EXPECT_FALSE(card->sectionButton()->isEnabled());
    EXPECT_EQ(card->blockProgress(), 0);
}

TEST_F(ProfilePageTest, LayersEarnedBeforeTheCountArrivedAreStillOffered)
{
    auto *page = new ProfilePage;
    ScriptedBurgerSteps script;
    page->setBurgerSteps(script.steps());
    NavigatorWindow host(page);
    // The page's own check ran with the count still at 0 and found nothing.
    ASSERT_TRUE(waitUntil([&] { return !burgers().isLoading() && !page->unlockFlow()->isRunning(); }));
    // Drains pending database work so that no late check can add a choice before the count is
    // checked.
    finishDatabaseWork();
    EXPECT_TRUE(script.choices.isEmpty());

    // The home screen hands over the loaded count afterwards.
    await(burgers().loadState(650));
    ASSERT_TRUE(waitUntil([&] { return script.choices.size() == 1; }));
    claim(script, FillingType::cheese);
    EXPECT_EQ(script.drops[0].layerNo, 1);
    ASSERT_TRUE(waitUntil([&] { return script.choices.size() == 2; }));
    // The second choice is told which fillings are already owned.
    EXPECT_EQ(script.choices[1].owned, (QList<FillingType>{FillingType::cheese}));
    claim(script, FillingType::lettuce);
    EXPECT_EQ(script.drops[1].layerNo, 2);

    ProfileBurgerCard *card = page->burgerCard();
    ASSERT_TRUE(waitUntil([&] { return card->levelText() == QStringLiteral("Lv.3"); }));
    EXPECT_EQ(card->countText(), QStringLiteral("共掌握 650 个单词  ·  已解锁 2 层馅料"));
    // Trace: 650 − 600 = 50 words toward the next block of 300, so the progress is 50/300, and the
    // level reads Lv.3.
    EXPECT_DOUBLE_EQ(card->blockProgress(), 50.0 / 300);
    EXPECT_EQ(card->stripNames(), (QStringList{QStringLiteral("芝士"), QStringLiteral("生菜")}));
    EXPECT_TRUE(card->sectionButton()->isEnabled());
    EXPECT_EQ(card->mascot()->burger().fillings.size(), 2);
}

// Closing the picker is no answer for good: the card keeps offering the
// earned layers ("领取新配料") until they are claimed.
TEST_F(ProfilePageTest, TheCardOffersEarnedLayersAfterThePickerWasClosed)
{
    auto *page = new ProfilePage;
    ScriptedBurgerSteps script;
    page->setBurgerSteps(script.steps());
    NavigatorWindow host(page);
    ProfileBurgerCard *card = page->burgerCard();
    ASSERT_TRUE(waitUntil([&] { return !burgers().isLoading() && !page->unlockFlow()->isRunning(); }));
    EXPECT_FALSE(card->claimButton()->isVisible());

    await(burgers().loadState(650));
    ASSERT_TRUE(waitUntil([&] { return script.choices.size() == 1; }));
    EXPECT_TRUE(card->claimButton()->isVisible());
    // With two layers pending, the button shows the count.
    EXPECT_EQ(card->claimButton()->text(), QStringLiteral("领取新配料（2 层）"));
    script.close();
    ASSERT_TRUE(waitUntil([&] { return !page->unlockFlow()->isRunning(); }));
    EXPECT_TRUE(burgers().state().fillings.isEmpty());
    ASSERT_TRUE(card->claimButton()->isVisible());

    QTest::mouseClick(card->claimButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return script.choices.size() == 2; }));
    claim(script, FillingType::cheese);
    ASSERT_TRUE(waitUntil([&] { return script.choices.size() == 3; }));
    // With one layer left, the button text drops the count.
    EXPECT_EQ(card->claimButton()->text(), QStringLiteral("领取新配料"));
    claim(script, FillingType::tomato);
    ASSERT_TRUE(waitUntil([&] { return !card->claimButton()->isVisible(); }));
    EXPECT_EQ(burgers().state().fillings.size(), 2);
}

TEST_F(ProfilePageTest, TheManualButtonAddsALayerWithNoWordsLearned)
{
    auto *page = new ProfilePage;
    ScriptedBurgerSteps script;
    page->setBurgerSteps(script.steps());
    NavigatorWindow host(page);
    ProfileBurgerCard *card = page->burgerCard();
    ASSERT_TRUE(waitUntil([&] { return !card->isLoadingShown(); }));

    QTest::mouseClick(card->addButton(), Qt::LeftButton);
    // Checked with no wait: the selector is asked for a choice as soon as the button is clicked.
    ASSERT_EQ(script.choices.size(), 1);
    claim(script, FillingType::bacon);
    ASSERT_TRUE(waitUntil([&] { return card->isStripShown(); }));
    // One layer owned with no words learned puts the next layer at 600 words.
    EXPECT_EQ(card->nextLayerText(), QStringLiteral("距离下一层还需 600 个单词"));
    EXPECT_EQ(card->stripNames().size(), 1);

    // A closed selector adds nothing.
    QTest::mouseClick(card->addButton(), Qt::LeftButton);
    ASSERT_EQ(script.choices.size(), 2);
    script.close();
    finishDatabaseWork();
    // Still one drop and one filling: the closed second choice added nothing.
    EXPECT_EQ(script.drops.size(), 1);
    EXPECT_EQ(burgers().state().fillings.size(), 1);
}

TEST_F(ProfilePageTest, TappingTheBurgerOpensTheFaceCustomizer)
{
    auto *page = new ProfilePage;
    NavigatorWindow host(page);
    ProfileBurgerCard *card = page->burgerCard();
    ASSERT_TRUE(waitUntil([&] { return !card->isLoadingShown(); }));
    // The tap is triggered on the mascot directly, and the sheet is looked for on the host window.
    card->mascot()->tap();
    EXPECT_TRUE(waitUntil([&] { return host.window->findChild<FaceCustomizerSheet *>() != nullptr; }));
}
