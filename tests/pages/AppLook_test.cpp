// Walks every page in both themes, with some learning done (words due for
// review, a week of history, a word book with rows, an answered book test, a
// vocabulary-test result), and looks at each at the smallest window, at a
// laptop's and at a large one: every text (a disabled control's too) and
// every icon stands out from what is painted behind it, fits its box, no two
// controls lie on each other, no text field or row of buttons stretches past
// a readable width, no row is left half cut by a scroll, and the floating
// burger never lies over a tab's content.

#include "AppWalk.h"

#include "core/Clock.h"
#include "data/DailyRecords.h"
#include "data/ReviewRecords.h"
#include "data/WordLists.h"
#include "data/WordProgress.h"
#include "pages/study/StudyDefinitionView.h"
#include "support/ui/LookChecks.h"
#include "theme/AppColors.h"
#include "widgets/FloatingBurger.h"

#include <QAbstractAnimation>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <vector>

namespace {

using namespace appwalk;

// Faults the walk still finds that are known and left for now, each with the
// reason; a fault line that names one of these widgets is not counted. Keep
// this list short: an entry goes once its page is mended.
struct KnownLookFault
{
    const char *widget;
    const char *reason;
};
const std::vector<KnownLookFault> knownLookFaults{};

QStringList withoutKnownFaults(const QStringList &faults)
{
    QStringList left;
    for (const QString &fault : faults) {
        const bool known = std::any_of(knownLookFaults.begin(), knownLookFaults.end(), [&](const KnownLookFault &k) {
            return fault.contains(QString::fromUtf8(k.widget));
        });
        if (!known)
            left.append(fault);
    }
    return left;
}

// The states that only show with learning done, beside the walk's own routes.
const std::vector<Route> &routesWithData()
{
    static const std::vector<Route> table{
        {"data_book_test_answered",
         special,
         {card("test", "testPage"), click("startButton"), click("option0"), click("choiceConfirmButton")}},
        {"profile_face_customizer",
         profile,
         {{Step::Act::openSheet, "burgerMascot", nullptr, nullptr, nullptr, "faceCustomizerSheet"}}},
        // A season the show guides know without slang rows: its slang tab says so.
        {"grid_slang_season_without_rows",
         special,
         {card("slang", "slangPage"), click("seasonChip2"), click("tabButton2")}},
        // The loop quiz with its answer shown: the ratings wake up.
        {"data_loop_quiz_answer_shown", study, {click("loopQuizButton", "loopQuizPage"), click("revealButton")}},
        // The word-root cards after a flip (the ratings on their colours) and the fill-in quiz, asked and answered.
        {"data_root_cards_flipped",
         special,
         {card("roots", "rootsBrowsePage"), listRow("rootsList", "rootLearningPage"), click("cardsTabButton"),
          click("flashCard")}},
        {"data_root_quiz",
         special,
         {card("roots", "rootsBrowsePage"), listRow("rootsList", "rootLearningPage"), click("quizTabButton")}},
        {"data_root_quiz_answered",
         special,
         {card("roots", "rootsBrowsePage"), listRow("rootsList", "rootLearningPage"), click("quizTabButton"),
          click("quizSubmitButton")}},
        // The word book's rows, with the snack of a row just removed over them (its last row
        // in sight above it); the mastered words with theirs.
        {"data_word_book_removed",
         study,
         {{Step::Act::openSheet, "detailButton", nullptr, nullptr, nullptr, "wordDetailScroll"},
          click("wordBookButton", "wordBookPage"),
          keys("wordBookList", "End Delete")},
         Leave::back,
         nullptr,
         nullptr,
         "已从生词本移除"},
        {"data_mastered_removed",
         special,
         {card("stats", "statsPage"), click("masteredTile", "masteredWordsPage"),
          keys("masteredList", "End Right Right Space")},
         Leave::back,
         nullptr,
         nullptr,
         "已从熟练词库移除"},
        {"data_vocab_test_result",
         special,
         {card("vocab_test", "vocabTestPage"), click("selfLevelCard_primary"), click("startTestButton"),
          clickUntil("dontKnowButton", "vocabResult")}},
    };
    return table;
}

// The rows of settings above a quiz (the book test's book, type and count),
// and the ways into a page that has nothing yet (拍照识物's two buttons).
const char *const settingRows[] = {"bookLabel",  "bookCombo",       "choiceTypeButton", "countLabel",
                                   "countCombo", "pickImageButton", "openSavedButton"};

// Rows that read as one column down a page: on a wide window they keep the
// page's readable width (the page and the row's name; a list's rows by its name).
struct ColumnRow
{
    const char *page;
    const char *row;
};
const ColumnRow columnRows[] = {{"rootLearningPage", "rootHeader"}, {"rootLearningPage", "wordCard"},
                                {"careerVocabPage", "wordList"},    {"careerVocabPage", "categoryChips"},
                                {"phonicsPage", "phonicsTabs"},     {"russianPage", "russianTabs"},
                                {"rootsBrowsePage", "rootsList"}};
// The widest such a row may be: the readable width with the rows' own margins.
constexpr int columnRowWidth = 880 + 2 * 16;

// A line for each row of `scope`'s page wider than a readable column.
QStringList overWideRows(QWidget *scope)
{
    QStringList faults;
    for (const ColumnRow &named : columnRows) {
        QList<QWidget *> pages = scope->findChildren<QWidget *>(QString::fromUtf8(named.page));
        if (scope->objectName() == QString::fromUtf8(named.page))
            pages.prepend(scope);
        for (QWidget *page : std::as_const(pages)) {
            for (QWidget *row : page->findChildren<QWidget *>(QString::fromUtf8(named.row))) {
                if (LookChecks::visibleRectInWindow(row).isEmpty())
                    continue;
                int width = row->width();
                if (auto *list = qobject_cast<QListView *>(row); list && list->model()->rowCount() > 0)
                    width = list->visualRect(list->model()->index(0, 0)).width();
                if (width > columnRowWidth)
                    faults.append(QStringLiteral("%1: %2 px wide").arg(LookChecks::describe(row)).arg(width));
            }
        }
    }
    return faults;
}

// A line when the definition on the study card needs its own scroll bar.
QStringList definitionCut(StudyDefinitionView *definition)
{
    if (definition->fullHeight() <= definition->height() + 1)
        return {};
    return {QStringLiteral("shows %1 of its %2 px of text").arg(definition->height()).arg(definition->fullHeight())};
}

class AppLookTest : public AppWalkFixture
{
protected:
    static constexpr QSize walkSize{1100, 720};
    // Past this a text field or a row of buttons is more than the eye takes in at once.
    static constexpr int readableWidth = 900;
    bool checkContrast = false;

