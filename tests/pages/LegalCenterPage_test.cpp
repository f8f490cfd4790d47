/*
 * Tests for the legal center page and its document pages, checked through widgets looked up by
 * object name. start() puts a new LegalCenterPage into a NavigatorWindow host, and the tests then
 * click tiles or the copy button and wait for navigation or snack changes. The page is built from
 * Preferences, so each test sets supportEmail or apiHost before calling start() or building a
 * LegalDocPage. LegalDocPage is also built directly from a kLegalDocs entry, with no host.
 */
#include "pages/LegalCenterPage.h"

#include "NavigatorWindow.h"
#include "PageFakes.h"
#include "core/Preferences.h"
#include "pages/LegalDocPage.h"
#include "providers/legal/LegalDocs.h"
#include "widgets/AppBar.h"
#include "widgets/NavRow.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class LegalCenterPageTest : public PageTest
{
protected:
    void TearDown() override
    {
        // The window is destroyed before the base fixture's own cleanup runs; page is not used
        // after this.
        host.reset();
        PageTest::TearDown();
    }

    void start()
    {
        page = new LegalCenterPage;
        host = std::make_unique<NavigatorWindow>(page);
        // ASSERT_TRUE in a void helper only returns from start(), so a test that calls it keeps
        // running after a failure here.
        ASSERT_TRUE(host->active);
    }
    // findChildren returns the tiles in the order the test compares against kLegalDocs, index by
    // index.
    QList<NavRow *> tiles() const { return page->findChildren<NavRow *>(QStringLiteral("legalDocTile")); }
    QString label(QWidget *in, const char *name) const
    {
        // A missing label gives an empty string, so the comparison fails instead of dereferencing
        // null.
        const auto *found = in->findChild<QLabel *>(QString::fromUtf8(name));
        return found ? found->text() : QString();
    }

    std::unique_ptr<NavigatorWindow> host;
    LegalCenterPage *page = nullptr;
};

} // namespace

TEST_F(LegalCenterPageTest, ListsTheDocumentsInOrderEachOpeningItsPage)
{
    start();
    EXPECT_EQ(page->findChild<AppBar *>()->title(), QStringLiteral("法律与安全"));
    const QList<NavRow *> shown = tiles();
    ASSERT_EQ(shown.size(), kLegalDocs.size());
    for (int i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i]->title(), kLegalDocs[i].title);
        EXPECT_EQ(shown[i]->subtitle(), kLegalDocs[i].subtitle);
        // Each tile is clicked in turn, so every entry in kLegalDocs must open a LegalDocPage for
        // its own id.
        QTest::mouseClick(shown[i], Qt::LeftButton);
        // Navigation is waited for, not assumed to happen within the click.
        ASSERT_TRUE(waitUntil([this] { return host->top() != page; }));
        auto *doc = qobject_cast<LegalDocPage *>(host->top());
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->docId(), kLegalDocs[i].id);
        EXPECT_EQ(doc->findChild<AppBar *>()->title(), kLegalDocs[i].title);
        // Going back makes the center page the top again, so the next tile is clicked on it.
        host->navigator->back();
        ASSERT_TRUE(waitUntil([this] { return host->top() == page; }));
    }
}

TEST_F(LegalCenterPageTest, DocumentPageShowsSubtitleDateAndSelectableBody)
{
    // The body text embeds this address after the mailbox prefix, so it must be set before the
    // page is built.
    Preferences::instance().set(PrefKeys::supportEmail, QStringLiteral("help@example.test"));
    LegalDocPage doc(kLegalDocs[0]);
    EXPECT_EQ(label(&doc, "legalDocSubtitle"), QStringLiteral("使用本软件前请阅读"));
    EXPECT_EQ(label(&doc, "legalDocUpdated"), QStringLiteral("最后更新：2026 年 9 月"));
    const auto *body = doc.findChild<QLabel *>(QStringLiteral("legalDocBody"));
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->text().contains(QStringLiteral("<b>一、协议的成立与接受</b>\n本协议是你与岚序科技")));
    EXPECT_TRUE(body->text().contains(QStringLiteral("<b>九、联系方式</b>")));
    EXPECT_TRUE(body->text().contains(QStringLiteral("邮箱：help@example.test")));
    // The body must be selectable with the mouse, not just displayed.
    EXPECT_TRUE(body->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
}

