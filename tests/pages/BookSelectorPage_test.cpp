/*
 * Drives the book selector page against a test database that holds two imported books sharing the
 * word "apple", and a shipped GRE file written under a private assets root but never imported.
 * Each test calls start() first, because every helper looks up children of the page it pushes.
 * openSelector waits until the body leaves the busy page, so each test begins once the counts are
 * read. The tests cover the group headers and card counts, picking and the start button, importing
 * a shipped book before it is selected, three import faults, the long-sentence card, a failed
 * count read with retry, and the column layout.
 */
#include "pages/BookSelectorPage.h"

#include "core/AppPaths.h"
#include "data/AppDatabase.h"
#include "data/ShippedBooks.h"
#include "models/Schema.h"
#include "pages/LongSentencePage.h"
#include "pages/PageFakes.h"
#include "pages/bookselector/BookCard.h"
#include "providers/ProviderRegistry.h"
#include "providers/WordProvider.h"
#include "widgets/AppBar.h"
#include "widgets/Navigator.h"
#include "widgets/SnackBar.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// cet4 is put in the store by SetUp; gre only exists as a shipped file, so picking it starts an
// import.
const QString cet4 = QStringLiteral("CET4_3");
const QString gre = QStringLiteral("GRE_2");

// Indices into the page's stacked body; tests compare currentIndex() with them, so they must
// follow the order in which the page adds its busy, error and shelf pages.
enum BodyPage { BusyPage = 0, ErrorPage = 1, ShelfPage = 2 };

// One line of a shipped book file: a JSON object for one word, ended by a newline so lines can be
// joined; the two lines joined for gre become the two rows that rowsOf(gre) later counts.
QByteArray bookLine(const QString &word)
{
    return QStringLiteral(
               R"({"headWord":"%1","content":{"word":{"content":{"usphone":"x","trans":[{"pos":"n","tranCn":"义"}]}}}})")
               .arg(word)
               .toUtf8()
        + '\n';
}