    // Some words due for review, some in the word book, some mastered, and a
    // week of studying and check-ins: the pages show their rows, charts and
    // queues rather than their empty states.
    void seedLearning() override
    {
        const QList<Word> words = await(WordLists::getWordsByBook(QStringLiteral("CET4_3")));
        ASSERT_GE(words.size(), 30);
        const QDateTime now = Clock::current().now();
        for (int i = 0; i < 30; ++i) {
            const qint64 id = words.at(i).id.value_or(0);
            if (i < 8) {
                await(WordProgress::markRemembered(id));
                await(ReviewRecords::upsertReviewItemRaw(id, now.addDays(-1), 1, 2.5, 1));
            } else if (i < 22) {
                await(WordProgress::setInWordBook(id, true));
            } else {
                await(WordProgress::markMastered(id));
            }
        }
        for (int day = 6; day >= 0; --day) {
            const QString key = now.toLocalTime().date().addDays(-day).toString(Qt::ISODate);
            await(DailyRecords::upsertDailyStat(key, 12 + 3 * day, day % 3, 5 + day));
            await(DailyRecords::upsertCheckin(key, 7 - day));
        }
    }

    // Whether the page on top (or its sheet) still shows its loading bar or spinner.
    bool stillLoading()
    {
        QWidget *scope = openSheet();
        if (!scope)
            scope = top();
        for (const char *name : {"loadingIndicator", "loadingSpinner", "loadingPane"}) {
            for (QWidget *loading : scope->findChildren<QWidget *>(QString::fromUtf8(name))) {
                if (loading->isVisible())
                    return true;
            }
        }
        return false;
    }

