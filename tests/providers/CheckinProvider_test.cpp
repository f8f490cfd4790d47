/*
 * Tests the daily check-in holder against a fixed fake clock, a test database and a fake backend
 * whose default answer to the check-in post is a JSON object with "ok" set to true. Each test
 * seeds check-in rows counted back from the clock's today, may store a token, then runs init and
 * waits until no upload is pending. It then compares the provider's values, the stored rows and
 * the requests the backend saw. Parameterised suites cover the streak across gaps between
 * check-ins and each way the post can fail; single tests cover the values before init, the shape
 * of the request, a missing token, the default timeouts and a broken table.
 */
#include "core/SecretStore.h"
#include "data/DailyRecords.h"
#include "providers/CheckinProvider.h"
#include "services/ApiConfig.h"
#include "support/FakeBackend.h"
#include "support/FakeClock.h"
#include "support/TestDatabase.h"

#include <QJsonObject>
#include <QSignalSpy>

#include <functional>
#include <ostream>

using namespace std::chrono_literals;

namespace {

const QString checkinPath = QStringLiteral("/api/sync/checkin");

class CheckinProviderTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Each test gets a fresh secret store so a token stored by one test is not seen by the
        // next; TearDown replaces it again for the same reason.
        SecretStore::setInstance(std::make_unique<SecretStore>());
        // Sends the provider's requests to the fake backend; TearDown clears the override with an
        // empty URL.
        ApiConfig::setBaseUrlOverride(backend.baseUrl());
        // The success reply every test starts with; the server cases replace it with an error
        // reply or no reply at all.
        backend.on("POST", checkinPath, FakeReply::json(QJsonObject{{QStringLiteral("ok"), true}}));
    }
    void TearDown() override
    {
        ApiConfig::setBaseUrlOverride({});
        SecretStore::setInstance(std::make_unique<SecretStore>());
    }

    // PostCarriesTheTokenAndNoBody expects this exact value after "Bearer " in the Authorization
    // header.
    void signIn() { SecretStore::instance().setValue(SecretKeys::authToken, QStringLiteral("s3cret-token")); }
    void addCheckin(int daysAgo, int streak)
    {
        // Stores the row under the day key of today minus daysAgo, so addCheckin(1, 4) is
        // yesterday with streak 4.
        execute(QStringLiteral("INSERT INTO checkin (date, streak) VALUES (?, ?)"),
                {DailyRecords::dayKey(clock.today().addDays(-daysAgo)), streak});
    }
    // Today's stored streak; -1 without a row for today.
    int todaysStreak()
    {
        const Rows rows = query(QStringLiteral("SELECT streak FROM checkin WHERE date = ?"),
                                {DailyRecords::dayKey(clock.today())});
        return rows.isEmpty() ? -1 : rows.first().value(QStringLiteral("streak")).toInt();
    }
    int rowCount() { return scalar(QStringLiteral("SELECT COUNT(*) FROM checkin")).toInt(); }
    // Runs init and waits for it and for any post it started.
    void runInit()
    {
        await(provider.init());
        // Allows up to 8000 ms for a post started by init to finish or fail; a count of zero also
        // covers the case where no post was started.
        EXPECT_TRUE(waitUntil([&] { return provider.pendingUploads() == 0; }, 8000));
    }

    // Declared before the provider so the fake clock already exists while the provider is being
    // constructed.
    FakeClock clock{QDateTime(QDate(2024, 5, 10), QTime(9, 30))};
    FakeBackend backend;
    CheckinProvider provider;
    // Built together with the fixture, so it counts every changed signal from the provider's
    // construction on.
    QSignalSpy changed{&provider, &CheckinProvider::changed};
};

struct DayCase
{
    const char *name;
    // Days back of an earlier check-in and its streak; none: never checked in.
    std::optional<std::pair<int, int>> earlier;
    // Expected days since the last check-in; -1 when there is no earlier row.
    int daysSinceLast;
    int streak;
    // Expected number of rows in the table after init, today's included.
    int rows;
    // Whether init is expected to send exactly one post.
    bool posts;
};