class BookSelectorPageTest : public PageTest
{
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        // The provider registry is installed afresh before any page exists; currentBook() reads
        // it, and the first picking test expects it to hold no book yet.
        ProviderRegistry::install({});
        // The assets root lies under the test's own root, so writeShipped and removeShipped only
        // touch files made for this test.
        m_assets = QDir(env.root()).filePath(QStringLiteral("assets"));
        env.setAssetsRoot(m_assets);
        // Two imported books sharing "apple"; GRE is shipped but not imported.
        addBook(cet4);
        addBook(QStringLiteral("CET6_3"));
        // The rows give the expected counts: CET4 has 2 words, CET6_3 has 1, "all" has 3, the
        // wordbook has 1 (apple of CET4) and the mastered list has 1 (pear).
        insertWord(QStringLiteral("apple"), QStringLiteral("n. 苹果"), cet4, {{QStringLiteral("is_in_wordbook"), 1}});
        insertWord(QStringLiteral("pear"), QStringLiteral("n. 梨"), cet4,
                   {{QStringLiteral("is_remembered"), 1}, {QStringLiteral("is_mastered"), 1}});
        insertWord(QStringLiteral("apple"), QStringLiteral("n. 苹果"), QStringLiteral("CET6_3"),
                   {{QStringLiteral("is_remembered"), 1}});
        writeShipped(gre, bookLine(QStringLiteral("abate")) + bookLine(QStringLiteral("aberrant")));
    }
    void TearDown() override
    {
        // The window, and with it the navigator and its pages, is destroyed before the base
        // fixture tears down its environment.
        window.reset();
        PageTest::TearDown();
    }

    // The id doubles as the stored name.
    void addBook(const QString &id) { execute(QStringLiteral("INSERT INTO book (id, name) VALUES (?, ?)"), {id, id}); }
    void writeShipped(const QString &id, const QByteArray &text)
    {
        // Only the catalogue entry with this id is written, at its shippedPath under the assets
        // root, with any folders created first; an id missing from the catalogue writes nothing.
        for (const BookInfo &book : ShippedBooks::catalogue()) {
            if (book.id != id)
                continue;
            const QString path = QDir(m_assets).filePath(book.shippedPath);
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(text);
        }
    }
    // Deletes the shipped file of the catalogue entry with this id; the BookFileMissing fault uses
    // it.
    void removeShipped(const QString &id)
    {
        for (const BookInfo &book : ShippedBooks::catalogue()) {
            if (book.id == id)
                QFile::remove(QDir(m_assets).filePath(book.shippedPath));
        }
    }

    // A root page under a navigator with a snack host; the selector pushed over it.
    void start()
    {
        // The window owns the layout, navigator and snack host; root is the navigator's first
        // page, which closing or leaving the selector returns to.
        window = std::make_unique<QWidget>();
        auto *column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        root = new QWidget;
        navigator = new Navigator(root, window.get());
        column->addWidget(navigator);
        snacks = new SnackBarHost(window.get());
        window->resize(900, 900);
        window->show();
        openSelector();
    }
    void openSelector()
    {
        page = new BookSelectorPage;
        navigator->push(page);
        // The page starts on the busy body while it reads counts; waiting here means every test
        // sees the shelf or the error page.
        ASSERT_TRUE(waitUntil([this] { return body()->currentIndex() != BusyPage; }));
    }

    // Looked up on each call, so it always follows the page currently held in `page`.
    QStackedWidget *body() const { return page->findChild<QStackedWidget *>(QStringLiteral("bookSelectorBody")); }
    BookCard *card(const QString &key) const
    {
        // Cards are named "bookCard_" plus the book key; a missing card records a failure that
        // names the key, and the null pointer is returned.
        auto *found = page->findChild<BookCard *>(QStringLiteral("bookCard_") + key);
        EXPECT_NE(found, nullptr) << key.toStdString();
        return found;
    }
    void pick(const QString &key) { QTest::mouseClick(card(key), Qt::LeftButton); }
    QString labelText(const QString &name) const { return page->findChild<QLabel *>(name)->text(); }
    QStringList labelTexts(const QString &name) const
    {
        QStringList texts;
        for (QLabel *label : page->findChildren<QLabel *>(name))
            texts << label->text();
        return texts;
    }
    QPushButton *startButton() const { return page->findChild<QPushButton *>(QStringLiteral("startButton")); }
    bool selectionBarShown() const { return page->findChild<QWidget *>(QStringLiteral("selectionBar"))->isVisible(); }
    // The selection is read from the registry, where the rest of the app reads it, rather than
    // from the page.
    std::optional<QString> currentBook() const { return ProviderRegistry::instance().wordProvider().currentBook(); }
    int rowsOf(const QString &book)
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM word WHERE book_id = ?"), {book}).toInt();
    }

    QString m_assets;
    std::unique_ptr<QWidget> window;
    QWidget *root = nullptr;
    Navigator *navigator = nullptr;
    SnackBarHost *snacks = nullptr;
    BookSelectorPage *page = nullptr;
};

TEST_F(BookSelectorPageTest, ShowsTheFourGroupsWithTheirCardsAndCounts)
{
    start();
    ASSERT_EQ(body()->currentIndex(), ShelfPage);
    EXPECT_EQ(labelTexts(QStringLiteral("groupName")),
              (QStringList{QStringLiteral("中小学"), QStringLiteral("大学英语"), QStringLiteral("出国留学"),
                           QStringLiteral("其他")}));
    EXPECT_EQ(labelTexts(QStringLiteral("groupCount")),
              (QStringList{QStringLiteral("3个词库"), QStringLiteral("3个词库"), QStringLiteral("5个词库"),
                           QStringLiteral("5个词库")}));
    // 3 + 3 + 5 + 5 groups' cards make 16.
    EXPECT_EQ(page->findChildren<BookCard *>().size(), 16);

    EXPECT_EQ(card(cet4)->book().name, QStringLiteral("CET4"));
    EXPECT_EQ(card(cet4)->book().description, QStringLiteral("四级词汇"));
    EXPECT_EQ(card(cet4)->initials(), QStringLiteral("CE"));
    EXPECT_EQ(card(cet4)->countText(), QStringLiteral("2词"));
    EXPECT_EQ(card(QStringLiteral("CET6_3"))->countText(), QStringLiteral("1词"));
    EXPECT_EQ(card(QStringLiteral("KaoYan_2"))->initials(), QStringLiteral("考"));
    EXPECT_EQ(card(QStringLiteral("wordbook"))->initials(), QStringLiteral("生词"));
    // Not in the store: dashes.
    EXPECT_EQ(card(gre)->countText(), QStringLiteral("--"));
    EXPECT_EQ(card(QStringLiteral("primary_school"))->countText(), QStringLiteral("--"));
    // "apple" of both books counts twice.
    EXPECT_EQ(card(QStringLiteral("all"))->countText(), QStringLiteral("3词"));
    EXPECT_EQ(card(QStringLiteral("wordbook"))->countText(), QStringLiteral("1词"));
    EXPECT_EQ(card(QStringLiteral("__review__"))->countText(), QStringLiteral("1词"));
    EXPECT_EQ(card(QStringLiteral("__mastered__"))->countText(), QStringLiteral("1词"));
    EXPECT_EQ(card(QStringLiteral("__long_sentence__"))->countText(), QStringLiteral("--"));
}

