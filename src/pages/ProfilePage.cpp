/*
 * Builds the profile tab: a scrolling, width-limited column holding the user header, the burger
 * card and two cards of menu rows, each row opening a page through the navigator or acting in
 * place. Settings and sync rows are rewritten from AppProvider and SyncProvider signals, so they
 * follow changes made anywhere. Burger requests go to a BurgerUnlockFlow and to two steps (filling
 * selector, drop animation) kept in m_burgerSteps, which setBurgerSteps replaces. A zero-delay
 * timer loads the burger state after construction and then runs the unlock check.
 */
#include "pages/ProfilePage.h"

#include "pages/AchievementPage.h"
#include "pages/FeatureSettingsPage.h"
#include "pages/FeedbackPage.h"
#include "pages/LegalCenterPage.h"
#include "pages/LoginPage.h"
#include "pages/ShortcutSettingsPage.h"
#include "pages/UpdateCheckPage.h"
#include "pages/WallpaperModePage.h"
#include "pages/profile/NicknameDialog.h"
#include "pages/profile/ProfileBurgerCard.h"
#include "pages/profile/ProfileHeader.h"
#include "pages/profile/ProfileRow.h"
#include "providers/AppProvider.h"
#include "providers/AuthProvider.h"
#include "providers/BurgerService.h"
#include "providers/CheckinProvider.h"
#include "providers/ProviderRegistry.h"
#include "providers/SyncProvider.h"
#include "providers/WordProvider.h"
#include "providers/profile/ProfileTexts.h"
#include "services/UpdateService.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "utils/FutureWatch.h"
#include "widgets/AppLogo.h"
#include "widgets/BottomSheet.h"
#include "widgets/BurgerSectionDiagram.h"
#include "widgets/BusyRing.h"
#include "widgets/Card.h"
#include "widgets/FaceCustomizerSheet.h"
#include "widgets/FillingDropOverlay.h"
#include "widgets/FillingSelectorSheet.h"
#include "widgets/FocusMarks.h"
#include "widgets/Labels.h"
#include "widgets/MaterialIcons.h"
#include "widgets/MaxWidthContent.h"
#include "widgets/Navigator.h"
#include "widgets/ReadableAccent.h"
#include "widgets/SnackBar.h"
#include "widgets/ToggleSwitch.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <QPointer>

#include <functional>
#include <memory>

namespace {

// Red marks a failed sync and the signed-out notice, blue a running sync; each snack stays up for
// two seconds.
const QColor kRed(0xFFE53935);
const QColor kBlue(0xFF2196F3);
constexpr int kSnackMs = 2000;

// One menu card: rows with dividers between them.
Card *rowsCard(const QList<ProfileRow *> &rows, QWidget *parent)
{
    auto *card = new Card(parent);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(Card::margin + 4, Card::margin + 2, Card::margin + 4, Card::margin + 2);
    column->setSpacing(0);
    // Dividers go only between rows: three rows give two dividers, one row gives none.
    for (int i = 0; i < rows.size(); ++i) {
        if (i > 0)
            column->addWidget(new Divider(Qt::Horizontal, card));
        // makeRow builds rows without a parent; here the card takes them over.
        rows[i]->setParent(card);
        column->addWidget(rows[i]);
    }
    return card;
}

// The object name is the key that row() and the tests use to find this row.
ProfileRow *makeRow(const char *objectName, const char *icon, const QString &title, const QString &subtitle)
{
    auto *row = new ProfileRow(QString::fromUtf8(icon), title, subtitle);
    row->setObjectName(QString::fromUtf8(objectName));
    return row;
}

// One row of the font sheet: the radio mark, the label in its own font and
// a check after the current one.
class FontChoiceRow : public QWidget
{
public:
    // choose runs on a click, Space or Return; current makes the label bold, adds the check mark
    // and fills the radio mark drawn in paintEvent.
    FontChoiceRow(const ProfileTexts::FontOption &option, bool current, std::function<void()> choose, QWidget *parent)
        : QWidget(parent)
        , m_choose(std::move(choose))
        , m_current(current)
    {
        setObjectName(QStringLiteral("fontChoice_") + option.id);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(option.label);
        setMinimumHeight(52);
        auto *row = new QHBoxLayout(this);
        // The 56-pixel left margin leaves room for the radio mark painted 32 pixels in.
        row->setContentsMargins(56, 6, 20, 6);
        auto *label = new QLabel(option.label, this);
        label->setObjectName(QStringLiteral("fontLabel"));
        QFont font = label->font();
        // The system choice keeps the default family; every other id gets its own family, so each
        // label previews the font it selects.
        if (option.id != u"system")
            font.setFamilies({AppTheme::familyForFontId(option.id)});
        font.setPixelSize(16);
        font.setWeight(current ? QFont::Bold : QFont::Normal);
        label->setFont(font);
        // The label and the check let mouse events through, so a tap anywhere on the row reaches
        // mouseReleaseEvent.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(label, 1);
        if (current) {
            auto *check = new QLabel(this);
            check->setPixmap(MaterialIcons::pixmap(QStringLiteral("check"), AccentColors::indigo, 22));
            check->setAttribute(Qt::WA_TransparentForMouseEvents);
            row->addWidget(check);
        }
    }

