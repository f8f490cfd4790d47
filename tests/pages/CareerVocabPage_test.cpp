/*
 * Drives the career vocabulary page end to end against career JSON files written into a temporary
 * shipped-assets folder. SetUp blanks the local data directory preference and points the
 * environment at that folder. ship writes one careers/<id>.json file, and shipSample writes the
 * three sample careers. start creates the page, opens it and waits for its loaded signal before
 * any test looks at tiles, chips, lists or the search field. The helpers find widgets by object
 * name, rows flattens a list's model into strings so whole lists compare at once, and type
 * delivers queries as input-method commits.
 */
#include "pages/CareerVocabPage.h"

#include "PageWindow.h"
#include "core/Preferences.h"
#include "pages/careervocab/CareerTile.h"
#include "pages/careervocab/CareerWordDelegate.h"
#include "pages/careervocab/CareerWordModel.h"
#include "services/CareerVocabService.h"
#include "support/ParamName.h"
#include "widgets/FilterChipBar.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QStackedWidget>
#include <QUrlQuery>

#include <QInputMethodEvent>

#include <gtest/gtest.h>

namespace {

// A null example, which is the default, leaves the "example" key out entirely, while an empty but
// non-null string such as QStringLiteral("") writes "example": "". OnlyANonEmptyExampleGetsItsBox
// depends on that difference. The arguments are inserted verbatim, so they must not contain
// characters that need JSON escaping.
QString wordJson(const QString &en, const QString &cn, const QString &example = {})
{
    const QString tail = example.isNull() ? QString() : QStringLiteral(R"(, "example": "%1")").arg(example);
    // The multi-argument arg fills %1, %2 and %3 in one pass, so a percent sign inside en cannot
    // be substituted again. With an example the object ends in "phonetic": "/p/", "example":
    // "...".
    return QStringLiteral(R"({"en": "%1", "cn": "%2", "phonetic": "/p/"%3})").arg(en, cn, tail);
}

QString categoryJson(const QString &name, const QStringList &words)
{
    // Word objects are joined with ", " inside the array brackets, so an empty list gives "words":
    // [].
    return QStringLiteral(R"({"name": "%1", "words": [%2]})").arg(name, words.join(QStringLiteral(", ")));
}

QString careerJson(const QString &name, const QString &icon, const QStringList &categories)
{
    // The categories are joined the same way. The chef career below is written by hand instead, so
    // that it has no "categories" key at all rather than an empty array.
    return QStringLiteral(R"({"career": "%1", "icon": "%2", "categories": [%3]})")
        .arg(name, icon, categories.join(QStringLiteral(", ")));
}

class CareerVocabPageTest : public PageWindowTest
{
protected:
    // The base SetUp must run first, because env and the preferences come from it. A failed mkpath
    // aborts the test before any career file is written.
    void SetUp() override
    {
        PageWindowTest::SetUp();
        Preferences::instance().set(PrefKeys::localDataDir, QString());
        // The career files live under <root>/shipped/careers, and <root>/shipped becomes the
        // assets root.
        m_assets = env.root() + QStringLiteral("/shipped");
        ASSERT_TRUE(QDir().mkpath(m_assets + QStringLiteral("/careers")));
        env.setAssetsRoot(m_assets);
    }

