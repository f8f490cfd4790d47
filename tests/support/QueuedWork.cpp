#include "support/QueuedWork.h"

#include "data/AppDatabase.h"
#include "support/TestEnv.h"

#include <QCoreApplication>

#include <memory>

void processQueuedEvents(int rounds)
{
    for (int i = 0; i < rounds; ++i) {
        // Shared: a marker that outlives a failed wait must not write to a gone frame.
        const auto through = std::make_shared<bool>(false);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [through] { *through = true; }, Qt::QueuedConnection);
        EXPECT_TRUE(waitUntil([&through] { return *through; })) << "the event loop did not come round";
    }
}

void finishDatabaseWork()
{
    const DatabasePtr database = await(AppDatabase::instance().database());
    ASSERT_TRUE(database);
    // The worker runs its jobs in order: the marker ends after every earlier one.
    for (int round = 0; round < 3; ++round) {
        await(database->scalar(QStringLiteral("SELECT 1")));
        processQueuedEvents();
    }
}
