#include "data/LemmaService.h"
#include "services/CareerVocabService.h"
#include "services/SlangImportService.h"
#include "services/VocabTestService.h"
#include "support/HeldGlobalPool.h"
#include "support/ParamName.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFuture>

#include <functional>

#include <gtest/gtest.h>

namespace {

// A loader of shipped data, started; whether it has finished.
struct LoadCase
{
    const char *name;
    std::function<std::function<bool()>()> start;
};

void PrintTo(const LoadCase &c, std::ostream *os)
{
    *os << c.name;
}

template <typename T> std::function<bool()> finishedOf(QFuture<T> future)
{
    return [future] { return future.isFinished(); };
}

const LoadCase kLoads[] = {
    {"vocabTestBank", [] { return finishedOf(VocabTestService::loadBank()); }},
    {"careerLists", [] { return finishedOf(CareerVocabService::loadAllCareers()); }},
    {"showSeasonCatalogue", [] { return finishedOf(SlangImportService::loadShowSeasonCatalog()); }},
    {"seasonOverview", [] { return finishedOf(SlangImportService::loadSeasonOverview(QStringLiteral("Friends"), 1)); }},
    {"lemmaMap",
     [] {
         LemmaService::resetForTests();
         return finishedOf(LemmaService::instance().load());
     }},
};

class WorkPoolLoadTest : public ::testing::TestWithParam<LoadCase>
{
protected:
    // The lemma map read from the missing folder is not kept for later tests.
    void TearDown() override { LemmaService::resetForTests(); }

    TestEnv env;
};

} // namespace

// Each loader of shipped data reads and parses on the app's work pool: with
// every thread of Qt's global pool taken (as the painter's fills would find
// them behind a parse) it still finishes, whether it found its files or not.
TEST_P(WorkPoolLoadTest, FinishesWhileTheGlobalPoolIsTaken)
{
    env.setAssetsRoot(QDir(env.root()).filePath(QStringLiteral("no-assets")));
    const HeldGlobalPool held;
    const std::function<bool()> finished = GetParam().start();
    EXPECT_TRUE(waitUntil(finished, 3000)) << GetParam().name << " waited for the global pool";
}

INSTANTIATE_TEST_SUITE_P(Loaders, WorkPoolLoadTest, ::testing::ValuesIn(kLoads), ParamName{});
