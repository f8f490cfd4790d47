/*
 * Checks CareerVocabService::loadAllCareers. It reads one JSON file per id in careerIds() order,
 * and prefers a file under the local data folder's assets/careers over the shipped one under the
 * assets root. The fixture creates both folders under the test environment's root and points the
 * assets root and the localDataDir preference at them. A missing or unparsable file is left out
 * and logged with an "Error loading career <id>: " line. A local entry that is not a readable
 * regular file, or is too large, must be skipped with one "Local career file skipped: " line, and
 * the shipped file read instead. The remaining tests load the real shipped files and check their
 * content: counts, distinct icons, word class marks, first meanings, and examples that use the
 * word.
 */
#include "core/AppPaths.h"
#include "core/Preferences.h"
#include "providers/careervocab/CareerSearch.h"
#include "services/CareerVocabService.h"
#include "support/ConsoleLog.h"
#include "support/HostileFiles.h"
#include "support/ParamName.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Collects console lines while it lives.
class ConsoleLines
{
public:
    // The static handler reaches this instance through s_current. The previous handler is kept so
    // the destructor can restore it.
    ConsoleLines()
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&ConsoleLines::handle);
    }
    ~ConsoleLines()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    // Copying is deleted because s_current points at this exact object.
    ConsoleLines(const ConsoleLines &) = delete;
    ConsoleLines &operator=(const ConsoleLines &) = delete;

    QStringList lines() const { return m_lines; }

private:
    // Type and context are ignored, so every message of any level is collected. The previous
    // handler is not called while this one is installed.
    static void handle(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        if (s_current)
            s_current->m_lines.append(message);
    }
    static inline ConsoleLines *s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    QStringList m_lines;
};

// Builds a career named `name` with icon "code" and one category "k" holding `words` entries w0,
// w1, and so on. A comma goes before every entry but the first.
QByteArray careerJson(const QString &name, int words = 1)
{
    QString list;
    for (int i = 0; i < words; ++i)
        list += QStringLiteral("%1{\"en\": \"w%2\", \"cn\": \"c\", \"phonetic\": \"/p/\"}")
                    .arg(i ? QStringLiteral(", ") : QString())
                    .arg(i);
    return QStringLiteral(
               "{\"career\": \"%1\", \"icon\": \"code\", \"categories\": [{\"name\": \"k\", \"words\": [%2]}]}")
        .arg(name, list)
        .toUtf8();
}

class CareerVocabServiceTest : public EnvTest
{
protected:
    void SetUp() override
    {
        m_assets = env.root() + QStringLiteral("/shipped");
        m_local = env.root() + QStringLiteral("/local");
        ASSERT_TRUE(QDir().mkpath(m_assets + QStringLiteral("/careers")));
        ASSERT_TRUE(QDir().mkpath(m_local + QStringLiteral("/assets/careers")));
        env.setAssetsRoot(m_assets);
        // An empty local folder preference would leave only the shipped files in play; see
        // WithoutALocalFolderTheShippedFilesAreRead.
        Preferences::instance().set(PrefKeys::localDataDir, m_local);
    }