TEST_F(BookSelectorPageTest, PickingABookSelectsItAndTheButtonClosesThePage)
{
    start();
    // With nothing picked, the selection bar is hidden and the start button is disabled and asks
    // for a pick.
    EXPECT_FALSE(selectionBarShown());
    EXPECT_FALSE(startButton()->isEnabled());
    EXPECT_EQ(startButton()->text(), QStringLiteral("请选择词库"));
    EXPECT_FALSE(currentBook().has_value()) << "the page does not preselect";

    pick(cet4);
    EXPECT_TRUE(selectionBarShown());
    EXPECT_EQ(labelText(QStringLiteral("selectionText")), QStringLiteral("已选择: 四级词汇"));
    EXPECT_TRUE(startButton()->isEnabled());
    EXPECT_EQ(startButton()->text(), QStringLiteral("开始学习 四级词汇"));
    EXPECT_TRUE(card(cet4)->isSelected());
    EXPECT_EQ(currentBook(), cet4);

    // A pseudo-book is selected without an import.
    pick(QStringLiteral("wordbook"));
    // The body stays on the shelf, because a pseudo-book needs no import.
    EXPECT_EQ(body()->currentIndex(), ShelfPage);
    EXPECT_EQ(labelText(QStringLiteral("selectionText")), QStringLiteral("已选择: 生词本"));
    EXPECT_FALSE(card(cet4)->isSelected());
    EXPECT_TRUE(card(QStringLiteral("wordbook"))->isSelected());
    EXPECT_EQ(currentBook(), QStringLiteral("wordbook"));

    // Start pops the selector back to root, and the selection made on the page stays in the
    // registry.
    QTest::mouseClick(startButton(), Qt::LeftButton);
    EXPECT_EQ(navigator->currentPage(), root);
    EXPECT_EQ(currentBook(), QStringLiteral("wordbook"));
}

TEST_F(BookSelectorPageTest, ABookNotInTheStoreIsImportedBeforeItIsSelected)
{
    start();
    pick(gre);
    // The busy page shows at once, and the registry keeps no book until the import finishes.
    EXPECT_EQ(body()->currentIndex(), BusyPage);
    EXPECT_EQ(labelText(QStringLiteral("busyText")), QStringLiteral("正在导入词书..."));
    EXPECT_FALSE(currentBook().has_value()) << "selected only once imported";

    // selectedKey() turning to gre marks the end of the import.
    ASSERT_TRUE(waitUntil([this] { return page->selectedKey() == gre; }));
    EXPECT_EQ(body()->currentIndex(), ShelfPage);
    EXPECT_EQ(currentBook(), gre);
    EXPECT_EQ(rowsOf(gre), 2);
    EXPECT_EQ(labelText(QStringLiteral("selectionText")), QStringLiteral("已选择: GRE词汇"));
    // The counts were read when the page opened.
    EXPECT_EQ(card(gre)->countText(), QStringLiteral("--"));

    // Picking it again needs no import.
    pick(cet4);
    pick(gre);
    EXPECT_EQ(body()->currentIndex(), ShelfPage);
    EXPECT_EQ(currentBook(), gre);

    navigator->back();
    // Back pops the old page and a new selector is pushed; its fresh count read shows 2 for GRE.
    openSelector();
    EXPECT_EQ(card(gre)->countText(), QStringLiteral("2词"));
}