    // Whether an achievement's unlock card is up.
    bool unlockCardShown() const
    {
        const QList<QWidget *> cards = root->findChildren<QWidget *>(QStringLiteral("achievementUnlockSheet"));
        return std::any_of(cards.begin(), cards.end(), [](const QWidget *card) { return card->isVisible(); });
    }

    // Whether the picture of the old theme is still fading out over the window.
    bool themeFading() const
    {
        const QList<QWidget *> fades = root->findChildren<QWidget *>(QStringLiteral("themeFade"));
        return std::any_of(fades.begin(), fades.end(), [](const QWidget *fade) {
            const QList<QAbstractAnimation *> animations = fade->findChildren<QAbstractAnimation *>();
            return std::any_of(animations.begin(), animations.end(), [](const QAbstractAnimation *animation) {
                return animation->state() == QAbstractAnimation::Running;
            });
        });
    }

    // Whether a fade or slide that ends (a page's own, a snack's) is still running.
    bool pageAnimating() const
    {
        const QList<QAbstractAnimation *> animations = root->findChildren<QAbstractAnimation *>();
        return std::any_of(animations.begin(), animations.end(), [](const QAbstractAnimation *animation) {
            return animation->state() == QAbstractAnimation::Running && animation->loopCount() != -1
                && animation->totalDuration() > 0;
        });
    }

    // Lets the window lay out, fade and settle: until the theme fade and the
    // page's own fades have run out (two pictures taken in one fade frame
    // agree as well) and two pictures of it agree.
    QImage settledShot()
    {
        EXPECT_TRUE(waitUntil([this] { return !themeFading(); })) << "the theme fade never ended";
        waitUntil([this] { return !pageAnimating(); }, 3000);
        // The floating burger looks for a free spot a moment after the
        // content moves; the picture shows it where it goes, not where it was.
        if (top() == home) {
            if (auto *burger = home->findChild<FloatingBurger *>()) {
                for (int i = 0; i < 5 && burger->keepClearOfContent(); ++i) {
                }
            }
        }
        QImage last = root->grab().toImage();
        QImage now;
        waitUntil([&] {
            // A layout asked for by the last change (a new font on the card) runs first.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
            now = root->grab().toImage();
            const bool same = now == last;
            last = now;
            return same;
        });
        return now;
    }

    // The faults `find` still reports once the page has had a few seconds to settle.
    static QStringList lasting(const std::function<QStringList()> &find)
    {
        QStringList faults;
        waitUntil(
            [&] {
                faults = withoutKnownFaults(find());
                return faults.isEmpty();
            },
            3000);
        return faults;
    }

    void expectNone(const QStringList &found, const QString &what, const QString &where)
    {
        const QStringList faults = withoutKnownFaults(found);
        EXPECT_TRUE(faults.isEmpty()) << where.toStdString() << ": " << what.toStdString() << ":\n  "
                                      << faults.join(QStringLiteral("\n  ")).toStdString();
    }