void PrintTo(const DayCase &c, std::ostream *os)
{
    *os << c.name;
}

class CheckinDayTest : public CheckinProviderTest, public ::testing::WithParamInterface<DayCase>
{
};

// SecondStartTheSameDay finds today's row, keeps streak 4, adds no row and posts nothing.
// DayAfterACheckin turns yesterday's 4 into 5, with two rows. AfterMissingOneDay and
// AfterAWeekAway find a gap of more than one day, so the streak falls back to 1.
const DayCase dayCases[] = {
    {"FirstStartEver", std::nullopt, -1, 1, 1, true},     {"SecondStartTheSameDay", std::pair{0, 4}, 0, 4, 1, false},
    {"DayAfterACheckin", std::pair{1, 4}, 1, 5, 2, true}, {"AfterMissingOneDay", std::pair{2, 4}, 2, 1, 2, true},
    {"AfterAWeekAway", std::pair{7, 30}, 7, 1, 2, true},
};

} // namespace

TEST_P(CheckinDayTest, StartChecksInForTheDay)
{
    const DayCase &c = GetParam();
    if (c.earlier)
        addCheckin(c.earlier->first, c.earlier->second);
    // Every case is signed in, so whether a post goes out depends only on whether init stores a
    // new row.
    signIn();

    runInit();
    EXPECT_TRUE(provider.initialized());
    EXPECT_TRUE(provider.checkedInToday());
    EXPECT_EQ(provider.daysSinceLastCheckin(), c.daysSinceLast);
    EXPECT_EQ(provider.streak(), c.streak);
    EXPECT_EQ(todaysStreak(), c.streak);
    EXPECT_EQ(rowCount(), c.rows);
    // Exactly one notification, even in the same-day case where nothing new is stored.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(backend.requestsTo(checkinPath).size(), c.posts ? 1 : 0);
}

// Test names end in the case name, for example
// Days/CheckinDayTest.StartChecksInForTheDay/FirstStartEver.
INSTANTIATE_TEST_SUITE_P(Days, CheckinDayTest, ::testing::ValuesIn(dayCases),
                         [](const ::testing::TestParamInfo<DayCase> &info) { return std::string(info.param.name); });

TEST_F(CheckinProviderTest, CreationValuesHoldUntilInitHasRun)
{
    EXPECT_FALSE(provider.initialized());
    EXPECT_FALSE(provider.checkedInToday());
    EXPECT_EQ(provider.streak(), 0);
    // -1 before init, the same value the day cases expect when no earlier check-in exists.
    EXPECT_EQ(provider.daysSinceLastCheckin(), -1);
}

TEST_F(CheckinProviderTest, PostCarriesTheTokenAndNoBody)
{
    signIn();
    runInit();
    ASSERT_EQ(backend.requestCount(), 1);
    const FakeRequest request = backend.lastRequest();
    EXPECT_EQ(request.method, QByteArrayLiteral("POST"));
    EXPECT_EQ(request.path, checkinPath);
    EXPECT_EQ(request.header("Authorization"), QByteArrayLiteral("Bearer s3cret-token"));
    // The post carries only the token: no body and no Content-Type header.
    EXPECT_TRUE(request.body.isEmpty());
    EXPECT_TRUE(request.header("Content-Type").isEmpty());
}

TEST_F(CheckinProviderTest, WithoutATokenTheCheckinStaysLocal)
{
    // No signIn here, so no token is stored: the row is still written with streak 1, but no
    // request is sent.
    runInit();
    EXPECT_EQ(todaysStreak(), 1);
    EXPECT_EQ(backend.requestCount(), 0);
}