// One import fault: name labels the test instance and its printout, arrange sets up the fault, and
// snackStart is the UTF-8 prefix the snack text must begin with.
struct ImportFault
{
    const char *name;
    // Prepares the fault; the selector is open with CET4 selected.
    void (*arrange)(BookSelectorPageTest &test);
    const char *snackStart;
};

// Lets gtest print a fault by its name instead of its raw bytes.
void PrintTo(const ImportFault &c, std::ostream *out)
{
    *out << c.name;
}

// The arrangers live here so the fault table can reach them; the table's casts from
// BookSelectorPageTest& hold only because arrange is called with this fixture.
class BookSelectorImportFaultTest : public BookSelectorPageTest, public ::testing::WithParamInterface<ImportFault>
{
public:
    void missingFile() { removeShipped(gre); }
    void rejectBookRows()
    {
        // The trigger aborts every insert into book, so the import fails when it writes the book's
        // row.
        execute(QStringLiteral("CREATE TRIGGER no_books BEFORE INSERT ON book BEGIN SELECT RAISE(ABORT, 'disk is "
                               "read-only'); END"));
    }
    // A folder at the database file's path makes the next open fail; resetForTests drops the
    // current database so the next use reopens under the overridden paths, while the assets stay
    // where the GRE file is.
    void unopenableDatabase()
    {
        // The next open finds a folder where the database file belongs.
        const QString folder = QDir(env.root()).filePath(QStringLiteral("broken"));
        QDir().mkpath(QDir(folder).filePath(Schema::fileName));
        AppPaths::Overrides overrides;
        overrides.appSupport = folder;
        overrides.assets = m_assets;
        AppPaths::setOverrides(overrides);
        AppDatabase::resetForTests();
    }
};

TEST_P(BookSelectorImportFaultTest, AFailedImportKeepsTheSelectionAndSaysWhy)
{
    start();
    // CET4 is picked before the fault, so the test can check that a failed import leaves that
    // selection, card state and label untouched.
    pick(cet4);
    GetParam().arrange(*this);

    pick(gre);
    ASSERT_TRUE(waitUntil([this] { return snacks->isShowing(); }));
    EXPECT_TRUE(snacks->currentText().startsWith(QString::fromUtf8(GetParam().snackStart)))
        << snacks->currentText().toStdString();
    // The failure snack stays for 4000 ms.
    EXPECT_EQ(snacks->currentDurationMs(), 4000);
    EXPECT_EQ(body()->currentIndex(), ShelfPage) << "the import notice is cleared";
    EXPECT_EQ(page->selectedKey(), cet4);
    EXPECT_EQ(currentBook(), cet4);
    EXPECT_EQ(labelText(QStringLiteral("selectionText")), QStringLiteral("已选择: 四级词汇"));
    EXPECT_TRUE(card(cet4)->isSelected());
    EXPECT_FALSE(card(gre)->isSelected());
}

// A missing file names the book in its message; the two database faults share the generic prefix.
const ImportFault importFaults[] = {
    {"BookFileMissing", [](BookSelectorPageTest &t) { static_cast<BookSelectorImportFaultTest &>(t).missingFile(); },
     "「GRE词汇」导入失败"},
    {"BookRowsRejected",
     [](BookSelectorPageTest &t) { static_cast<BookSelectorImportFaultTest &>(t).rejectBookRows(); }, "导入词书失败："},
    {"DatabaseWontOpen",
     [](BookSelectorPageTest &t) { static_cast<BookSelectorImportFaultTest &>(t).unopenableDatabase(); },
     "导入词书失败："},
};

INSTANTIATE_TEST_SUITE_P(Faults, BookSelectorImportFaultTest, ::testing::ValuesIn(importFaults),
                         [](const ::testing::TestParamInfo<ImportFault> &info) {
                             // Test instances are named after the fault, for example
                             // Faults/BookSelectorImportFaultTest.BookFileMissing.
                             return std::string(info.param.name);
                         });