    void pageShown(const Route &route, const QString &theme) override
    {
        // A page that reads its rows after its first frame (the review queue,
        // the statistics) has shown them a moment later; one still loading
        // (the show guides) is waited for before it is measured or pictured.
        QTest::qWait(150);
        EXPECT_TRUE(waitUntil([this] { return !stillLoading(); }, 10000))
            << route.name << ", " << theme.toStdString() << ": still loading";
        // An achievement's card celebrates on 学习统计 only; there Escape puts
        // it away and leaves the page as it was, so the page itself is pictured.
        QCoreApplication::processEvents();
        for (int i = 0; i < 10 && unlockCardShown(); ++i) {
            EXPECT_EQ(topName(), QStringLiteral("statsPage"))
                << route.name << ", " << theme.toStdString() << ": an achievement's card lies over the page";
            QWidget *page = top();
            QTest::keyClick(root->windowHandle(), Qt::Key_Escape);
            QCoreApplication::processEvents();
            EXPECT_EQ(top(), page) << "Escape on the card left the page";
        }
        for (const QSize &size : {QSize(720, 520), QSize(1280, 800), QSize(1600, 1000)}) {
            root->resize(size);
            QWidget *scope = openSheet();
            if (!scope)
                scope = top();
            // A list under a snack, scrolled to its end, shows its last row above the snack.
            QWidget *snack = root->snackBars()->snackWidget();
            const bool snackShown = snack && snack->isVisible();
            QList<QAbstractItemView *> listsAtEnd;
            if (snackShown) {
                for (QAbstractItemView *list : scope->findChildren<QAbstractItemView *>()) {
                    if (list->isVisible() && list->model() && list->model()->rowCount() > 0
                        && list->verticalScrollBar()->maximum() > 0) {
                        list->scrollToBottom();
                        listsAtEnd.append(list);
                    }
                }
            }
            const QImage shot = settledShot();
            const QString where = QStringLiteral("%1, %2, %3×%4")
                                      .arg(QString::fromUtf8(route.name), theme)
                                      .arg(size.width())
                                      .arg(size.height());
            if (checkContrast) {
                // A snack over the page is read with it.
                QList<QWidget *> read{scope};
                if (QWidget *snack = root->snackBars()->snackWidget(); snack && snack->isVisible())
                    read.append(snack);
                for (QWidget *part : read) {
                    expectNone(LookChecks::lowContrastTexts(part, shot),
                               QStringLiteral("texts without enough contrast"), where);
                    expectNone(LookChecks::lowContrastIcons(part, shot),
                               QStringLiteral("icons without enough contrast"), where);
                }
            }
            // A page whose words arrive late lays out once more: a fault counts when it lasts.
            expectNone(lasting([scope] { return LookChecks::clippedLabels(scope); }), QStringLiteral("texts cut off"),
                       where);
            expectNone(lasting([scope] { return LookChecks::overlappingControls(scope); }),
                       QStringLiteral("controls on each other"), where);
            if (size.width() >= 1280) {
                expectNone(LookChecks::overWideControls(scope, readableWidth),
                           QStringLiteral("stretched past a readable width"), where);
                expectNone(LookChecks::overLongLines(scope, readableWidth),
                           QStringLiteral("texts and pickers past a readable width"), where);
            }
            for (QAbstractItemView *list : std::as_const(listsAtEnd)) {
                if (!snack->isVisible())
                    continue;
                const QModelIndex last = list->model()->index(list->model()->rowCount() - 1, 0);
                const QRect row(list->viewport()->mapTo(root.get(), list->visualRect(last).topLeft()),
                                list->visualRect(last).size());
                if (row.intersects(inRoot(snack)))
                    expectNone({LookChecks::describe(list)}, QStringLiteral("the snack hides the last row of"), where);
            }
            // A sheet's closing button shows whole without a scroll.
            for (QWidget *done : scope->findChildren<QWidget *>(QStringLiteral("doneButton"))) {
                if (done->isVisible())
                    expectNone(LookChecks::partlyHidden(done), QStringLiteral("the sheet's \"完成\""), where);
            }
            // The study card shows whole above its buttons: its end is not left for a scroll to find.
            for (QWidget *card : scope->findChildren<QWidget *>(QStringLiteral("wordCardArea"))) {
                if (card->isVisible()) {
                    expectNone(lasting([card] { return LookChecks::partlyHidden(card); }),
                               QStringLiteral("the word card"), where);
                }
            }
            // The study card's definition shows whole, not one line over a scroll bar of its own.
            for (auto *definition : scope->findChildren<StudyDefinitionView *>()) {
                if (definition->isVisible()) {
                    expectNone(lasting([definition] { return definitionCut(definition); }),
                               QStringLiteral("the card's definition"), where);
                    // However large the card grows, whatever word it shows, its definition's lines stay readable.
                    if (definition->widget() && definition->widget()->width() > readableWidth) {
                        expectNone({QStringLiteral("lines %1 px wide").arg(definition->widget()->width())},
                                   QStringLiteral("the card's definition"), where);
                    }
                }
            }
            // A row of the page's own settings shows whole or not at all: a
            // scroll to what comes after it never leaves it half under the bar;
            // a page's first step shows whole without a scroll.
            for (const char *name : settingRows) {
                for (QWidget *row : scope->findChildren<QWidget *>(QString::fromUtf8(name))) {
                    if (!LookChecks::visibleRectInWindow(row).isEmpty())
                        expectNone(LookChecks::partlyHidden(row), QStringLiteral("a settings row"), where);
                }
            }
            if (size.width() >= 1280)
                expectNone(overWideRows(scope), QStringLiteral("rows past a readable column"), where);
            // A sideways row's arrows stand beside its tiles, never over a tile's name.
            for (auto *strip : scope->findChildren<QScrollArea *>(QStringLiteral("careerStrip"))) {
                for (QWidget *arrow : strip->findChildren<QWidget *>()) {
                    if (!arrow->objectName().startsWith(u"sideScroll") || !arrow->isVisible())
                        continue;
                    const QRect box = LookChecks::visibleRectInWindow(arrow);
                    for (QWidget *tile : strip->widget()->findChildren<QWidget *>()) {
                        if (tile->objectName().startsWith(u"careerTile")
                            && LookChecks::visibleRectInWindow(tile).intersects(box)) {
                            expectNone({LookChecks::describe(tile)}, QStringLiteral("an arrow lies over"), where);
                        }
                    }
                }
            }
            // Where the window is tall enough, 拍照识物's two ways in stand one above the other.
            auto *pick = scope->findChild<QWidget *>(QStringLiteral("pickImageButton"));
            auto *saved = scope->findChild<QWidget *>(QStringLiteral("openSavedButton"));
            if (pick && saved && pick->isVisible() && size.height() >= 800) {
                const QRect above = LookChecks::visibleRectInWindow(pick);
                const QRect below = LookChecks::visibleRectInWindow(saved);
                if (below.top() < above.bottom())
                    expectNone({QStringLiteral("\"已保存\" beside \"选择图片\"")}, QStringLiteral("the ways in"),
                               where);
            }
            // On a desktop window the book test's settings and its questions'
            // column stand together in the middle of the page, not in a corner.
            if (size.width() >= 1280) {
                auto *settings = scope->findChild<QWidget *>(QStringLiteral("testSettings"));
                auto *questions = scope->findChild<QWidget *>(QStringLiteral("testContent"));
                if (settings && questions && settings->isVisible() && questions->isVisible()) {
                    const QRect both = LookChecks::visibleRectInWindow(settings).united(
                        LookChecks::visibleRectInWindow(questions));
                    const int left = both.left();
                    const int right = size.width() - 1 - both.right();
                    if (std::abs(left - right) > 48) {
                        expectNone({QStringLiteral("%1 px to the left, %2 px to the right").arg(left).arg(right)},
                                   QStringLiteral("the test's settings and questions off the middle"), where);
                    }
                }
            }
            // On a desktop window every choice of the face customizer shows without a scroll.
            if (size.width() >= 1280) {
                for (QWidget *face : scope->findChildren<QWidget *>(QStringLiteral("faceStyleCard")))
                    expectNone(LookChecks::partlyHidden(face), QStringLiteral("a face choice"), where);
            }
            // A popup looks the same at any window size: opened once.
            if (size.width() == 720) {
                for (QComboBox *combo : scope->findChildren<QComboBox *>()) {
                    if (combo->isEnabled() && !LookChecks::visibleRectInWindow(combo).isEmpty())
                        expectNone(LookChecks::unreadableComboEntries(combo), QStringLiteral("popup entries"), where);
                }
            }
            if (top() == home && !openSheet()) {
                auto *burger = home->findChild<FloatingBurger *>();
                // The burger looks again now and then; it has settled when a look moves it no more.
                for (int i = 0; burger && i < 5 && burger->keepClearOfContent(); ++i) {
                }
                // Whatever of it is shown: the burger with its close button, or the folded button.
                QRect box;
                if (burger && burger->isBurgerShown())
                    box = burger->footprintAt(burger->burgerPosition());
                else if (burger && burger->foldedButton()->isVisible())
                    box = burger->foldedBox();
                if (!box.isEmpty()) {
                    box.moveTopLeft(burger->mapTo(root.get(), box.topLeft()));
                    expectNone(LookChecks::contentUnder(home->page(home->currentIndex()), box),
                               QStringLiteral("the floating burger lies over"), where);
                }
            }
            const QString folder = qEnvironmentVariable("KORVANE_LOOK_SHOTS");
            if (!folder.isEmpty()) {
                QDir().mkpath(folder);
                shot.save(QDir(folder).filePath(QStringLiteral("%1-%2-%3x%4.png")
                                                    .arg(QString::fromUtf8(route.name), theme)
                                                    .arg(size.width())
                                                    .arg(size.height())));
            }
        }
        root->resize(walkSize);
        settledShot();
    }
};

} // namespace

