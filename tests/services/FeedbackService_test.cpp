/*
 * Tests feedback submission: the content check, building and round-tripping FeedbackEntry, sending
 * one entry to the fake backend, and the local list of entries that were not sent. submit() keeps
 * an entry at the front of that list whenever it is not accepted, and the list is capped at fifty.
 * resendKept() sends the oldest ten entries that belong to the session's account and removes only
 * the accepted ones. It sends nothing when the server is out of reach. The fixture's backend
 * member answers the service's requests.
 */
#include "core/Preferences.h"
#include "services/ApiConfig.h"
#include "services/FeedbackService.h"
#include "support/BackendTest.h"
#include "support/FakeBackend.h"
#include "support/ParamName.h"
#include "support/TestEnv.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {
// The path the service posts feedback to on the fake backend.
const QString feedbackPath = QStringLiteral("/api/feedback");
// Sent as "Bearer tok-1" in the Authorization header.
const QString feedbackToken = QStringLiteral("tok-1");

// The account entries are written under by default; resendKept calls that pass it too make those
// entries eligible to send.
const QString feedbackAccount = QStringLiteral("id:1");

// Written signed in to `account` (signed out when empty).
FeedbackEntry entry(const QString &content, qint64 ms = 1700000000000, const QString &account = feedbackAccount)
{
    // Passes an empty name, so make() puts in its placeholder. The type and the padded contact are
    // fixed, so every request body carries the same type and the trimmed contact. The time in ms
    // becomes the entry's id, so two entries built with the same text and ms produce the same JSON
    // text.
    FeedbackEntry made = FeedbackEntry::make(QString(), QStringLiteral(" me@qq.com "), QStringLiteral("问题反馈"),
                                             content, QDateTime::fromMSecsSinceEpoch(ms));
    made.account = account;
    return made;
}

// Compact JSON, the same text the kept list holds, so list items compare as plain strings.
QString jsonText(const FeedbackEntry &entry)
{
    return QString::fromUtf8(QJsonDocument(entry.toJson()).toJson(QJsonDocument::Compact));
}

class FeedbackServiceTest : public BackendTest
{
protected:
    // Waits up to 15 seconds; passing nullopt as the token means signed out.
    bool submit(const std::optional<QString> &withToken, const FeedbackEntry &sent)
    {
        return await(FeedbackService::submit(withToken, sent), 15000);
    }
};
} // namespace

// The limit is 500 UTF-16 units, counted on the untrimmed text. Blank means nothing is left after
// trimming whitespace, and a null string is blank too.
TEST(FeedbackCheckTest, RefusesBlankAndOverlongContent)
{
    EXPECT_EQ(FeedbackService::check(QStringLiteral("   \n ")), FeedbackService::Check::blank);
    EXPECT_EQ(FeedbackService::check(QString()), FeedbackService::Check::blank);
    EXPECT_EQ(FeedbackService::check(QString(500, QLatin1Char('a'))), FeedbackService::Check::ok);
    EXPECT_EQ(FeedbackService::check(QString(501, QLatin1Char('a'))), FeedbackService::Check::tooLong);
    // 499 letters and one character outside the BMP: 501 UTF-16 units.
    const QString withPair = QString(499, QLatin1Char('a')) + QString::fromUcs4(U"😀", 1);
    ASSERT_EQ(withPair.size(), 501);
    EXPECT_EQ(FeedbackService::check(withPair), FeedbackService::Check::tooLong);
    // Spaces around count before trimming.
    EXPECT_EQ(FeedbackService::check(QStringLiteral(" ") + QString(500, QLatin1Char('a'))),
              FeedbackService::Check::tooLong);
}

// make() takes the id from the time in milliseconds and trims every text. It formats createdAt in
// local time with milliseconds and turns a blank name into a fixed placeholder. fromJsonText
// refuses JSON that is not an object.
TEST(FeedbackEntryTest, TrimsAndNamesAnAnonymousLearner)
{
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(1700000000123);
    const FeedbackEntry made = FeedbackEntry::make(QStringLiteral("  "), QStringLiteral(" a@b.c "),
                                                   QStringLiteral("建议"), QStringLiteral("  好用 "), at);
    EXPECT_EQ(made.id, QStringLiteral("1700000000123"));
    EXPECT_EQ(made.name, QStringLiteral("匿名用户"));
    EXPECT_EQ(made.email, QStringLiteral("a@b.c"));
    EXPECT_EQ(made.content, QStringLiteral("好用"));
    EXPECT_EQ(made.createdAt, at.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
    const auto back = FeedbackEntry::fromJsonText(jsonText(made));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->toJson(), made.toJson());
    EXPECT_FALSE(FeedbackEntry::fromJsonText(QStringLiteral("[1]")));
    EXPECT_EQ(FeedbackEntry::make(QStringLiteral(" 小王 "), {}, {}, {}, at).name, QStringLiteral("小王"));
    // The account it was written under is kept with it; none is left out.
    EXPECT_FALSE(made.toJson().contains(QStringLiteral("account")));
    FeedbackEntry signedIn = made;
    signedIn.account = QStringLiteral("id:7");
    const auto kept = FeedbackEntry::fromJsonText(jsonText(signedIn));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->account, QStringLiteral("id:7"));
}