TEST_F(BookSelectorPageTest, LongSentencesOpenTheirPageAndKeepTheSelection)
{
    start();
    pick(cet4);
    // The long-sentence card opens its own page instead of selecting, so the CET4 selection must
    // survive the visit.
    pick(QStringLiteral("__long_sentence__"));
    auto *sentences = qobject_cast<LongSentencePage *>(navigator->currentPage());
    ASSERT_NE(sentences, nullptr);
    EXPECT_EQ(sentences->findChild<AppBar *>()->title(), QStringLiteral("长句记忆"));

    navigator->back();
    EXPECT_EQ(navigator->currentPage(), page);
    EXPECT_EQ(page->selectedKey(), cet4);
    EXPECT_EQ(currentBook(), cet4);
    EXPECT_EQ(labelText(QStringLiteral("selectionText")), QStringLiteral("已选择: 四级词汇"));
    EXPECT_EQ(startButton()->text(), QStringLiteral("开始学习 四级词汇"));
}

TEST_F(BookSelectorPageTest, AFailedCountReadShowsItsErrorAndCanBeRetried)
{
    // With the word table renamed, the count read fails, and the error text is expected to name
    // the table.
    execute(QStringLiteral("ALTER TABLE word RENAME TO word_gone"));
    start();
    ASSERT_EQ(body()->currentIndex(), ErrorPage);
    EXPECT_TRUE(labelText(QStringLiteral("errorText")).contains(QStringLiteral("word")))
        << labelText(QStringLiteral("errorText")).toStdString();

    // The table is restored before retry, so a second read succeeds and the shelf shows CET4's 2
    // words.
    execute(QStringLiteral("ALTER TABLE word_gone RENAME TO word"));
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("retryButton")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return body()->currentIndex() == ShelfPage; }));
    EXPECT_EQ(card(cet4)->countText(), QStringLiteral("2词"));
}

TEST_F(BookSelectorPageTest, TheBackArrowLeavesAfterAFailedRead)
{
    execute(QStringLiteral("ALTER TABLE word RENAME TO word_gone"));
    start();
    ASSERT_EQ(body()->currentIndex(), ErrorPage);
    QToolButton *back = page->findChild<AppBar *>()->backButton();
    // The back arrow stays usable on the error page, so a failed read never traps the learner.
    ASSERT_TRUE(back->isVisible());
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(navigator->currentPage(), root);
}

} // namespace

// Every group lays its cards in the same columns, so they line up from group
// to group: four at the smallest window, more as the width allows (up to the
// largest group's five).
TEST_F(BookSelectorPageTest, TheGroupsCardsLineUpInColumnsTheWidthAllows)
{
    start();
    // 720 must give the minimum column count, and 1600 must give more.
    for (const int width : {720, 1600}) {
        SCOPED_TRACE(width);
        window->resize(width, 900);
        QCoreApplication::processEvents();
        // Distinct left edges in page coordinates: when cards line up across groups there is one
        // per column.
        QSet<int> lefts;
        QSet<int> widths;
        for (const BookCard *book : page->findChildren<BookCard *>()) {
            // Card geometry can settle after the resize's events are processed, so each card's
            // width is awaited.
            ASSERT_TRUE(waitUntil([&] { return book->width() > 0; }));
            lefts.insert(book->mapTo(page, QPoint(0, 0)).x());
            widths.insert(book->width());
        }
        const int columns = page->columns();
        EXPECT_EQ(lefts.size(), columns);
        // The same width everywhere, give or take the pixel a grid hands out.
        const auto [narrowest, widest] = std::minmax_element(widths.begin(), widths.end());
        // A grid can hand one pixel more to some cells, so widths may differ by 1.
        EXPECT_LE(*widest - *narrowest, 1);
        EXPECT_LE(*widest, BookSelectorPage::maxCardWidth + 1);
        if (width == 720)
            EXPECT_EQ(columns, BookSelectorPage::minColumns);
        else
            EXPECT_GT(columns, BookSelectorPage::minColumns);
    }
}
