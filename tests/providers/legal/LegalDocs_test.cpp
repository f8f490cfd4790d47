/*
 * Checks the two built-in legal texts and their helpers: the ordered document table and lookup by
 * id, the nine-section layout every body must keep, the contact-line substitution done by
 * bodyWithContact, the address check, reading the mailbox and server host from Preferences, and
 * readingText, which joins indented continuation lines. The headings helper takes the first line
 * of each blank-line-separated block, so the layout checks rely on sections being parted by
 * exactly one empty line.
 */
#include "providers/legal/LegalDocs.h"

#include "core/Preferences.h"
#include "support/TestEnv.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Ordinal characters for sections one to nine; heading i must begin with kOrdinals[i] followed by
// the enumeration comma.
const QStringList kOrdinals{
    QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"), QStringLiteral("四"), QStringLiteral("五"),
    QStringLiteral("六"), QStringLiteral("七"), QStringLiteral("八"), QStringLiteral("九"),
};

// Splits on blank lines and keeps each block's first line, e.g. "A\nx\n\nB\ny" gives ["A", "B"].
QStringList headings(const QString &body)
{
    QStringList found;
    for (const QString &section : body.split(QStringLiteral("\n\n")))
        found.append(section.section(QLatin1Char('\n'), 0, 0));
    return found;
}

} // namespace

TEST(LegalDocs, ListsBothDocumentsInOrder)
{
    ASSERT_EQ(kLegalDocs.size(), 2);
    EXPECT_EQ(kLegalDocs[0].id, QStringLiteral("user_agreement"));
    EXPECT_EQ(kLegalDocs[0].title, QStringLiteral("用户服务协议"));
    EXPECT_EQ(kLegalDocs[0].subtitle, QStringLiteral("使用本软件前请阅读"));
    EXPECT_EQ(kLegalDocs[1].id, QStringLiteral("privacy_policy"));
    EXPECT_EQ(kLegalDocs[1].title, QStringLiteral("隐私政策"));
    EXPECT_EQ(kLegalDocs[1].subtitle, QStringLiteral("我们收集什么、不收集什么"));
    // byId hands back a pointer into kLegalDocs, so identity with the table entry is checked, and
    // an unknown id yields nullptr.
    EXPECT_EQ(LegalDocs::byId(QStringLiteral("privacy_policy")), &kLegalDocs[1]);
    EXPECT_EQ(LegalDocs::byId(QStringLiteral("cookies")), nullptr);
}

TEST(LegalDocs, BodiesHaveNineNumberedSections)
{
    for (const LegalDoc &doc : kLegalDocs) {
        SCOPED_TRACE(doc.id.toStdString());
        // The body must end in exactly one newline, which chopped(1) then strips before the split.
        EXPECT_TRUE(doc.body.endsWith(QLatin1Char('\n')));
        EXPECT_FALSE(doc.body.endsWith(QStringLiteral("\n\n")));
        const QStringList found = headings(doc.body.chopped(1));
        ASSERT_EQ(found.size(), 9);
        for (int i = 0; i < 9; ++i)
            EXPECT_TRUE(found[i].startsWith(kOrdinals[i] + QStringLiteral("、"))) << found[i].toStdString();
        // List items are numbered "1. "; continuation lines are indented by three spaces.
        for (const QString &line : doc.body.split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1Char(' '))) {
                // Any line that starts with a blank must start with exactly three, followed by a
                // non-blank character.
                EXPECT_TRUE(line.startsWith(QStringLiteral("   ")) && line.at(3) != QLatin1Char(' '))
                    << line.toStdString();
            }
        }
    }
    // Spot checks of heading text by zero-based section index, 0 through 8.
    EXPECT_EQ(headings(kLegalDocs[0].body)[0], QStringLiteral("一、协议的成立与接受"));
    EXPECT_EQ(headings(kLegalDocs[0].body)[8], QStringLiteral("九、联系方式"));
    EXPECT_EQ(headings(kLegalDocs[1].body)[3], QStringLiteral("四、拍照识物的图片处理（请重点阅读）"));
    EXPECT_EQ(headings(kLegalDocs[1].body)[8], QStringLiteral("九、政策的更新"));
}

TEST(LegalDocs, TheAgreementEndsWithTheConfiguredMailbox)
{
    // The given address replaces supportEmailMarker, so the contact section closes the body and no
    // marker remains.
    const QString body = LegalDocs::bodyWithContact(kLegalDocs[0], QStringLiteral("help@example.test"));
    EXPECT_TRUE(body.endsWith(QStringLiteral("九、联系方式\n邮箱：help@example.test\n")));
    EXPECT_FALSE(body.contains(LegalDocs::supportEmailMarker));
    // With a mailbox given, the privacy policy comes back equal to its stored body; only the
    // no-mailbox case further down rewrites it.
    EXPECT_EQ(LegalDocs::bodyWithContact(kLegalDocs[1], QStringLiteral("x@y.test")), kLegalDocs[1].body);
    // Two fixed name strings must survive the substitution.
    EXPECT_TRUE(body.contains(QStringLiteral("岚序单词")));
    EXPECT_TRUE(body.contains(QStringLiteral("岚序科技")));
}