TEST_F(AppLookTest, EveryPageFitsInTheLightTheme)
{
    ASSERT_FALSE(root->isDarkThemeApplied());
    walkAll(QStringLiteral("light"), routesWithData());
}

TEST_F(AppLookTest, EveryPageFitsInTheDarkTheme)
{
    ProviderRegistry::instance().appProvider().toggleTheme();
    ASSERT_TRUE(root->isDarkThemeApplied());
    walkAll(QStringLiteral("dark"), routesWithData());
}

// Every text in sight on every page stands out from what is painted behind
// it: 4.5 : 1, or 3 : 1 for large text.
TEST_F(AppLookTest, EveryTextReadsInTheLightTheme)
{
    checkContrast = true;
    walkAll(QStringLiteral("light"), routesWithData());
}

TEST_F(AppLookTest, EveryTextReadsInTheDarkTheme)
{
    checkContrast = true;
    ProviderRegistry::instance().appProvider().toggleTheme();
    ASSERT_TRUE(root->isDarkThemeApplied());
    walkAll(QStringLiteral("dark"), routesWithData());
}

// The contrast measure reads only what of a text is in sight. A text whose
// line a scroll view's edge cuts just above its glyphs shows none of its ink
// and is passed over (it was measured as its background on its background,
// 1 : 1); a pale text with ink in sight is still named, cut or whole.
TEST(LookChecksTest, OnlyTheInkInSightOfAScrolledTextIsMeasured)
{
    QWidget window;
    window.setStyleSheet(QStringLiteral("QWidget { background: #ffffff; } QLabel { font-size: 14px; }"));
    window.resize(320, 200);
    auto *area = new QScrollArea(&window);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setGeometry(0, 0, 320, 100);
    auto *content = new QWidget;
    content->setFixedSize(300, 400);
    // Lower-case letters without ascenders: their ink starts well below the line's top.
    const auto label = [content](const QString &name, const QString &color, int y) {
        auto *text = new QLabel(QStringLiteral("ocean waves"), content);
        text->setObjectName(name);
        text->setStyleSheet(QStringLiteral("color: %1;").arg(color));
        text->adjustSize();
        text->move(10, y);
        text->show();
        return text;
    };
    area->setWidget(content);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const int viewport = area->viewport()->height();
    QLabel *edge = label(QStringLiteral("darkAtTheEdge"), QStringLiteral("#000000"), 0);
    edge->setStyleSheet(QStringLiteral("color: #000000; font-size: 32px;"));
    edge->adjustSize();
    edge->move(10, viewport - 6);
    QLabel *paleCut = label(QStringLiteral("paleHalfInSight"), QStringLiteral("#bbbbbb"), 0);
    paleCut->move(220, viewport - paleCut->height() / 2 - 2);
    label(QStringLiteral("paleWhole"), QStringLiteral("#bbbbbb"), 10);
    label(QStringLiteral("darkWhole"), QStringLiteral("#000000"), 40);
    QCoreApplication::processEvents();
    // The dark text's line reaches into sight, its glyphs do not.
    ASSERT_FALSE(LookChecks::visibleRectInWindow(edge).isEmpty());
    ASSERT_TRUE(
        (LookChecks::inkBox(edge).translated(edge->mapTo(&window, QPoint())) & LookChecks::visibleRectInWindow(edge))
            .height()
        < 4);

    const QStringList faults = LookChecks::lowContrastTexts(&window, window.grab().toImage());
    const QString all = faults.join(QLatin1Char('\n'));
    EXPECT_FALSE(all.contains(u"darkAtTheEdge")) << all.toStdString();
    EXPECT_FALSE(all.contains(u"darkWhole")) << all.toStdString();
    EXPECT_TRUE(all.contains(u"paleHalfInSight")) << all.toStdString();
    EXPECT_TRUE(all.contains(u"paleWhole")) << all.toStdString();
}

