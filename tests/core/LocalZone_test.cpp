#include "core/LocalZone.h"

#include <QDateTime>
#include <QFileInfo>
#include <QList>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <ctime>
#include <utility>

namespace {

// Puts TZ back as it was when the test ends.
class LocalZoneTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (m_hadZone)
            qputenv("TZ", m_previous);
        else
            qunsetenv("TZ");
        tzset();
    }

    // What the local zone makes of some instants around the year: the offset
    // and the calendar date (the app's day boundaries).
    static QList<std::pair<int, QDate>> localView()
    {
        QList<std::pair<int, QDate>> out;
        for (const qint64 ms : {qint64(1767268800000), qint64(1782907200000), qint64(1798675199000)}) {
            const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms);
            out.append({local.offsetFromUtc(), local.date()});
        }
        return out;
    }

private:
    bool m_hadZone = qEnvironmentVariableIsSet("TZ");
    QByteArray m_previous = qgetenv("TZ");
};

} // namespace

TEST_F(LocalZoneTest, NamesTheSystemZoneFileWhenTzIsUnset)
{
#ifndef Q_OS_LINUX
    GTEST_SKIP() << "only Linux names the zone file";
#endif
    if (!QFileInfo::exists(QStringLiteral("/etc/localtime")))
        GTEST_SKIP() << "no /etc/localtime";
    qunsetenv("TZ");
    tzset();
    const QByteArray zone = QTimeZone::systemTimeZoneId();
    const auto view = localView();

    EXPECT_TRUE(LocalZone::pinSystemZone());
    EXPECT_EQ(qgetenv("TZ"), QByteArray(":/etc/localtime"));
    // The same zone, as Qt names it and as local dates come out.
    EXPECT_EQ(QTimeZone::systemTimeZoneId(), zone);
    EXPECT_EQ(localView(), view);
}

TEST_F(LocalZoneTest, LeavesAZoneAlreadySetAlone)
{
    qputenv("TZ", "Asia/Shanghai");
    tzset();
    EXPECT_FALSE(LocalZone::pinSystemZone());
    EXPECT_EQ(qgetenv("TZ"), QByteArray("Asia/Shanghai"));
}
