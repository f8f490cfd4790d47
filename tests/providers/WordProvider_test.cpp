#include "providers/WordProvider.h"
#include "core/Preferences.h"
#include "support/TestDatabase.h"

#include <QSignalSpy>

using WordProviderTest = DatabaseTest;

TEST_F(WordProviderTest, InitStatsLoadsTheLearnedCountAndTestCounters)
{
    for (const auto &[word, remembered] : {std::pair{"apple", 1}, std::pair{"pear", 1}, std::pair{"plum", 0}})
        execute(QStringLiteral("INSERT INTO word (word, definition, book_id, created_at, is_remembered) VALUES (?, 'x', 'CET4_3', 0, ?)"),
                {QString::fromUtf8(word), remembered});
    Preferences::instance().set(PrefKeys::statsTotalCount, 12);
    Preferences::instance().set(PrefKeys::statsCorrectCount, 9);

    WordProvider provider;
    QSignalSpy changed(&provider, &WordProvider::changed);
    await(provider.initStats());
    EXPECT_EQ(provider.learnedCount(), 2);
    EXPECT_EQ(provider.testTotalCount(), 12);
    EXPECT_EQ(provider.testCorrectCount(), 9);
    EXPECT_EQ(changed.count(), 1);
}