// A disabled control's text still reads 3 : 1, and an icon that carries
// meaning stands out 3 : 1, whether it sits on a button, in a label or is
// painted by the widget itself.
TEST(LookChecksTest, DisabledTextsAndIconsNeedThreeToOne)
{
    QWidget window;
    window.setStyleSheet(QStringLiteral("QWidget { background: #ffffff; } QLabel, QPushButton { font-size: 14px; }"));
    window.resize(420, 260);
    const auto button = [&window](const QString &name, const QString &color, int y) {
        auto *pushed = new QPushButton(QStringLiteral("开始学习"), &window);
        pushed->setObjectName(name);
        pushed->setStyleSheet(
            QStringLiteral("QPushButton, QPushButton:disabled { color: %1; border: none; background: #ffffff; }")
                .arg(color));
        pushed->setEnabled(false);
        pushed->setGeometry(10, y, 160, 32);
        return pushed;
    };
    // 2.32 : 1 and 3.5 : 1 on white.
    button(QStringLiteral("paleDisabled"), QStringLiteral("#a0a0a0"), 10);
    button(QStringLiteral("readableDisabled"), QStringLiteral("#808080"), 50);
    const auto icon = [&window](const QString &name, const QColor &color, int y) {
        auto *label = new QLabel(&window);
        label->setObjectName(name);
        QPixmap pixmap(24, 24);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.fillRect(QRect(4, 4, 16, 16), color);
        painter.end();
        label->setPixmap(pixmap);
        label->setGeometry(220, y, 24, 24);
        return label;
    };
    icon(QStringLiteral("paleIcon"), QColor(0xc0, 0xc0, 0xc0), 10);
    icon(QStringLiteral("strongIcon"), QColor(0x70, 0x70, 0x70), 50);
    auto *tool = new QToolButton(&window);
    tool->setObjectName(QStringLiteral("paleToolIcon"));
    QPixmap pale(20, 20);
    pale.fill(QColor(0xd0, 0xd0, 0xd0));
    tool->setIcon(QIcon(pale));
    tool->setIconSize(QSize(20, 20));
    tool->setStyleSheet(QStringLiteral("QToolButton { border: none; background: #ffffff; }"));
    tool->setGeometry(220, 100, 40, 40);
    auto *painted = new QWidget(&window);
    painted->setObjectName(QStringLiteral("paintedPaleIcon"));
    painted->setGeometry(300, 10, 40, 40);
    painted->setProperty(LookChecks::paintedIconRect, QRect(8, 8, 24, 24));
    painted->setStyleSheet(QStringLiteral("background: #dddddd;"));
    painted->setAttribute(Qt::WA_StyledBackground);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    const QImage shot = window.grab().toImage();

    const QString texts = LookChecks::lowContrastTexts(&window, shot).join(QLatin1Char('\n'));
    EXPECT_TRUE(texts.contains(u"paleDisabled")) << texts.toStdString();
    EXPECT_FALSE(texts.contains(u"readableDisabled")) << texts.toStdString();
    const QString icons = LookChecks::lowContrastIcons(&window, shot).join(QLatin1Char('\n'));
    EXPECT_TRUE(icons.contains(u"paleIcon")) << icons.toStdString();
    EXPECT_FALSE(icons.contains(u"strongIcon")) << icons.toStdString();
    EXPECT_TRUE(icons.contains(u"paleToolIcon")) << icons.toStdString();
    // A plain fill without anything on it is one colour: 1 : 1.
    EXPECT_TRUE(icons.contains(u"paintedPaleIcon")) << icons.toStdString();
}