// The body carries only type, content and contact, with content trimmed. A successful send leaves
// nothing kept.
TEST_F(FeedbackServiceTest, SendsTypeContentAndContactWithTheToken)
{
    backend.serveFeedback();
    EXPECT_TRUE(submit(feedbackToken, entry(QStringLiteral(" 很好 "))));

    const FakeRequest request = backend.lastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, feedbackPath);
    EXPECT_EQ(request.header("Authorization"), QByteArrayLiteral("Bearer tok-1"));
    const QJsonObject expected{{QStringLiteral("type"), QStringLiteral("问题反馈")},
                               {QStringLiteral("content"), QStringLiteral("很好")},
                               {QStringLiteral("contact"), QStringLiteral("me@qq.com")}};
    EXPECT_EQ(request.json().toObject(), expected);
    EXPECT_TRUE(FeedbackService::kept().isEmpty());
}

namespace {
// One way for submit() to fail: the reply the backend gives, whether the backend can be reached at
// all, and whether a token is passed.
struct KeptCase
{
    const char *name;
    FakeReply reply;
    bool serverUp;
    bool signedIn;
};

class FeedbackKeptTest : public FeedbackServiceTest, public ::testing::WithParamInterface<KeptCase>
{
};

// Each of these replies counts as not sent. This includes a 201 with a true success field, a false
// or text success, a body that is not an object, and a 500. Signed out, even an accepting reply is
// never asked for.
const KeptCase keptCases[] = {
    {"created201", FakeReply::json(QJsonObject{{QStringLiteral("success"), true}}, 201), true, true},
    {"successFalse", FakeReply::json(QJsonObject{{QStringLiteral("success"), false}}), true, true},
    {"successText", FakeReply::json(QJsonObject{{QStringLiteral("success"), QStringLiteral("true")}}), true, true},
    {"notAnObject", FakeReply::json(QJsonArray{true}), true, true},
    {"serverError", FakeReply::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("boom")}}, 500), true, true},
    {"serverDown", FakeReply::empty(200), false, true},
    {"signedOut", FakeBackend::feedbackAccepted(), true, false},
};
} // namespace

