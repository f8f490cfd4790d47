/*
 * Builds a 2000-row snapshot of either the words table or the review items table and checks that
 * the upload body is written whole. It then calls Database::abandonLongWork and expects the same
 * call to throw SqlError with SQLITE_INTERRUPT. TearDown resumes long work so that later tests are
 * not interrupted.
 */
#include "data/Database.h"
#include "models/Schema.h"
#include "services/SyncPayload.h"
#include "support/ParamName.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace {

namespace W = Schema::Word;
namespace R = Schema::ReviewItem;

// A body of thousands of rows is written on the work pool, which the exit
// waits for: once the app closes, the writing stops instead of running on.
struct ClosingCase
{
    const char *name;
    bool words;
};

class UploadBodyAtClose : public ::testing::TestWithParam<ClosingCase>
{
protected:
    void TearDown() override { Database::resumeLongWorkForTests(); }

    SyncSnapshot snapshot() const
    {
        SyncSnapshot made;
        // Each case fills only one of the two tables.
        RowTable &table = GetParam().words ? made.words : made.reviewItems;
        table.columns = {W::id, W::word, W::bookId};
        if (!GetParam().words)
            table.columns << R::wordId;
        for (int i = 1; i <= 2000; ++i) {
            QVariantList row{qint64(i), QStringLiteral("w%1").arg(i), QStringLiteral("CET4_3")};
            if (!GetParam().words)
                row << qint64(i);
            table.rows.append(row);
        }
        return made;
    }
};

TEST_P(UploadBodyAtClose, StopsOnceTheAppCloses)
{
    const SyncSnapshot rows = snapshot();
    // This first call runs before the close and shows that the same rows serialize completely;
    // "w2000" is the last row's word.
    EXPECT_TRUE(SyncPayload::uploadBody(rows).contains("w2000"));

    Database::abandonLongWork();
    try {
        SyncPayload::uploadBody(rows);
        ADD_FAILURE() << "the body was written whole after the close";
    } catch (const SqlError &error) {
        EXPECT_EQ(error.code(), SQLITE_INTERRUPT);
    }
}

const ClosingCase kClosingCases[] = {
    {"Words", true},
    {"ReviewItems", false},
};

INSTANTIATE_TEST_SUITE_P(SyncPayload, UploadBodyAtClose, ::testing::ValuesIn(kClosingCases), ParamName{});

} // namespace