namespace {

// Paints a line of white text and a white mark on `fill`, and lists their boxes.
class PaintedBand : public QWidget
{
public:
    PaintedBand(const QColor &fill, QWidget *parent)
        : QWidget(parent)
        , m_fill(fill)
    {
        setProperty(LookChecks::paintedTextRects, QVariantList{QRect(40, 6, 150, 20)});
        setProperty(LookChecks::paintedIconRects, QVariantList{QRect(8, 6, 20, 20)});
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_fill);
        painter.fillRect(QRect(12, 10, 12, 12), Qt::white);
        QFont font = this->font();
        font.setPixelSize(13);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRect(40, 6, 150, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("解锁成就，获得奖励"));
    }

private:
    QColor m_fill;
};

} // namespace

// Texts and icons a widget paints itself are measured where it says it paints
// them: white on amber fails, white on a deep orange reads.
TEST(LookChecksTest, PaintedTextsAndIconsAreMeasuredWhereTheWidgetSays)
{
    QWidget window;
    window.resize(220, 80);
    auto *pale = new PaintedBand(AccentColors::amber, &window);
    pale->setObjectName(QStringLiteral("paleBand"));
    pale->setGeometry(0, 0, 220, 32);
    auto *deep = new PaintedBand(QColor(0xFF9A3412), &window);
    deep->setObjectName(QStringLiteral("deepBand"));
    deep->setGeometry(0, 40, 220, 32);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    const QImage shot = window.grab().toImage();
    const QString texts = LookChecks::lowContrastTexts(&window, shot).join(QLatin1Char('\n'));
    EXPECT_TRUE(texts.contains(u"paleBand")) << texts.toStdString();
    EXPECT_FALSE(texts.contains(u"deepBand")) << texts.toStdString();
    const QString icons = LookChecks::lowContrastIcons(&window, shot).join(QLatin1Char('\n'));
    EXPECT_TRUE(icons.contains(u"paleBand")) << icons.toStdString();
    EXPECT_FALSE(icons.contains(u"deepBand")) << icons.toStdString();
}