    bool isCurrent() const { return m_current; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Ring of radius 10 at x = 32, vertically centred; the current choice also gets a filled
        // 5.5-radius dot, the others only a ring in the placeholder colour.
        const QPointF centre(32, height() / 2.0);
        if (m_current) {
            painter.setPen(QPen(AccentColors::indigo, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(centre, 10, 10);
            painter.setPen(Qt::NoPen);
            painter.setBrush(AccentColors::indigo);
            painter.drawEllipse(centre, 5.5, 5.5);
        } else {
            painter.setPen(QPen(palette().color(QPalette::PlaceholderText), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(centre, 10, 10);
        }
        // The focus ring is inset 8 pixels at the sides and 1 at top and bottom, with 10-pixel
        // corners.
        FocusMarks::paintRing(painter, this, QRectF(rect()).adjusted(8, 1, -8, -1), 10);
    }
    void mouseReleaseEvent(QMouseEvent *) override
    {
        // The release position is not checked: any release delivered to the row chooses its font.
        if (m_choose)
            m_choose();
    }
    // Space or Return chooses the font; ↑/↓ move between the choices.
    void keyPressEvent(QKeyEvent *event) override
    {
        const int key = event->key();
        if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (m_choose)
                m_choose();
            return;
        }
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            // Only FontChoiceRow children of the same parent count, in child order, which is the
            // order showFontPicker adds them; the heading is skipped.
            const QList<FontChoiceRow *> rows = parentWidget()->findChildren<FontChoiceRow *>(
                QString(), Qt::FindDirectChildrenOnly);
            // At the first row Up gives -1 and at the last row Down gives rows.size(), so focus
            // stays put at either end.
            const qsizetype at = rows.indexOf(this) + (key == Qt::Key_Down ? 1 : -1);
            if (at >= 0 && at < rows.size())
                rows.at(at)->setFocus(key == Qt::Key_Down ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
        // Other keys, Tab included, keep their normal handling.
        QWidget::keyPressEvent(event);
    }

private:
    std::function<void()> m_choose;
    bool m_current;
};

} // namespace

ProfilePage::ProfilePage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("profilePage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Rows stretch to the view's width, so the horizontal bar is never needed.
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);

    // No parent here: the MaxWidthContent wrapper below takes the content over.
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // In place before the rows are built: they are styled once, under their
    // final parent, and sized when the tab is first shown rather than when
    // the scroll area takes a finished page (the home screen builds this
    // page at start, shown or not).
    scroll->setWidget(new MaxWidthContent(content, QMargins(12, 16, 12, 16)));
    // A snack over the page takes the bottom of the view: the rows under it rise above it.
    SnackBarHost::makeRoomIn(scroll);
    // m_scroll keeps the scroll area after the constructor returns; it is not read anywhere else
    // in this page.
    m_scroll = scroll;

    ProviderRegistry &registry = ProviderRegistry::instance();
    // The first read creates the check-in holder, which checks in for today.
    m_header = new ProfileHeader(registry.authProvider(), registry.checkinProvider(), content);
    // Every page opened from here is created fresh and passed to open, which pushes it or deletes
    // it.
    connect(m_header, &ProfileHeader::loginRequested, this, [this] { open(new LoginPage); });
    connect(m_header, &ProfileHeader::nicknameEditRequested, this, &ProfilePage::editNickname);
    // Inset like the cards below (their shadow margin), so the edges line up.
    auto *headerInset = new QHBoxLayout;
    headerInset->setContentsMargins(Card::margin, 0, Card::margin, 0);
    headerInset->addWidget(m_header);
    column->addLayout(headerInset);
    // The order of the adds is the page's order from top to bottom; buildBurgerSection also
    // creates m_unlockFlow, which the claim request and initBurger rely on.
    column->addWidget(buildBurgerSection(content));
    column->addWidget(buildMenu(content));
    column->addWidget(buildInfo(content));
    column->addStretch(1);

    // Three app settings share one refresh that rewrites the theme, font and logo rows together.
    connect(&registry.appProvider(), &AppProvider::themeModeChanged, this, &ProfilePage::refreshSettingsRows);
    connect(&registry.appProvider(), &AppProvider::fontFamilyChanged, this, &ProfilePage::refreshSettingsRows);
    connect(&registry.appProvider(), &AppProvider::useDarkLogoChanged, this, &ProfilePage::refreshSettingsRows);
    connect(&registry.syncProvider(), &SyncProvider::changed, this, &ProfilePage::refreshSyncRow);
    // The first fill runs here, before any signal, so rows show current values at once; it needs
    // m_header and the rows built above.
    refreshSettingsRows();
    refreshSyncRow();
    // The burger is refreshed and its owed layers offered once the page has
    // been drawn for the first time.
    QTimer::singleShot(0, this, &ProfilePage::initBurger);
}

// m_burgerSteps keeps its own copy because the parameter is then moved into the flow;
// manualAddFilling reads the copy and the flow uses its own, so both are replaced together.
void ProfilePage::setBurgerSteps(BurgerUnlockFlow::Steps steps)
{
    m_burgerSteps = steps;
    m_unlockFlow->setSteps(std::move(steps));
}

QWidget *ProfilePage::buildBurgerSection(QWidget *parent)
{
    BurgerService &service = ProviderRegistry::instance().burgerService();
    m_burgerCard = new ProfileBurgerCard(service, parent);
    connect(m_burgerCard, &ProfileBurgerCard::faceCustomizerRequested, this, &ProfilePage::showFaceCustomizer);
    connect(m_burgerCard, &ProfileBurgerCard::manualAddRequested, this, &ProfilePage::manualAddFilling);
    // A claim runs the same unlock check that initBurger runs after loading.
    connect(m_burgerCard, &ProfileBurgerCard::claimRequested, this, [this] { m_unlockFlow->check(); });
    connect(m_burgerCard, &ProfileBurgerCard::sectionRequested, this, &ProfilePage::showBurgerSection);

    // Both default steps show over window(), the top-level widget, rather than inside the page.
    m_burgerSteps = {
        [this](const QList<FillingType> &owned) { return FillingSelectorSheet::show(window(), owned); },
        [this](FillingType type, int layerNo) { return FillingDropOverlay::play(window(), type, layerNo); },
    };
    // The flow is created only after m_burgerSteps is filled, because it takes those steps at
    // construction.
    m_unlockFlow = new BurgerUnlockFlow(service, m_burgerSteps, this);
    return m_burgerCard;
}

// Loads the burger state for the current learned-word count, then runs the unlock check; the
// continuation ignores the future, so the check runs even after a failed load.
void ProfilePage::initBurger()
{
    ProviderRegistry &registry = ProviderRegistry::instance();
    const int learned = registry.wordProvider().learnedCount();
    whenFinished(registry.burgerService().loadState(learned), this, [this](QFuture<void>) { m_unlockFlow->check(); });
}

void ProfilePage::manualAddFilling()
{
    BurgerService &service = ProviderRegistry::instance().burgerService();
    // If the card is destroyed while the selector is open, this pointer becomes null and the add
    // stops.
    const QPointer<ProfileBurgerCard> card = m_burgerCard;
    whenFinished(m_burgerSteps.chooseFilling(service.state().fillings), this,
                 [this, card](QFuture<std::optional<FillingType>> answer) {
                     // A failed future or one with no result counts as no choice, as does a
                     // cancelled selector.
                     const std::optional<FillingType> chosen = !futureFailure(answer) && answer.resultCount() > 0
                         ? answer.result()
                         : std::nullopt;
                     if (!chosen || !card)
                         return;
                     const FillingType type = *chosen;
                     BurgerService &burgers = ProviderRegistry::instance().burgerService();
                     // The layer number is read after the choice: with 3 fillings held, the drop
                     // shows layer 4.
                     const int layerNo = int(burgers.state().fillings.size()) + 1;
                     // The drop's continuation has the card as its context object; once the drop
                     // ends, the filling is added and only a failure is logged.
                     whenFinished(m_burgerSteps.playDrop(type, layerNo), card.data(), [type](QFuture<void>) {
                         // The service is fetched again from the registry because this lambda
                         // captures only the type.
                         BurgerService &target = ProviderRegistry::instance().burgerService();
                         detachLogged(target.addFillingOverride(type), &target, "Adding a filling failed:");
                     });
                 });
}

void ProfilePage::showFaceCustomizer()
{
    FaceCustomizerSheet::showFor(window(), ProviderRegistry::instance().burgerService());
}

// Does nothing while the burger has no fillings; otherwise shows its section diagram over the
// window.
void ProfilePage::showBurgerSection()
{
    const BurgerState &burger = ProviderRegistry::instance().burgerService().state();
    if (burger.fillings.isEmpty())
        return;
    BurgerSectionDiagram::show(window(), burger);
}

QString ProfilePage::title()
{
    return QStringLiteral("我的");
}

// Searches all descendants by object name; returns null for a name no row carries.
ProfileRow *ProfilePage::row(const QString &objectName) const
{
    return findChild<ProfileRow *>(objectName);
}

QWidget *ProfilePage::buildMenu(QWidget *parent)
{
    ProfileRow *wallpaper = makeRow("wallpaperRow", "wallpaper", QStringLiteral("壁纸模式"),
                                    QStringLiteral("精美悬浮单词卡片"));
    connect(wallpaper, &ProfileRow::clicked, this, [this] { WallpaperModePage::open(this); });

    // The theme row itself ignores clicks: only its palette button toggles, and
    // refreshSettingsRows writes its subtitle.
    m_themeRow = makeRow("themeRow", "palette", QStringLiteral("主题模式"), QString());
    m_themeRow->setClickable(false);
    auto *toggleTheme = new QToolButton;
    toggleTheme->setObjectName(QStringLiteral("toggleThemeButton"));
    toggleTheme->setToolTip(QStringLiteral("切换主题"));
    toggleTheme->setAutoRaise(true);
    toggleTheme->setCursor(Qt::PointingHandCursor);
    toggleTheme->setIconSize(QSize(22, 22));
    toggleTheme->setIcon(MaterialIcons::icon(QStringLiteral("palette"), AccentColors::indigo));
    connect(toggleTheme, &QToolButton::clicked, this, [] { ProviderRegistry::instance().appProvider().toggleTheme(); });
    m_themeRow->setTrailing(toggleTheme);

    m_fontRow = makeRow("fontRow", "font_download", QStringLiteral("字体选择"), QString());
    connect(m_fontRow, &ProfileRow::clicked, this, &ProfilePage::showFontPicker);

    m_darkLogoRow = makeRow("darkLogoRow", "dark_mode", QStringLiteral("反色Logo"),
                            QStringLiteral("使用深色背景版Logo"));
    // A click on the switch asks the provider to toggle; the switch's shown state is then set back
    // from the provider in refreshSettingsRows.
    m_darkLogoRow->setClickable(false);
    auto *darkLogo = new ToggleSwitch;
    darkLogo->setObjectName(QStringLiteral("darkLogoSwitch"));
    connect(darkLogo, &ToggleSwitch::clicked, this,
            [] { ProviderRegistry::instance().appProvider().toggleDarkLogo(); });
    m_darkLogoRow->setTrailing(darkLogo);

    ProfileRow *achievements = makeRow("achievementsRow", "emoji_events", QStringLiteral("学习成就"),
                                       QStringLiteral("查看已解锁成就"));
    connect(achievements, &ProfileRow::clicked, this, [this] { open(new AchievementPage); });
    ProfileRow *features = makeRow("featureSettingsRow", "tune", QStringLiteral("特殊功能管理"),
                                   QStringLiteral("自定义显示/隐藏特殊功能"));
    connect(features, &ProfileRow::clicked, this, [this] { open(new FeatureSettingsPage); });
    ProfileRow *shortcuts = makeRow("shortcutSettingsRow", "keyboard", QStringLiteral("键盘快捷键"),
                                    QStringLiteral("自定义学习页的上一个 / 下一个等按键"));
    connect(shortcuts, &ProfileRow::clicked, this, [this] { open(new ShortcutSettingsPage); });

    // Rows appear in this order, top to bottom, with dividers between them.
    return rowsCard({wallpaper, m_themeRow, m_fontRow, m_darkLogoRow, achievements, features, shortcuts}, parent);
}

QWidget *ProfilePage::buildInfo(QWidget *parent)
{
    ProfileRow *feedback = makeRow("feedbackRow", "feedback", QStringLiteral("意见箱"), QStringLiteral("给我们提建议"));
    connect(feedback, &ProfileRow::clicked, this, [this] { open(new FeedbackPage); });
    // The subtitle is built once from the reported version and is not refreshed later.
    ProfileRow *update = makeRow("updateRow", "system_update", QStringLiteral("版本更新"),
                                 ProfileTexts::updateSubtitle(UpdateService::reportedVersion));
    connect(update, &ProfileRow::clicked, this, [this] { open(new UpdateCheckPage); });
    // The sync row's icon, subtitle, click state and busy ring all come from refreshSyncRow.
    m_syncRow = makeRow("syncRow", "sync", QStringLiteral("数据同步"), QString());
    connect(m_syncRow, &ProfileRow::clicked, this, &ProfilePage::runManualSync);
    ProfileRow *legal = makeRow("legalCenterRow", "gavel", QStringLiteral("法律与安全"),
                                QStringLiteral("用户协议 · 隐私政策"));
    connect(legal, &ProfileRow::clicked, this, [this] { open(new LegalCenterPage); });
    // The credit row only shows the team name as trailing text and opens nothing.
    ProfileRow *credit = makeRow("creditRow", "code", QStringLiteral("开发者"), QString());
    credit->setClickable(false);
    QLabel *team = createSizedLabel(QStringLiteral("岚序单词团队"), 13, QFont::Normal, nullptr);
    team->setObjectName(QStringLiteral("creditText"));
    credit->setTrailing(team);
    return rowsCard({feedback, update, m_syncRow, legal, credit}, parent);
}

void ProfilePage::refreshSettingsRows()
{
    const AppProvider &app = ProviderRegistry::instance().appProvider();
    m_themeRow->setSubtitle(ProfileTexts::themeModeLabel(app.themeMode()));
    m_fontRow->setSubtitle(ProfileTexts::fontLabel(app.fontFamily()));
    // If the trailing widget is not a ToggleSwitch, only the switch update is skipped.
    if (auto *toggle = qobject_cast<ToggleSwitch *>(m_darkLogoRow->trailing()))
        toggle->setChecked(app.useDarkLogo());
    // The header's logo follows the same setting as the switch.
    m_header->logo()->setUseDarkLogo(app.useDarkLogo());
}

void ProfilePage::refreshSyncRow()
{
    const SyncProvider &sync = ProviderRegistry::instance().syncProvider();
    const ProfileTexts::SyncRow state = ProfileTexts::syncRow(sync.status(), sync.lastSyncTime());
    // A failed tone gives red, a busy tone blue, and any other tone the material green.
    const QColor color = state.tone == ProfileTexts::SyncTone::failed ? kRed
        : state.tone == ProfileTexts::SyncTone::busy                  ? kBlue
                                                                      : AccentColors::materialGreen;
    // The icon tells the sync's state: its colour as far moved as it needs to show.
    m_syncRow->setIcon(state.icon, SchemeColors::readableAccent(color, 0.0, AppColors::iconRatio));
    m_syncRow->setSubtitle(state.text);
    const bool busy = sync.isSyncing();
    // The row ignores clicks while a sync runs, which backs the early return in runManualSync.
    m_syncRow->setClickable(!busy);
    // The trailing widget changes only when busy flips, so repeated change signals during one sync
    // keep the same ring instead of building a new one each time.
    if (busy != m_syncRowBusy) {
        m_syncRowBusy = busy;
        // Null is passed when the sync ends, in place of the ring.
        m_syncRow->setTrailing(busy ? new BusyRing(18) : nullptr);
    }
}

void ProfilePage::runManualSync()
{
    ProviderRegistry &registry = ProviderRegistry::instance();
    // A second request during a running sync is dropped.
    if (registry.syncProvider().isSyncing())
        return;
    // Signed out there is no session to sync with: say so rather than
    // reporting a sync that never ran as done.
    if (!registry.authProvider().isLoggedIn()) {
        SnackBarRequest request;
        request.text = QStringLiteral("请先登录");
        request.durationMs = kSnackMs;
        request.background = kRed;
        SnackBarHost::showFor(this, request);
        return;
    }
    // The result is read from the provider's lastError once the sync ends, not from the future:
    // the snack reports failure whenever an error is held at that moment.
    whenFinished(registry.syncProvider().syncNow(), this, [this](QFuture<void>) {
        const bool failed = ProviderRegistry::instance().syncProvider().lastError().has_value();
        SnackBarRequest request;
        request.text = failed ? QStringLiteral("同步失败") : QStringLiteral("同步完成");
        request.durationMs = kSnackMs;
        request.background = failed ? kRed : AccentColors::materialGreen;
        SnackBarHost::showFor(this, request);
    });
}

void ProfilePage::editNickname()
{
    // open() shows the dialog window-modal without blocking, and WA_DeleteOnClose frees it once it
    // closes.
    auto *dialog = new NicknameDialog(ProviderRegistry::instance().authProvider(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void ProfilePage::showFontPicker()
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("fontPicker"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 8, 0, 16);
    column->setSpacing(4);
    QLabel *heading = createSizedLabel(QStringLiteral("选择字体"), 18, QFont::Bold, content);
    heading->setContentsMargins(24, 0, 24, 8);
    column->addWidget(heading);
    // The rows exist before the sheet does; they reach it through this.
    auto sheet = std::make_shared<QPointer<BottomSheet>>();
    // The current font id decides which row is drawn as the chosen one.
    const QString current = ProviderRegistry::instance().appProvider().fontFamily();
    for (const ProfileTexts::FontOption &option : ProfileTexts::fontOptions()) {
        column->addWidget(new FontChoiceRow(
            option, option.id == current,
            [id = option.id, sheet] {
                ProviderRegistry::instance().appProvider().setFontFamily(id);
                if (*sheet)
                    (*sheet)->dismiss();
            },
            content));
    }
    column->addStretch(1);
    *sheet = BottomSheet::openFitted(window(), content);
}

// Pushes the page onto the nearest navigator; with none found, the page is logged by object name
// and deleted, since nothing else owns it.
void ProfilePage::open(QWidget *page)
{
    Navigator *navigator = Navigator::of(this);
    if (!navigator) {
        qWarning().noquote() << "profile: no navigator to open" << page->objectName();
        delete page;
        return;
    }
    navigator->push(page);
}