TEST(LegalDocs, DeliverableAddresses)
{
    struct Case
    {
        const char *address;
        bool deliverable;
    };
    // Accepted: a local part, one '@' and a dotted domain, in any letter case. Rejected: the
    // reserved .invalid and .localhost suffixes, the empty string, a missing or doubled '@', an
    // empty local part, a blank, an undotted domain and a trailing dot.
    const Case cases[] = {
        {"help@lanxu.example.test", true},
        {"support@korvane.invalid", false},
        {"me@host.localhost", false},
        {"", false},
        {"no-at-sign.cn", false},
        {"@host.cn", false},
        {"a@b", false},
        {"a b@host.cn", false},
        {"a@@host.cn", false},
        {"a@host.", false},
        {"Service@Mail.Example.ORG", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LegalDocs::isDeliverableAddress(QString::fromUtf8(c.address)), c.deliverable) << c.address;
}

TEST(LegalDocs, ContactAndServerComeOnlyFromRealSettings)
{
    // Under TestEnv neither setting is present, so both lookups start at nullopt.
    TestEnv env;
    EXPECT_EQ(LegalDocs::contactEmail(), std::nullopt);
    EXPECT_EQ(LegalDocs::userServerHost(), std::nullopt);
    Preferences::instance().set(PrefKeys::supportEmail, QStringLiteral(" help@lanxu.example.test "));
    Preferences::instance().set(PrefKeys::apiHost, QStringLiteral("api.example.test"));
    // Blanks around the stored mailbox are trimmed.
    EXPECT_EQ(LegalDocs::contactEmail(), QStringLiteral("help@lanxu.example.test"));
    EXPECT_EQ(LegalDocs::userServerHost(), QStringLiteral("api.example.test"));
    // Set, but to something that is no host name, or to the placeholder itself.
    Preferences::instance().set(PrefKeys::apiHost, QStringLiteral("https://x/y"));
    // A value with a scheme and a path is not taken as a host name.
    EXPECT_EQ(LegalDocs::userServerHost(), std::nullopt);
    // The key's own default value counts as unset.
    Preferences::instance().set(PrefKeys::apiHost, PrefKeys::apiHost.defaultValue);
    EXPECT_EQ(LegalDocs::userServerHost(), std::nullopt);
}

TEST(LegalDocs, BodyWithoutMailboxPointsToTheFeedbackBox)
{
    // Without a mailbox, the marker gives way to noMailboxLine directly under the contact heading.
    const QString body = LegalDocs::bodyWithContact(kLegalDocs[0], std::nullopt);
    EXPECT_FALSE(body.contains(LegalDocs::supportEmailMarker));
    EXPECT_TRUE(body.contains(QStringLiteral("九、联系方式\n") + LegalDocs::noMailboxLine + u'\n'));
}

// The page wraps whole sentences: a line that continues the one before it
// (indented three blanks) joins it; headings, list items and paragraphs keep
// their own lines; no shown line starts with the indent.
TEST(LegalDocs, TheReadingTextJoinsContinuationLines)
{
    // Run on the no-mailbox policy: a sentence ends its line, a heading and a list item start
    // their own lines, no line keeps the indent, and the final newline stays.
    const QString privacy = LegalDocs::readingText(LegalDocs::bodyWithContact(kLegalDocs[1], std::nullopt));
    EXPECT_TRUE(privacy.contains(QStringLiteral("监护人的陪同下阅读本政策并使用本软件。\n"))) << privacy.toStdString();
    EXPECT_TRUE(privacy.contains(QStringLiteral("\n八、未成年人保护\n")));
    EXPECT_TRUE(privacy.contains(QStringLiteral("\n2. 学习数据：")));
    for (const QString &line : privacy.split(u'\n'))
        EXPECT_FALSE(line.startsWith(u' ')) << line.toStdString();
    EXPECT_TRUE(privacy.endsWith(u'\n'));

    struct Case
    {
        const char *body;
        const char *read;
    };
    // A Chinese continuation joins with no blank, the Latin one with a single blank. An indented
    // line after a blank line has nothing to continue, so it is kept as it stands.
    const Case cases[] = {
        {"一、总则\n第一句的前半\n   和后半。\n", "一、总则\n第一句的前半和后半。\n"},
        {"1. uses HTTPS\n   transport\n2. 第二条\n", "1. uses HTTPS transport\n2. 第二条\n"},
        {"段落一。\n\n   孤立的缩进行\n", "段落一。\n\n   孤立的缩进行\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LegalDocs::readingText(QString::fromUtf8(c.body)), QString::fromUtf8(c.read)) << c.body;
}

// Without a configured mailbox the policy names none: the feedback box instead.
TEST(LegalDocs, WithoutAMailboxThePolicyNamesTheFeedbackBox)
{
    // Without a mailbox, the official-mailbox wording is gone and the data-deletion sentence names
    // the feedback box; with one, that sentence names the mailbox.
    const QString without = LegalDocs::bodyWithContact(kLegalDocs[1], std::nullopt);
    EXPECT_FALSE(without.contains(QStringLiteral("官方邮箱")));
    EXPECT_TRUE(without.contains(QStringLiteral("也可以通过“意见箱”申请注销账号或删除数据。")));
    const QString with = LegalDocs::bodyWithContact(kLegalDocs[1], QStringLiteral("help@example.com"));
    EXPECT_TRUE(with.contains(QStringLiteral("也可以通过官方邮箱申请注销账号或删除数据。")));
}
