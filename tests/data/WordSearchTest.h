/*
 * Shared setup and helpers for the word search tests. SetUp writes a lemma map under the test
 * environment's assets root, points the environment at it, then resets LemmaService and the word
 * search state; TearDown resets both again. Subclasses change the map by overriding lemmaMapText.
 * The helpers add words, await a rebuild or a search, and read the ids held by the word table and
 * by word_fts.
 */
#pragma once

// The fixture and helpers the word search's test files share: a fresh store
// with a small lemma map, the apple family of words, and the query cases.

#include "data/LemmaService.h"
#include "data/WordSearch.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>

inline QStringList wordList(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *item : items)
        out << QString::fromUtf8(item);
    return out;
}

// One irregular form ("went" to "go") and rules that strip endings with no replacement, so "runs"
// gives "run" through the "s" rule.
inline const char *lemmaMap = R"({"irregular": {"went": "go"},
  "rules": [{"suffix": "ing", "replace": ""}, {"suffix": "ed", "replace": ""},
            {"suffix": "ness", "replace": ""}, {"suffix": "ly", "replace": ""}, {"suffix": "s", "replace": ""}]})";

// A fresh store with a small lemma map; words are added as the importer writes them.
class WordSearchTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        const QString assets = QDir(env.root()).filePath(QStringLiteral("assets"));
        QDir().mkpath(assets + QStringLiteral("/dict"));
        QFile file(assets + QStringLiteral("/dict/lemma_map.json"));
        // On failure this assertion leaves SetUp, so the resets below do not run.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(lemmaMapText());
        file.close();
        env.setAssetsRoot(assets);
        LemmaService::resetForTests();
        WordSearch::instance().resetSearchStateForTests();
    }

    void TearDown() override
    {
        WordSearch::instance().resetSearchStateForTests();
        LemmaService::resetForTests();
    }

    // Called by SetUp, so an override takes effect before the test body runs.
    virtual const char *lemmaMapText() const { return lemmaMap; }

    // Returns the id that insertWord gives the new row; extra passes other column values, such as
    // the phonetics.
    qint64 addWord(const char *text, const char *definition, const char *book = "CET4_3", const QVariantMap &extra = {})
    {
        return insertWord(QString::fromUtf8(text), QString::fromUtf8(definition), QString::fromUtf8(book), extra);
    }

    void rebuild() { await(WordSearch::instance().rebuildFtsAfterImport()); }

    QList<Word> search(const QString &query, int limit = 50)
    {
        return await(WordSearch::instance().searchAll(query, limit));
    }

    QList<qint64> indexedIds()
    {
        QList<qint64> ids;
        for (const Row &row : query(QStringLiteral("SELECT rowid AS id FROM word_fts ORDER BY rowid")))
            ids << row.value(QStringLiteral("id")).toLongLong();
        return ids;
    }

    QList<qint64> wordIds()
    {
        QList<qint64> ids;
        for (const Row &row : query(QStringLiteral("SELECT id FROM word ORDER BY id")))
            ids << row.value(QStringLiteral("id")).toLongLong();
        return ids;
    }

    // Leaves an empty index table in place, unlike dropping word_fts.
    void emptyIndex()
    {
        execute(QStringLiteral("DROP TABLE IF EXISTS word_fts"));
        execute(QStringLiteral("CREATE VIRTUAL TABLE word_fts USING fts5(word, definition, translations, "
                               "content='', tokenize='unicode61 remove_diacritics 0')"));
    }

    // The apple family, the same word in three books.
    void addFruit()
    {
        addWord("pineapple", "n. 菠萝；凤梨");
        addWord("apple pie", "n. 苹果派");
        addWord("apple", "n. 苹果", "CET4_3");
        addWord("applesauce", "n. 苹果酱");
        // The CET6_3 entry has the longest of the three "apple" definitions, so tests expect this
        // id.
        m_richApple = addWord("Apple", "n. 苹果；苹果树", "CET6_3");
        addWord("apple", "n. 苹果公司", "GRE_2");
        addWord("application", "n. 应用；申请");
        addWord("banana", "n. 香蕉");
    }

    qint64 m_richApple = 0;
};

// A query and the words it gives, named for the test's name.
struct QueryCase
{
    const char *name;
    const char *query;
    QStringList expected;
};

// Prints only the query in quotes when gtest reports a case.
inline std::ostream &operator<<(std::ostream &out, const QueryCase &c)
{
    return out << '"' << c.query << '"';
}
