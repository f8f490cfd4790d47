#include "models/WordKeys.h"

#include <gtest/gtest.h>

namespace {

// Texts read from UTF-8 lie in the block as QString::fromUtf8 gives them,
// and texts too long for a key's lengths keep them in the block: either way
// each key reads back its own texts, whatever came before it.
TEST(WordKeysTest, EveryKeyReadsBackItsTexts)
{
    const QString longWord(70000, u'a');
    const QString longDefinition(65536, u'义');
    struct Case
    {
        QByteArray word;
        QByteArray definition;
    };
    const QList<Case> cases = {
        {"apple", "n. 苹果"},
        {"", ""},
        {"café", "咖啡馆 🍵"},
        {"\xEF\xBB\xBF"
         "bom",
         "x"},
        {"bad\xFF"
         "byte",
         "\xC3"},
        {longWord.toUtf8(), "short"},
        {"short", longDefinition.toUtf8()},
        {"after", "the long ones"},
    };
    WordKeys keys;
    for (qsizetype i = 0; i < cases.size(); ++i)
        keys.keys.append(WordKeys::appendUtf8(keys.text, i + 1, cases.at(i).word, cases.at(i).definition));
    ASSERT_EQ(keys.keys.size(), cases.size());
    for (qsizetype i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(keys.keys.at(i).id, i + 1);
        EXPECT_EQ(keys.wordOf(keys.keys.at(i)), QString::fromUtf8(cases.at(i).word));
        EXPECT_EQ(keys.definitionOf(keys.keys.at(i)), QString::fromUtf8(cases.at(i).definition));
    }
    // The same texts appended as strings give the same block.
    WordKeys fromStrings;
    for (qsizetype i = 0; i < cases.size(); ++i)
        fromStrings.append(i + 1, QString::fromUtf8(cases.at(i).word), QString::fromUtf8(cases.at(i).definition));
    EXPECT_EQ(fromStrings.text, keys.text);
}

} // namespace
