#include "support/TestEnv.h"

#include "core/AppPaths.h"
#include "core/FailureNotices.h"
#include "core/Preferences.h"
#include "core/ServerTime.h"
#include "data/AppDatabase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>

TestEnv::TestEnv()
{
    applyPaths();
    Preferences::open(AppPaths::appSupportFile(QStringLiteral("preferences.ini")));
    // The main database handle belongs to the folder it was opened in.
    AppDatabase::resetForTests();
    // Each test starts with nothing told, so its first failure is told.
    FailureNotices::instance().clear();
}

TestEnv::~TestEnv()
{
    AppDatabase::resetForTests();
    // The run's reading of the backend's clock belongs to this folder's profile.
    ServerTime::endRun();
    Preferences::close();
    AppPaths::clearOverrides();
    FailureNotices::instance().clear();
}

QString TestEnv::appSupport() const
{
    return AppPaths::appSupportDir();
}

void TestEnv::setAssetsRoot(const QString &assetsRoot)
{
    m_assets = assetsRoot;
    applyPaths();
}

void TestEnv::applyPaths()
{
    AppPaths::Overrides overrides;
    overrides.appSupport = QDir(m_dir.path()).filePath(QStringLiteral("support"));
    overrides.temp = QDir(m_dir.path()).filePath(QStringLiteral("tmp"));
    overrides.documents = QDir(m_dir.path()).filePath(QStringLiteral("documents"));
    overrides.assets = m_assets;
    AppPaths::setOverrides(overrides);
}

bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::usleep(200);
    }
    return true;
}
