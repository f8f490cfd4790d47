// Walks every tab, every card of the feature grid and the book selector with
// every shipped book in the store, and reads what the learner sees: no
// visible text and no entry of a drop-down is a book's internal id, and no
// picker offers two sources under one name.

#include "AppWalk.h"
#include "PageFakes.h"

#include "data/BookImporter.h"
#include "pages/HomePage.h"
#include "pages/RootView.h"
#include "pages/SpecialPage.h"
#include "providers/special/FeatureCatalog.h"
#include "support/FakeStartup.h"
#include "widgets/AppBar.h"
#include "widgets/NavigationRail.h"
#include "widgets/Navigator.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>

#include <memory>

namespace {

// The shipped books without a card of their own come in with the others, so
// every picker that lists the stored books has them to show.
const QStringList kIdWalkBooks{QStringLiteral("CET4_3"), QStringLiteral("common_supplement"),
                               QStringLiteral("proper_nouns"), QStringLiteral("all_slang")};

// Every text that names a set of words inside the app.
QStringList idWalkBookKeys()
{
    QStringList keys = ShippedBooks::allBookIds();
    keys << QStringLiteral("all") << QStringLiteral("wordbook") << QStringLiteral("__review__")
         << QStringLiteral("__mastered__") << QStringLiteral("__long_sentence__") << QStringLiteral("__due_review__")
         << QStringLiteral("__new_words__") << QStringLiteral("Root");
    return keys;
}

QString idWalkPlain(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text.trimmed();
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText().trimmed();
}

// What a learner reads on `page`: the shown labels, buttons and fields, and
// every entry of its drop-downs (each is a choice the learner makes).
struct IdWalkTexts
{
    QStringList shown;
    QStringList choices;
};

IdWalkTexts idWalkRead(QWidget *page)
{
    IdWalkTexts texts;
    for (QWidget *widget : page->findChildren<QWidget *>()) {
        if (!widget->isVisible())
            continue;
        if (const auto *label = qobject_cast<QLabel *>(widget))
            texts.shown << idWalkPlain(label->text());
        else if (const auto *button = qobject_cast<QAbstractButton *>(widget))
            texts.shown << idWalkPlain(button->text());
        else if (const auto *field = qobject_cast<QLineEdit *>(widget))
            texts.shown << field->text().trimmed() << field->placeholderText().trimmed();
        if (const auto *combo = qobject_cast<QComboBox *>(widget)) {
            for (int i = 0; i < combo->count(); ++i)
                texts.choices << combo->itemText(i).trimmed();
        }
        // The chips of a book picker are choices too.
        if (widget->objectName().startsWith(QStringLiteral("bookChip:"))) {
            if (const auto *chip = qobject_cast<QAbstractButton *>(widget))
                texts.choices << idWalkPlain(chip->text());
        }
    }
    return texts;
}

class BookIdWalkTest : public PageTest
{
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        BookImporter importer(db);
        const ImportOutcome outcome = await(importer.importBookIds(kIdWalkBooks), 120000);
        ASSERT_EQ(outcome.importedIds.size(), kIdWalkBooks.size());
        fake.needsImport = false;
        root = std::make_unique<RootView>(fake.seams(), &detector, &windows);
        root->resize(1100, 720);
        root->show();
        root->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(root.get()));
        ASSERT_TRUE(waitUntil([this] { return homeShownWhole(*root); }));
        navigator = root->navigator();
        home = root->homePage();
    }
    void TearDown() override
    {
        root.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        PageTest::TearDown();
    }

    QWidget *top() const { return navigator->currentPage(); }

    void selectTab(int tab)
    {
        QTest::mouseClick(home->rail()->destination(tab), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return home->currentIndex() == tab; }));
    }

    // Reads `page` once its loads have ended, and checks what it shows.
    void expectNoIds(QWidget *page, const QString &where)
    {
        SCOPED_TRACE(where.toStdString());
        EXPECT_TRUE(waitUntil([page] { return !appwalk::isLoading(page); }, 8000));
        // The pickers of the book test and the bedtime mode fill after a load of their own.
        if (page->objectName() == QStringLiteral("testPage")) {
            EXPECT_TRUE(waitUntil([page] {
                // The learner's three lists, then every stored book.
                const auto *combo = page->findChild<QComboBox *>(QStringLiteral("bookCombo"));
                return combo && combo->count() >= 3 + kIdWalkBooks.size();
            }));
        }
        if (page->objectName() == QStringLiteral("sleepModePage")) {
            EXPECT_TRUE(waitUntil([page] {
                return idWalkRead(page).shown.contains(
                    ShippedBooks::catalogueName(QStringLiteral("all_slang")).value_or(QString()));
            }));
        }
        QCoreApplication::processEvents();
        const IdWalkTexts texts = idWalkRead(page);
        for (const QString &key : idWalkBookKeys()) {
            EXPECT_FALSE(texts.shown.contains(key)) << "shows the id " << key.toStdString();
            EXPECT_FALSE(texts.choices.contains(key)) << "offers the id " << key.toStdString();
        }
        QStringList seen;
        for (const QString &choice : texts.choices) {
            EXPECT_FALSE(seen.contains(choice)) << "two choices named " << choice.toStdString();
            seen << choice;
        }
        ++pagesRead;
    }

    void back()
    {
        QWidget *leaving = top();
        QToolButton *backButton = nullptr;
        for (AppBar *bar : leaving->findChildren<AppBar *>()) {
            if (bar->isVisible() && bar->backButton()->isVisible())
                backButton = bar->backButton();
        }
        ASSERT_NE(backButton, nullptr);
        QTest::mouseClick(backButton, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return navigator->depth() == 1; }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    FakeStartup fake;
    FakeThemeDetector detector;
    FakeWindowController windows;
    std::unique_ptr<RootView> root;
    Navigator *navigator = nullptr;
    HomePage *home = nullptr;
    int pagesRead = 0;
};

} // namespace

TEST_F(BookIdWalkTest, NoPageShowsOrOffersABookId)
{
    for (int tab = 0; tab < 4; ++tab) {
        selectTab(tab);
        expectNoIds(top(), QStringLiteral("tab %1").arg(tab));
    }

    selectTab(0);
    auto *bookButton = home->findChild<QWidget *>(QStringLiteral("bookButton"));
    ASSERT_NE(bookButton, nullptr);
    QTest::mouseClick(bookButton, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return top()->objectName() == QStringLiteral("bookSelectorPage"); }));
    expectNoIds(top(), QStringLiteral("bookSelectorPage"));
    back();

    selectTab(1);
    auto *special = home->findChild<SpecialPage *>();
    ASSERT_TRUE(waitUntil([special] { return special->isLoaded(); }));
    for (const Feature &feature : FeatureCatalog::gridOrder()) {
        QWidget *card = nullptr;
        for (QWidget *widget : special->findChildren<QWidget *>(QStringLiteral("featureCard"))) {
            if (widget->property("featureId").toString() == feature.id)
                card = widget;
        }
        ASSERT_NE(card, nullptr) << feature.id.toStdString();
        for (QWidget *w = card->parentWidget(); w; w = w->parentWidget()) {
            if (auto *area = qobject_cast<QScrollArea *>(w))
                area->ensureWidgetVisible(card);
        }
        QTest::mouseClick(card, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([this] { return navigator->depth() == 2; })) << feature.id.toStdString();
        expectNoIds(top(), feature.id);
        back();
    }
    EXPECT_EQ(pagesRead, 4 + 1 + FeatureCatalog::gridOrder().size());
}