    // Each call writes a new careers/<id>.json as UTF-8, and the file is closed when the QFile
    // leaves scope. A fatal assertion inside this void helper returns only from the helper.
    void ship(const QString &id, const QString &json)
    {
        QFile file(m_assets + QStringLiteral("/careers/") + id + QStringLiteral(".json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json.toUtf8());
    }
    // Three careers: a doctor with two categories, a lawyer and a career without categories.
    void shipSample()
    {
        // Doctor has two categories of two words each, which gives the tile count of 4. Within it,
        // "ward" has a real example, "docket" has an empty one, and "Doctor" and "scan" have none.
        ship(QStringLiteral("doctor"),
             careerJson(QStringLiteral("医生"), QStringLiteral("medical_services"),
                        {categoryJson(QStringLiteral("科室"),
                                      {wordJson(QStringLiteral("Doctor"), QStringLiteral("医生")),
                                       wordJson(QStringLiteral("ward"), QStringLiteral("病房"),
                                                QStringLiteral("a hospital ward"))}),
                         categoryJson(QStringLiteral("检查"),
                                      {wordJson(QStringLiteral("docket"), QStringLiteral("摘要"), QStringLiteral("")),
                                       wordJson(QStringLiteral("scan"), QStringLiteral("扫描"))})}));
        // The lawyer's "hiking" icon is expected to fall back to the generic "work" icon in the
        // first test.
        ship(QStringLiteral("lawyer"),
             careerJson(QStringLiteral("律师"), QStringLiteral("hiking"),
                        {categoryJson(QStringLiteral("合同"),
                                      {wordJson(QStringLiteral("DOCUMENT"), QStringLiteral("文件")),
                                       wordJson(QStringLiteral("clause"), QStringLiteral("条款"))})}));
        ship(QStringLiteral("chef"), QStringLiteral(R"({"career": "厨师", "icon": "restaurant"})"));
    }

    // The handler is connected before open, so a loaded signal emitted while the page opens is not
    // missed.
    void start()
    {
        page = new CareerVocabPage;
        bool loaded = false;
        QObject::connect(page, &CareerVocabPage::loaded, page, [&loaded] { loaded = true; });
        open(page);
        ASSERT_TRUE(waitUntil([&] { return loaded; }));
    }

    // Each lookup searches the whole window by object name and returns null when no such child
    // exists. tile(i) looks for "careerTile0", "careerTile1" and so on.
    QListView *wordList() const { return window->findChild<QListView *>(QStringLiteral("wordList")); }
    QListView *resultList() const { return window->findChild<QListView *>(QStringLiteral("resultList")); }
    FilterChipBar *chips() const { return window->findChild<FilterChipBar *>(QStringLiteral("categoryChips")); }
    QLineEdit *search() const { return window->findChild<QLineEdit *>(QStringLiteral("searchEdit")); }
    CareerTile *tile(int i) const { return window->findChild<CareerTile *>(QStringLiteral("careerTile%1").arg(i)); }

    // The static_cast assumes that the view's model is the CareerWordModel itself, not a proxy. A
    // row with an empty label gives just the English word, and a labelled search hit gives
    // "label/en", for example "医生 · 科室/Doctor".
    static QStringList rows(QListView *list)
    {
        QStringList out;
        const auto *model = static_cast<const CareerWordModel *>(list->model());
        for (int row = 0; row < model->rowCount(); ++row) {
            const CareerWordModel::Item &item = model->itemAt(row);
            out.append(item.label.isEmpty() ? item.word.en : item.label + u'/' + item.word.en);
        }
        return out;
    }
    void type(const QString &text)
    {
        search()->setFocus();
        // Selecting all first makes each commit replace the previous query instead of appending to
        // it. That is how "zebra" replaces the Chinese query in
        // AChineseQueryMatchesTheMeaningAndNoHitSaysSo.
        search()->selectAll();
        // Chinese arrives through the input method, as it does for a learner;
        // QTest's key clicks only know ASCII.
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(search(), &commit);
    }

    QString m_assets;
    CareerVocabPage *page = nullptr;
};

TEST_F(CareerVocabPageTest, ShowsTheFirstCareerAndItsFirstCategory)
{
    shipSample();
    start();
    ASSERT_NE(tile(0), nullptr);
    EXPECT_TRUE(tile(0)->isSelected());
    EXPECT_EQ(tile(0)->text(), QStringLiteral("医生"));
    // The count adds up the words of both doctor categories: 2 + 2 = 4.
    EXPECT_EQ(tile(0)->countText(), QStringLiteral("4词"));
    EXPECT_EQ(tile(0)->iconName(), QStringLiteral("medical_services"));
    // Careers in id order: doctor, lawyer, chef; an unknown icon shows the generic one.
    EXPECT_EQ(tile(1)->text(), QStringLiteral("律师"));
    EXPECT_EQ(tile(1)->iconName(), QStringLiteral("work"));
    EXPECT_EQ(tile(2)->text(), QStringLiteral("厨师"));
    EXPECT_EQ(chips()->labels(), (QStringList{QStringLiteral("科室"), QStringLiteral("检查")}));
    // Chip keys are category indexes as strings, so "0" is the first category.
    EXPECT_EQ(chips()->selectedKey(), QStringLiteral("0"));
    EXPECT_EQ(rows(wordList()), (QStringList{QStringLiteral("Doctor"), QStringLiteral("ward")}));
    // The clear action stays hidden while the search field is empty.
    EXPECT_FALSE(window->findChild<QAction *>(QStringLiteral("clearSearchAction"))->isVisible());
    EXPECT_EQ(search()->placeholderText(), QStringLiteral("搜索职业词汇（输入英文或中文）…"));
}

TEST_F(CareerVocabPageTest, ChoosingACareerAlwaysShowsItsFirstCategory)
{
    shipSample();
    start();
    // Chip "1" selects the second doctor category, which is "docket" and "scan".
    QTest::mouseClick(chips()->chip(QStringLiteral("1")), Qt::LeftButton);
    EXPECT_EQ(rows(wordList()), (QStringList{QStringLiteral("docket"), QStringLiteral("scan")}));
    // Switching to another career drops the chosen category and starts that career at its first
    // one.
    QTest::mouseClick(tile(1), Qt::LeftButton);
    EXPECT_TRUE(tile(1)->isSelected());
    EXPECT_FALSE(tile(0)->isSelected());
    EXPECT_EQ(rows(wordList()), (QStringList{QStringLiteral("DOCUMENT"), QStringLiteral("clause")}));
    QTest::mouseClick(tile(0), Qt::LeftButton);
    QTest::mouseClick(chips()->chip(QStringLiteral("1")), Qt::LeftButton);
    // The selected career again: back to its first category.
    QTest::mouseClick(tile(0), Qt::LeftButton);
    EXPECT_EQ(chips()->selectedKey(), QStringLiteral("0"));
    EXPECT_EQ(rows(wordList()), (QStringList{QStringLiteral("Doctor"), QStringLiteral("ward")}));
}

TEST_F(CareerVocabPageTest, ACareerWithoutCategoriesShowsItsTileAndNoWords)
{
    shipSample();
    start();
    // The chef career has no categories key, so its count is 0, the chip bar is hidden and the
    // list is empty.
    QTest::mouseClick(tile(2), Qt::LeftButton);
    EXPECT_TRUE(tile(2)->isSelected());
    EXPECT_EQ(tile(2)->countText(), QStringLiteral("0词"));
    EXPECT_TRUE(chips()->isHidden());
    EXPECT_TRUE(rows(wordList()).isEmpty());
    QTest::mouseClick(tile(0), Qt::LeftButton);
    // Going back to a career with categories shows the chip bar again.
    EXPECT_FALSE(chips()->isHidden());
    EXPECT_EQ(rows(wordList()).size(), 2);
}

TEST_F(CareerVocabPageTest, SearchNumbersHitsAcrossCareersAndClearingRestoresTheSelection)
{
    shipSample();
    start();
    QTest::mouseClick(tile(0), Qt::LeftButton);
    QTest::mouseClick(chips()->chip(QStringLiteral("1")), Qt::LeftButton);

    // The padding and the upper case show that the query is trimmed and matched without regard to
    // case. "doc" hits "Doctor", "docket" and "DOCUMENT" in career order, then category order. The
    // selection made just before is expected to return once the search is cleared.
    type(QStringLiteral("  DOC "));
    auto *clear = window->findChild<QAction *>(QStringLiteral("clearSearchAction"));
    EXPECT_TRUE(clear->isVisible());
    EXPECT_TRUE(resultList()->isVisible());
    EXPECT_EQ(rows(resultList()),
              (QStringList{QStringLiteral("医生 · 科室/Doctor"), QStringLiteral("医生 · 检查/docket"),
                           QStringLiteral("律师 · 合同/DOCUMENT")}));
    // Hits are numbered by their place in the whole list.
    const QModelIndex third = resultList()->model()->index(2, 0);
    EXPECT_EQ(third.row() + 1, 3);

    // Triggering the action empties the field and hides both the action and the results. The word
    // list comes back with the career and category chosen before the search.
    clear->trigger();
    EXPECT_TRUE(search()->text().isEmpty());
    EXPECT_FALSE(clear->isVisible());
    EXPECT_TRUE(wordList()->isVisible());
    EXPECT_TRUE(tile(0)->isSelected());
    EXPECT_EQ(chips()->selectedKey(), QStringLiteral("1"));
    EXPECT_EQ(rows(wordList()), (QStringList{QStringLiteral("docket"), QStringLiteral("scan")}));
}

TEST_F(CareerVocabPageTest, AChineseQueryMatchesTheMeaningAndNoHitSaysSo)
{
    shipSample();
    start();
    // A Chinese query is matched against the meaning, so "条款" finds only "clause".
    type(QStringLiteral("条款"));
    EXPECT_EQ(rows(resultList()), QStringList{QStringLiteral("律师 · 合同/clause")});
    // A query with no hits empties the result list and shows the noHitsNote widget, whose first
    // label carries the message.
    type(QStringLiteral("zebra"));
    auto *noHits = window->findChild<QWidget *>(QStringLiteral("noHitsNote"));
    ASSERT_NE(noHits, nullptr);
    EXPECT_TRUE(noHits->isVisible());
    EXPECT_TRUE(rows(resultList()).isEmpty());
    const QList<QLabel *> labels = noHits->findChildren<QLabel *>();
    ASSERT_FALSE(labels.isEmpty());
    EXPECT_EQ(labels.first()->text(), QStringLiteral("未找到匹配的词汇"));
}

TEST_F(CareerVocabPageTest, NoCareerAtAllShowsNoData)
{
    // No career file is shipped here, so the careers folder is empty and the page shows its empty
    // note.
    start();
    auto *empty = window->findChild<QWidget *>(QStringLiteral("emptyNote"));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->findChildren<QLabel *>().first()->text(), QStringLiteral("暂无数据"));
}

TEST_F(CareerVocabPageTest, TheSpeakerSpeaksTheWord)
{
    shipSample();
    start();
    QListView *list = wordList();
    const QModelIndex second = list->model()->index(1, 0);
    // The delegate's own speakerRect gives the hit area inside the row's visual rectangle, so the
    // click lands on the speaker of the second row, "ward".
    const QRect speaker = CareerWordDelegate::speakerRect(list->visualRect(second), false);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, speaker.center());
    // The recorded player URL carries the word in its "audio" query item, which is decoded before
    // comparing.
    ASSERT_TRUE(waitUntil([&] { return !m_player->played.isEmpty(); }));
    EXPECT_EQ(QUrlQuery(m_player->played.last()).queryItemValue(QStringLiteral("audio"), QUrl::FullyDecoded),
              QStringLiteral("ward"));
}

TEST_F(CareerVocabPageTest, OnlyANonEmptyExampleGetsItsBox)
{
    shipSample();
    start();
    QListView *list = wordList();
    // "Doctor" has no example, "ward" has one: its card is taller.
    const int plain = list->visualRect(list->model()->index(0, 0)).height();
    const int withExample = list->visualRect(list->model()->index(1, 0)).height();
    EXPECT_GT(withExample, plain);
    QTest::mouseClick(chips()->chip(QStringLiteral("1")), Qt::LeftButton);
    // "docket" has an empty example, "scan" none: the same height.
    EXPECT_EQ(list->visualRect(list->model()->index(0, 0)).height(),
              list->visualRect(list->model()->index(1, 0)).height());
}

} // namespace