// A picture character among a label's words (📍, 🔊) is drawn in its own
// colours; the words around it are measured in the label's colour, so a pale
// text is not passed on the strength of its picture.
TEST(LookChecksTest, APaleTextBesideAPictureCharacterIsNamed)
{
    QWidget window;
    window.setStyleSheet(QStringLiteral("QWidget { background: #ffffff; }"));
    window.resize(420, 120);
    const auto label = [&window](const QString &name, const QString &text, const QColor &color, int y) {
        auto *shown = new QLabel(text, &window);
        shown->setObjectName(name);
        QFont font = shown->font();
        font.setPixelSize(14);
        shown->setFont(font);
        QPalette palette = shown->palette();
        palette.setColor(QPalette::WindowText, color);
        shown->setPalette(palette);
        shown->setGeometry(10, y, 400, 30);
    };
    // 1.8 : 1 and 2.5 : 1 on white, and a dark grey.
    label(QStringLiteral("paleCyanHeading"), QStringLiteral("📍 地点三兄弟：In / On / At"), QColor(0x22, 0xd3, 0xee),
          10);
    label(QStringLiteral("paleGreyTip"), QStringLiteral("点击字母查看详情，点击 🔊 听发音"), QColor(0x9c, 0xa3, 0xaf),
          45);
    label(QStringLiteral("darkTip"), QStringLiteral("点击 🔊 听发音"), QColor(0x37, 0x41, 0x51), 80);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();

    const QString texts = LookChecks::lowContrastTexts(&window, window.grab().toImage()).join(QLatin1Char('\n'));
    EXPECT_TRUE(texts.contains(u"paleCyanHeading")) << texts.toStdString();
    EXPECT_TRUE(texts.contains(u"paleGreyTip")) << texts.toStdString();
    EXPECT_FALSE(texts.contains(u"darkTip")) << texts.toStdString();
}
