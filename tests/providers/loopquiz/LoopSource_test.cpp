/*
 * Checks that LoopSources::all returns the five loop sources in enum order, 0 to 4. Each source is
 * checked against its display label and its book key.
 */
#include "providers/loopquiz/LoopSource.h"

#include <gtest/gtest.h>

TEST(LoopSourceTest, ValuesCarryTheirLabelsAndBookKeysInOrder)
{
    const QList<LoopSource> sources = LoopSources::all();
    ASSERT_EQ(sources.size(), 5);
    const QStringList labels{QStringLiteral("生词本"), QStringLiteral("复习计划"), QStringLiteral("已记住"),
                             QStringLiteral("已熟练"), QStringLiteral("当前词库")};
    // Only the last source, the current book, has no key. Comparing std::optional values tells
    // std::nullopt apart from an empty string.
    const QList<std::optional<QString>> keys{QStringLiteral("wordbook"), QStringLiteral("__due_review__"),
                                             QStringLiteral("__review__"), QStringLiteral("__mastered__"),
                                             std::nullopt};
    for (int i = 0; i < sources.size(); ++i) {
        EXPECT_EQ(static_cast<int>(sources[i]), i);
        EXPECT_EQ(LoopSources::label(sources[i]), labels[i]);
        EXPECT_EQ(LoopSources::bookKey(sources[i]), keys[i]);
    }
}