// An older entry is kept first, so a size of two shows the fresh entry was put in front rather
// than replacing the list. A request reaches the backend only when signed in and the server is up.
TEST_P(FeedbackKeptTest, KeepsTheEntryFirst)
{
    const KeptCase &kept = GetParam();
    backend.serveFeedback(kept.reply);
    FeedbackService::keep(entry(QStringLiteral("older"), 1));
    if (!kept.serverUp)
        ApiConfig::setBaseUrlOverride(FakeBackend::refusedUrl());
    const FeedbackEntry fresh = entry(QStringLiteral("新的"));

    EXPECT_FALSE(submit(kept.signedIn ? std::optional<QString>(feedbackToken) : std::nullopt, fresh));

    const QStringList list = FeedbackService::kept();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.constFirst(), jsonText(fresh));
    EXPECT_EQ(backend.requestCount(), kept.signedIn && kept.serverUp ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(NotSent, FeedbackKeptTest, ::testing::ValuesIn(keptCases), ParamName());

// After 50 entries the 51st pushes out the oldest. Entry 0 goes, entry 1 becomes the last item and
// the newest is first.
TEST_F(FeedbackServiceTest, KeepsAtMostFiftyDroppingTheOldest)
{
    for (int i = 0; i < 50; ++i)
        FeedbackService::keep(entry(QString::number(i), i));
    ASSERT_EQ(FeedbackService::kept().size(), 50);

    FeedbackService::keep(entry(QStringLiteral("newest"), 99));

    const QStringList list = FeedbackService::kept();
    ASSERT_EQ(list.size(), 50);
    EXPECT_EQ(list.constFirst(), jsonText(entry(QStringLiteral("newest"), 99)));
    EXPECT_EQ(list.constLast(), jsonText(entry(QStringLiteral("1"), 1)));
}

// Twelve entries, n0 to n11, are kept, so only the oldest ten, n0 to n9, go out in that order.
// Nine are accepted and removed. That leaves n11 and n10 newest first, followed by the refused n3.
TEST_F(FeedbackServiceTest, ResendSendsTenOldestFirstAndRemovesOnlyAccepted)
{
    for (int i = 0; i < 12; ++i)
        FeedbackService::keep(entry(QStringLiteral("n%1").arg(i), i));
    // The server refuses "n3"; the rest it takes.
    backend.on("POST", feedbackPath, [](const FakeRequest &request) {
        const bool refuse = request.json().toObject().value(QLatin1String("content")) == QStringLiteral("n3");
        return FakeReply::json(QJsonObject{{QStringLiteral("success"), !refuse}});
    });

    // The result is the number of entries the server accepted.
    EXPECT_EQ(await(FeedbackService::resendKept(feedbackToken, feedbackAccount), 20000), 9);

    QStringList sent;
    for (const FakeRequest &request : backend.requestsTo(feedbackPath)) {
        sent.append(request.json().toObject().value(QLatin1String("content")).toString());
        EXPECT_EQ(request.header("Authorization"), QByteArrayLiteral("Bearer tok-1"));
    }
    QStringList expectedSent;
    for (int i = 0; i < 10; ++i)
        expectedSent.append(QStringLiteral("n%1").arg(i));
    EXPECT_EQ(sent, expectedSent);
    EXPECT_EQ(FeedbackService::kept(),
              (QStringList{jsonText(entry(QStringLiteral("n11"), 11)), jsonText(entry(QStringLiteral("n10"), 10)),
                           jsonText(entry(QStringLiteral("n3"), 3))}));
}

// Two learners share the computer: each one's kept feedback goes out with
// that learner's own session only, and feedback written signed out is kept
// and never sent.
TEST_F(FeedbackServiceTest, ResendSendsOnlyTheFeedbackOfTheSessionsAccount)
{
    FeedbackService::keep(entry(QStringLiteral("of A"), 1, QStringLiteral("id:1")));
    FeedbackService::keep(entry(QStringLiteral("signed out"), 2, QString()));
    FeedbackService::keep(entry(QStringLiteral("of B"), 3, QStringLiteral("id:2")));
    backend.serveFeedback();

    // Only the entry written under id:2 matches, so a single request goes out, carrying tok-B.
    EXPECT_EQ(await(FeedbackService::resendKept(QStringLiteral("tok-B"), QStringLiteral("id:2")), 20000), 1);
    ASSERT_EQ(backend.requestsTo(feedbackPath).size(), 1);
    EXPECT_EQ(backend.requestsTo(feedbackPath).constFirst().json().toObject().value(QLatin1String("content")),
              QStringLiteral("of B"));
    EXPECT_EQ(backend.requestsTo(feedbackPath).constFirst().header("Authorization"), QByteArrayLiteral("Bearer tok-B"));

    // A session that names no account sends nothing.
    EXPECT_EQ(await(FeedbackService::resendKept(QStringLiteral("tok-X"), QString()), 20000), 0);
    // Now the id:1 entry goes. The signed-out entry has an empty account and matches neither
    // session nor the empty one above.
    EXPECT_EQ(await(FeedbackService::resendKept(QStringLiteral("tok-A"), QStringLiteral("id:1")), 20000), 1);
    const QList<FakeRequest> requests = backend.requestsTo(feedbackPath);
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests.constLast().json().toObject().value(QLatin1String("content")), QStringLiteral("of A"));
    EXPECT_EQ(requests.constLast().header("Authorization"), QByteArrayLiteral("Bearer tok-A"));
    EXPECT_EQ(FeedbackService::kept(), QStringList{jsonText(entry(QStringLiteral("signed out"), 2, QString()))});
}

// With the server unreachable, nothing is removed and the list keeps its order.
TEST_F(FeedbackServiceTest, ResendStopsWhenTheServerIsOutOfReach)
{
    FeedbackService::keep(entry(QStringLiteral("a"), 1));
    FeedbackService::keep(entry(QStringLiteral("b"), 2));
    const QStringList before = FeedbackService::kept();
    ApiConfig::setBaseUrlOverride(FakeBackend::refusedUrl());

    EXPECT_EQ(await(FeedbackService::resendKept(feedbackToken, feedbackAccount), 20000), 0);

    EXPECT_EQ(FeedbackService::kept(), before);
}

TEST_F(FeedbackServiceTest, ResendSkipsBrokenEntriesAndKeepsThem)
{
    // Writes the stored list directly so that one item is not valid JSON. The valid entry is sent
    // and removed, and the broken text stays as it was.
    Preferences::instance().set(PrefKeys::feedbacks,
                                QStringList{jsonText(entry(QStringLiteral("ok"))), QStringLiteral("{broken")});
    backend.serveFeedback();

    EXPECT_EQ(await(FeedbackService::resendKept(feedbackToken, feedbackAccount), 20000), 1);

    EXPECT_EQ(FeedbackService::kept(), QStringList{QStringLiteral("{broken")});
}