TEST_F(CheckinProviderTest, TimeOutsAreFiveSecondsToConnectAndTenToReceive)
{
    EXPECT_EQ(CheckinProvider::defaultConnectTimeout, 5000ms);
    EXPECT_EQ(CheckinProvider::defaultReceiveTimeout, 10000ms);
}

namespace {

struct ServerCase
{
    const char *name;
    // The base address of the server under test; a silent server it makes
    // lives in `silent` for the test's length.
    std::function<QUrl(FakeBackend &, std::unique_ptr<SilentServer> &)> baseUrl;
};

void PrintTo(const ServerCase &c, std::ostream *os)
{
    *os << c.name;
}

class CheckinServerTest : public CheckinProviderTest, public ::testing::WithParamInterface<ServerCase>
{
};

// The four failures: nothing listening at the address, an HTTP 500 reply, a request that is never
// answered, and a server that accepts the connection but never sends anything.
const ServerCase serverCases[] = {
    {"RefusedConnection",
     [](FakeBackend &, std::unique_ptr<SilentServer> &) {
         return QUrl(FakeBackend::refusedUrl().toString() + QStringLiteral("/api"));
     }},
    {"ServerError",
     [](FakeBackend &backend, std::unique_ptr<SilentServer> &) {
         backend.on("POST", checkinPath,
                    FakeReply::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("down")}}, 500));
         return backend.baseUrl();
     }},
    {"ServerThatNeverAnswers",
     [](FakeBackend &backend, std::unique_ptr<SilentServer> &) {
         backend.on("POST", checkinPath, FakeReply::never());
         return backend.baseUrl();
     }},
    {"ServerThatNeverSpeaks",
     [](FakeBackend &, std::unique_ptr<SilentServer> &silent) {
         // Kept in the test's silent pointer rather than inside the lambda, so the server is still
         // listening while init runs.
         silent = std::make_unique<SilentServer>();
         return QUrl(silent->url(QStringLiteral("http")).toString() + QStringLiteral("/api"));
     }},
};

} // namespace

// The post fails quietly: the check-in row stays and nothing is reported.
TEST_P(CheckinServerTest, FailedPostLeavesTheCheckin)
{
    std::unique_ptr<SilentServer> silent;
    // Replaces the base URL that SetUp set, before any request is made.
    ApiConfig::setBaseUrlOverride(GetParam().baseUrl(backend, silent));
    // Short timeouts, so the two cases that never get an answer give up well within the 8000 ms
    // that runInit waits.
    provider.setUploadTimeouts(300ms, 200ms);
    signIn();

    runInit();
    EXPECT_EQ(provider.pendingUploads(), 0);
    EXPECT_EQ(todaysStreak(), 1);
    EXPECT_TRUE(provider.checkedInToday());
    EXPECT_EQ(provider.streak(), 1);
    // Only the local check-in notifies; a failed post adds no further change.
    EXPECT_EQ(changed.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Servers, CheckinServerTest, ::testing::ValuesIn(serverCases),
                         [](const ::testing::TestParamInfo<ServerCase> &info) { return std::string(info.param.name); });

TEST_F(CheckinProviderTest, FailingDatabaseStopsInitWithoutANotification)
{
    // A row is written before the table is dropped, so init's read of the table fails.
    addCheckin(3, 2);
    execute(QStringLiteral("DROP TABLE checkin"));
    auto started = provider.init();
    EXPECT_TRUE(waitUntil([&] { return started.isFinished(); }));
    // waitForFinished rethrows the exception stored in init's future.
    EXPECT_THROW(started.waitForFinished(), std::exception);
    // The provider still reports itself initialised after the failure, while the check-in values
    // stay at their starting values and no change is signalled.
    EXPECT_TRUE(waitUntil([&] { return provider.initialized(); }));
    EXPECT_FALSE(provider.checkedInToday());
    EXPECT_EQ(provider.streak(), 0);
    EXPECT_EQ(changed.count(), 0);
}