TEST_F(LegalCenterPageTest, ContactCardShowsTheMailboxAndTheConfiguredHost)
{
    Preferences::instance().set(PrefKeys::supportEmail, QStringLiteral("help@example.test"));
    Preferences::instance().set(PrefKeys::apiHost, QStringLiteral("api.example.test"));
    start();
    EXPECT_EQ(label(page, "supportEmailLabel"), QStringLiteral("help@example.test"));
    // The two parts of the footer are joined by a middle dot with an ideographic space (U+3000) on
    // each side.
    EXPECT_EQ(label(page, "contactFooter"), QStringLiteral("主体：岚序科技\u3000·\u3000服务端：api.example.test"));
    EXPECT_EQ(page->findChild<QToolButton *>(QStringLiteral("copyEmailButton"))->toolTip(), QStringLiteral("复制邮箱"));
}

TEST_F(LegalCenterPageTest, CopyingSetsTheClipboardAndShowsTheSnack)
{
    Preferences::instance().set(PrefKeys::supportEmail, QStringLiteral("help@example.test"));
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    start();
    QTest::mouseClick(page->findChild<QToolButton *>(QStringLiteral("copyEmailButton")), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("help@example.test"));
    EXPECT_TRUE(waitUntil([this] { return host->snackText() == QStringLiteral("邮箱已复制到剪贴板"); }));
    // The copy confirmation is expected to stay up for 4000 ms.
    EXPECT_EQ(host->snacks->currentDurationMs(), 4000);
}

TEST_F(LegalCenterPageTest, CopyingFromAClosingPageStillSetsTheClipboard)
{
    Preferences::instance().set(PrefKeys::supportEmail, QStringLiteral("help@example.test"));
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // A separate root page sits below, so back() has a page to return to once LegalCenterPage is
    // pushed.
    auto *root = new QWidget;
    host = std::make_unique<NavigatorWindow>(root);
    page = new LegalCenterPage;
    host->navigator->push(page);
    ASSERT_TRUE(waitUntil([this] { return host->top() == page; }));
    auto *copy = page->findChild<QToolButton *>(QStringLiteral("copyEmailButton"));
    // The click is followed at once by back(); the copy must already be done when the page leaves
    // the top.
    QTest::mouseClick(copy, Qt::LeftButton);
    host->navigator->back();
    ASSERT_TRUE(waitUntil([this] { return host->top() != page; }));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("help@example.test"));
}

// The shipped placeholders reach no one: no mailbox card, no server line,
// and the documents point to the feedback box instead.
TEST_F(LegalCenterPageTest, PlaceholderMailboxAndHostAreNotShown)
{
    // Neither preference is set here, so the page is built from their default values.
    start();
    EXPECT_EQ(page->findChild<QWidget *>(QStringLiteral("contactCard")), nullptr);
    EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("supportEmailLabel")), nullptr);
    // Every label on the page is checked, not only the contact card.
    for (QLabel *shown : page->findChildren<QLabel *>()) {
        EXPECT_FALSE(shown->text().contains(QStringLiteral(".invalid"))) << shown->text().toStdString();
    }
    LegalDocPage doc(kLegalDocs[0]);
    const QString body = doc.findChild<QLabel *>(QStringLiteral("legalDocBody"))->text();
    EXPECT_FALSE(body.contains(QStringLiteral(".invalid"))) << body.toStdString();
    EXPECT_FALSE(body.contains(QStringLiteral("邮箱：")));
    // The document body uses the shared no-mailbox sentence in place of an address.
    EXPECT_TRUE(body.contains(LegalDocs::noMailboxLine));
}

TEST_F(LegalCenterPageTest, ServerLineOnlyForAHostTheLearnerSet)
{
    Preferences::instance().set(PrefKeys::supportEmail, QStringLiteral("help@example.test"));
    start();
    EXPECT_EQ(label(page, "supportEmailLabel"), QStringLiteral("help@example.test"));
    // With only the mailbox set, the footer ends after the entity part and has no separator or
    // server part.
    EXPECT_EQ(label(page, "contactFooter"), QStringLiteral("主体：岚序科技"));
}