    static void write(const QString &path, const QByteArray &text)
    {
        QFile file(path);
        // ASSERT inside this void helper returns only from write and not from the test, so a
        // failed open leaves the file unwritten.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    void ship(const QString &id, const QByteArray &text) const
    {
        write(m_assets + QStringLiteral("/careers/") + id + QStringLiteral(".json"), text);
    }
    void shipAll() const
    {
        // Each shipped file carries its id as the career name, so names() can be compared with
        // careerIds() directly.
        for (const QString &id : CareerVocabService::careerIds())
            ship(id, careerJson(id));
    }
    static QStringList names(const QList<CareerVocab> &careers)
    {
        QStringList out;
        for (const CareerVocab &career : careers)
            out.append(career.career);
        return out;
    }

    QString m_assets;
    QString m_local;
};

TEST_F(CareerVocabServiceTest, LoadsTheFifteenCareersInOrder)
{
    shipAll();
    // Fifteen ids are expected back, in careerIds() order.
    EXPECT_EQ(names(await(CareerVocabService::loadAllCareers())), CareerVocabService::careerIds());
}

TEST_F(CareerVocabServiceTest, ALocalFileWinsOverTheShippedOne)
{
    shipAll();
    // chef is the fourth id, so its local file with three words must show up at index 3. The
    // shipped programmer file at index 2 stays untouched.
    write(m_local + QStringLiteral("/assets/careers/chef.json"), careerJson(QStringLiteral("本地厨师"), 3));
    const QList<CareerVocab> careers = await(CareerVocabService::loadAllCareers());
    ASSERT_EQ(careers.size(), 15);
    EXPECT_EQ(careers[3].career, QStringLiteral("本地厨师"));
    EXPECT_EQ(careers[3].totalWords(), 3);
    EXPECT_EQ(careers[2].career, QStringLiteral("programmer"));
}

TEST_F(CareerVocabServiceTest, MissingAndBrokenFilesAreLeftOutWithTheirLine)
{
    shipAll();
    QFile::remove(m_assets + QStringLiteral("/careers/lawyer.json"));
    // police is cut off mid-object and media has a number where the career name belongs. Both must
    // fail to parse, just like the missing lawyer file.
    ship(QStringLiteral("police"), "{\"career\": ");
    ship(QStringLiteral("media"), "{\"career\": 5}");
    ConsoleLines console;
    const QStringList loaded = names(await(CareerVocabService::loadAllCareers()));

    QStringList expected = CareerVocabService::careerIds();
    expected.removeAll(QStringLiteral("lawyer"));
    expected.removeAll(QStringLiteral("police"));
    expected.removeAll(QStringLiteral("media"));
    EXPECT_EQ(loaded, expected);
    const QStringList lines = console.lines();
    for (const char *id : {"lawyer", "police", "media"}) {
        const QString prefix = QStringLiteral("Error loading career %1: ").arg(QLatin1String(id));
        EXPECT_TRUE(std::any_of(lines.cbegin(), lines.cend(), [&](const QString &l) { return l.startsWith(prefix); }))
            << id;
    }
}

TEST_F(CareerVocabServiceTest, NoFileAtAllGivesNoCareers)
{
    ConsoleLines console;
    EXPECT_TRUE(await(CareerVocabService::loadAllCareers()).isEmpty());
    // With no file anywhere, each of the 15 ids logs exactly one line.
    EXPECT_EQ(console.lines().size(), 15);
}

TEST_F(CareerVocabServiceTest, WithoutALocalFolderTheShippedFilesAreRead)
{
    shipAll();
    Preferences::instance().set(PrefKeys::localDataDir, QString());
    EXPECT_EQ(await(CareerVocabService::loadAllCareers()).size(), 15);
}

// Something else under a local career file's name (a pipe nobody writes to,
// a link to an endless device, a folder) or a local file past the size cap is
// passed over with a console line and the shipped file is read, without
// hanging the load or filling the memory.
struct HostileCareerCase
{
    const char *name;
    std::function<bool(const QString &path)> make;
};

class HostileLocalCareerFile : public CareerVocabServiceTest, public ::testing::WithParamInterface<HostileCareerCase>
{
};

TEST_P(HostileLocalCareerFile, IsPassedOverForTheShippedOne)
{
    shipAll();
    const QString local = m_local + QStringLiteral("/assets/careers/chef.json");
    // make returns false when it cannot create the entry, which stops the test before loading.
    ASSERT_TRUE(GetParam().make(local));

    ConsoleLog console;
    QFuture<QList<CareerVocab>> loading;
    {
        // An endless read fails its allocation instead of taking the machine's memory.
        const HostileFiles::AddressSpaceCap cap(rlim_t(2) << 30);
        loading = CareerVocabService::loadAllCareers();
        const bool finished = waitUntil([&] { return loading.isFinished(); }, 20000);
        // Let a reader stuck on the pipe go, so a failing run still ends.
        HostileFiles::releasePipe(local);
        waitUntil([&] { return loading.isFinished(); }, 20000);
        ASSERT_TRUE(finished) << "the load waited on " << GetParam().name;
    }
    // The chef entry still loads, now from the shipped file, so all 15 careers come back in order.
    EXPECT_EQ(names(loading.result()), CareerVocabService::careerIds());
    EXPECT_EQ(console.count(QStringLiteral("Local career file skipped: ") + local), 1)
        << console.lines().join(u'\n').toStdString();
}

const HostileCareerCase kHostileCareerCases[] = {
    {"Pipe", [](const QString &path) { return HostileFiles::make(HostileFiles::Kind::Pipe, path); }},
    {"LinkToZero", [](const QString &path) { return HostileFiles::make(HostileFiles::Kind::LinkToZero, path); }},
    {"Folder", [](const QString &path) { return HostileFiles::make(HostileFiles::Kind::Folder, path); }},
    {"PastTheCap",
     [](const QString &path) {
         QFile file(path);
         // Sparse: the size is there without writing the bytes.
         return file.open(QIODevice::WriteOnly) && file.resize(qint64(64) * 1024 * 1024);
     }},
};

INSTANTIATE_TEST_SUITE_P(CareerVocabService, HostileLocalCareerFile, ::testing::ValuesIn(kHostileCareerCases),
                         ParamName{});

// The files that ship with the app.
TEST(ShippedCareersTest, AllFifteenLoadWithMeaningsTranscriptionsAndKnownIcons)
{
    TestEnv env;
    Preferences::instance().set(PrefKeys::localDataDir, QString());
    ConsoleLines console;
    const QList<CareerVocab> careers = await(CareerVocabService::loadAllCareers());
    ASSERT_EQ(careers.size(), 15) << console.lines().join(u'\n').toStdString();
    for (const CareerVocab &career : careers) {
        SCOPED_TRACE(career.career.toStdString());
        EXPECT_FALSE(career.career.isEmpty());
        // An icon name that iconName maps to "work" counts here as an unknown icon.
        EXPECT_NE(CareerSearch::iconName(career.icon), QStringLiteral("work"));
        // Each career has 4 to 6 categories, and each category 12 to 25 words.
        EXPECT_GE(career.categories.size(), 4);
        EXPECT_LE(career.categories.size(), 6);
        for (const CareerCategory &category : career.categories) {
            EXPECT_FALSE(category.name.isEmpty());
            EXPECT_GE(category.words.size(), 12);
            EXPECT_LE(category.words.size(), 25);
            for (const CareerWord &word : category.words) {
                EXPECT_FALSE(word.en.isEmpty());
                EXPECT_FALSE(word.cn.isEmpty()) << word.en.toStdString();
                EXPECT_FALSE(word.phonetic.isEmpty()) << word.en.toStdString();
                if (word.example) {
                    EXPECT_FALSE(word.example->isEmpty()) << word.en.toStdString();
                }
            }
        }
    }
}

// The meaning a learner reads first: "n. 版本；译文" gives 版本.
QString firstMeaning(const QString &cn)
{
    // Only a leading run of lowercase letters followed by a dot and spaces is removed. The text is
    // then cut at the first full-width semicolon.
    static const QRegularExpression wordClass(QStringLiteral("^[a-z]+\\.\\s*"));
    QString text = cn;
    text.remove(wordClass);
    return text.section(u'；', 0, 0).trimmed();
}

struct CareerSenseCase
{
    const char *name;
    const char *career;
    const char *word;
    const char *firstMeaning;
    // Null means the example text is not checked.
    const char *notInExample;
};

// Words read wrong before: a general sense first, or an example about
// another sense of the word.
const CareerSenseCase kCareerSenseCases[] = {
    {"ProgrammersVersionIsARelease", "程序员", "version", "版本", "his version of the fight"},
    {"ProgrammersQueryAsksTheDatabase", "程序员", "query", "查询", nullptr},
    {"ProgrammersBrowserIsNoGrazingAnimal", "程序员", "browser", "浏览器", nullptr},
    {"GameResolutionIsOfTheScreen", "游戏", "resolution", "分辨率", "unshakeable resolution"},
    {"DesignResolutionIsOfTheScreen", "设计师", "resolution", "分辨率", "unshakeable resolution"},
    {"ChefsCreamIsFood", "厨师", "cream", "奶油", "Great War"},
    {"DocumentaryIsSpeltRight", "传媒", "documentary", "纪录片", nullptr},
    {"DoctorsInflammationIsNoAnger", "医生", "inflammation", "发炎", "state of extreme inflammation"},
    {"LawyersSettlementEndsACase", "律师", "settlement", "和解", nullptr},
    {"AviationGateIsForBoarding", "航空", "gate", "登机口", nullptr},
    {"ChefsButterIsHuangyou", "厨师", "butter", "黄油", nullptr},
    {"CuttingBoardIsAChoppingBoard", "厨师", "cutting board", "砧板", nullptr},
    {"TheBillIsSpeltWithZhang", "厨师", "bill", "账单", nullptr},
    {"BusinessClassIsNoSecondClass", "航空", "business class", "商务舱", nullptr},
    {"FogIsOnlyWeather", "航空", "fog", "雾", nullptr},
    {"AFlightDelayIsYanwu", "航空", "delay", "延误", nullptr},
    {"ASalesWarrantyIsBaoxiu", "销售", "warranty", "保修", nullptr},
    {"ACustomersComplaintIsTousu", "销售", "complaint", "投诉", nullptr},
    {"ADesignersSketchIsCaotu", "设计师", "sketch", "草图", nullptr},
};

// The shipped careers, read once for a table of cases about their words.
template <typename Case> class ShippedCareerWords : public ::testing::TestWithParam<Case>
{
protected:
    // Runs once per test suite. Each template instantiation has its own static `careers`, so the
    // two suites below each load the files once. The local TestEnv ends when this method returns;
    // by then the careers are already read.
    static void SetUpTestSuite()
    {
        TestEnv env;
        Preferences::instance().set(PrefKeys::localDataDir, QString());
        careers = await(CareerVocabService::loadAllCareers());
    }
    static void TearDownTestSuite() { careers.clear(); }

    // Every entry `word` of `career`, in any of its categories.
    static QList<CareerWord> entries(const char *career, const char *word)
    {
        QList<CareerWord> found;
        for (const CareerVocab &vocab : careers) {
            // Careers are matched by the name inside the file, not by file id.
            if (vocab.career != QString::fromUtf8(career))
                continue;
            for (const CareerCategory &category : vocab.categories) {
                for (const CareerWord &entry : category.words) {
                    // The comparison is exact and case-sensitive, so multi-word entries like
                    // "cutting board" must match in full.
                    if (entry.en == QLatin1String(word))
                        found.append(entry);
                }
            }
        }
        return found;
    }

    static inline QList<CareerVocab> careers;
};

using ShippedCareerSense = ShippedCareerWords<CareerSenseCase>;

TEST_P(ShippedCareerSense, TheCareersSenseComesFirstWithAnExampleFromTheWork)
{
    const CareerSenseCase &c = GetParam();
    const QList<CareerWord> found = entries(c.career, c.word);
    // Exactly one entry is required; the same word in two categories fails here.
    ASSERT_EQ(found.size(), 1);
    const CareerWord &word = found.first();
    EXPECT_EQ(firstMeaning(word.cn), QString::fromUtf8(c.firstMeaning)) << word.cn.toStdString();
    ASSERT_TRUE(word.example.has_value());
    if (c.notInExample) {
        EXPECT_FALSE(word.example->contains(QLatin1String(c.notInExample))) << word.example->toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Words, ShippedCareerSense, ::testing::ValuesIn(kCareerSenseCases), ParamName{});

struct CareerClassCase
{
    const char *name;
    const char *career;
    const char *word;
    const char *wordClass;
};

// Words whose example uses another word class than the meaning showed
// ("comfort" as a noun under "to comfort him").
const CareerClassCase kCareerClassCases[] = {
    {"NurseComfortsAsAVerb", "护士", "comfort", "vt."}, {"PolicePatrolAsAVerb", "警察", "patrol", "vt."},
    {"ChefRoastsAsAVerb", "厨师", "roast", "vt."},      {"StudentsPassAsAVerb", "教师", "pass", "vt."},
    {"SalesOrderIsANoun", "销售", "order", "n."},       {"PlayersCheatAsAVerb", "游戏", "cheat", "vi."},
};

using ShippedCareerClass = ShippedCareerWords<CareerClassCase>;

TEST_P(ShippedCareerClass, TheMeaningHasTheWordClassItsExampleUses)
{
    const QList<CareerWord> found = entries(GetParam().career, GetParam().word);
    ASSERT_EQ(found.size(), 1);
    // The meaning must open with the class mark followed by a single space.
    EXPECT_TRUE(found.first().cn.startsWith(QLatin1String(GetParam().wordClass) + QLatin1Char(' ')))
        << found.first().cn.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Words, ShippedCareerClass, ::testing::ValuesIn(kCareerClassCases), ParamName{});

TEST(ShippedCareersTest, EachCareerHasItsOwnIconAndEveryWordAnExampleThatUsesIt)
{
    TestEnv env;
    Preferences::instance().set(PrefKeys::localDataDir, QString());
    const QList<CareerVocab> careers = await(CareerVocabService::loadAllCareers());
    ASSERT_EQ(careers.size(), 15);
    // Accepts only one of the listed class marks, then a dot, a space and a non-space character.
    static const QRegularExpression wordClass(QStringLiteral("^(?:n|v|vt|vi|adj|adv|prep|conj|pron|num|int)\\. \\S"));
    // Covers the Cyrillic block U+0400 to U+04FF.
    static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04ff}]"));
    QSet<QString> icons;
    for (const CareerVocab &career : careers) {
        // Icons must differ between careers, not just be known.
        EXPECT_FALSE(icons.contains(career.icon))
            << career.career.toStdString() << " shares " << career.icon.toStdString();
        icons.insert(career.icon);
        for (const CareerCategory &category : career.categories) {
            for (const CareerWord &word : category.words) {
                SCOPED_TRACE(career.career.toStdString() + " / " + word.en.toStdString());
                EXPECT_FALSE(word.cn.contains(QStringLiteral("记录片")));
                // Every meaning shows its word class, the career's sense and at
                // most one more (a third was mostly a rare one: fog "最生草").
                EXPECT_TRUE(wordClass.match(word.cn).hasMatch()) << word.cn.toStdString();
                // At most one full-width semicolon means at most two senses.
                EXPECT_LE(word.cn.count(u'；'), 1) << word.cn.toStdString();
                // Accounts are 账, and no transcription holds a Cyrillic letter.
                EXPECT_FALSE(word.cn.contains(QRegularExpression(QStringLiteral("帐[单户号目]"))))
                    << word.cn.toStdString();
                EXPECT_FALSE(cyrillic.match(word.phonetic).hasMatch()) << word.phonetic.toStdString();
                ASSERT_TRUE(word.example.has_value());
                // The example uses the word itself (any ending: "stitches", "sliced").
                QString stem = word.en.toLower().section(u' ', 0, 0);
                // A stem longer than four letters that ends in e or y loses that letter, so
                // "slice" gives "slic", which matches "sliced". "stitch" stays whole and matches
                // "stitches". Only the first word of a phrase is checked.
                if (stem.size() > 4 && (stem.endsWith(u'e') || stem.endsWith(u'y')))
                    stem.chop(1);
                EXPECT_TRUE(word.example->toLower().contains(stem)) << word.example->toStdString();
            }
        }
    }
}

} // namespace
