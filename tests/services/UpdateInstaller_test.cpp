/*
 * Tests UpdateInstaller, which downloads an update archive, checks its SHA-256 digest, writes a
 * batch script and hands that script to a process launcher. The fixture creates a temporary tree
 * with archive, script and install folders. Its install helper builds a fresh installer on the
 * fixture's HTTP client and fake launcher, records each progress fraction and status text, and
 * waits for downloadAndInstall to finish. The script test reads the generated text for the order
 * of its steps. The parameterised refusal cases each break one precondition and expect no script,
 * no launch and no archive left behind.
 */
#include "core/Preferences.h"
#include "data/Database.h"
#include "services/ApiConfig.h"
#include "services/HttpClient.h"
#include "services/UpdateInstaller.h"
#include "support/BackendTest.h"
#include "support/FakeBackend.h"
#include "support/FakeProcessLauncher.h"
#include "support/ParamName.h"
#include "support/TestEnv.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <functional>

namespace {
const QString archivePath = QStringLiteral("/files/update.zip");

QString sha256Of(const QByteArray &bytes)
{
    // QByteArray::toHex yields lowercase hex, so this is the form the server would send; one test
    // uppercases it to check case handling.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QByteArray readInstallerFile(const QString &path)
{
    QFile file(path);
    // An unopenable or missing file reads as an empty array, so it compares unequal to any
    // non-empty expected content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeInstallerFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // ASSERT in a void helper only returns from the helper; the calling test keeps running after a
    // failed open.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class UpdateInstallerTest : public BackendTest
{
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // The three folders must exist before the installer writes the archive and the script into
        // them.
        const QDir root(env.root());
        for (const char *dir : {"apptemp", "systemp", "install"})
            root.mkpath(QLatin1String(dir));
        paths.archive = root.filePath(QStringLiteral("apptemp/update.zip"));
        paths.script = root.filePath(QStringLiteral("systemp/korvane_update.bat"));
        paths.installDir = root.filePath(QStringLiteral("install"));
    }
    bool install(const QString &url, const std::optional<QString> &sha256)
    {
        // Both callbacks append, so progress and statuses accumulate across two installs in one
        // test.
        UpdateInstaller installer([this](double fraction) { progress.append(fraction); },
                                  [this](const QString &text) { statuses.append(text); }, &client, &launcher);
        installer.setPaths(paths);
        // Waits at most 20000 ms, and returns the bool the installer's future yields.
        return await(installer.downloadAndInstall(url, sha256), 20000);
    }

    HttpClient client;
    FakeProcessLauncher launcher;
    UpdateInstaller::Paths paths;
    QList<double> progress;
    QStringList statuses;
};

// The three statuses a successful run reports, in this order; a failing run instead ends with a
// status that starts with the failure prefix.
const QStringList handedOver{QStringLiteral("正在下载更新..."), QStringLiteral("正在准备更新..."),
                             QStringLiteral("即将重启应用...")};
} // namespace

// The script the installer writes is read for what it must do, not compared
// with a second copy of it: the paths come from the environment only, it
// waits for the app to close, unpacks, cleans up after itself and restarts.
TEST(UpdateScriptTest, WaitsUnpacksAndRestartsWithPathsFromTheEnvironmentOnly)
{
    const QByteArray script = UpdateInstaller::scriptText();
    // The script must use bare LF line ends and finish with exit followed by a newline.
    EXPECT_FALSE(script.contains('\r'));
    EXPECT_TRUE(script.endsWith("exit\n"));
    const QString text = QString::fromUtf8(script);
    const QStringList lines = text.split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.at(0), QStringLiteral("@echo off"));
    // The Chinese lines need the UTF-8 code page before the first of them.
    EXPECT_EQ(lines.at(1), QStringLiteral("chcp 65001 >nul"));

    // Returns the index of the first line containing the text, or -1; the loop below fails the
    // test for any -1.
    const auto lineAt = [&lines](const QString &part) {
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines.at(i).contains(part))
                return i;
        return qsizetype(-1);
    };
    const qsizetype loop = lineAt(QStringLiteral(":waitloop"));
    const qsizetype waits = lineAt(QStringLiteral("IMAGENAME eq korvane_words.exe"));
    const qsizetype again = lineAt(QStringLiteral("goto waitloop"));
    const qsizetype unpack = lineAt(
        QStringLiteral("Expand-Archive -LiteralPath $env:KORVANE_UPDATE_ARCHIVE "
                       "-DestinationPath $env:KORVANE_INSTALL_DIR -Force -ErrorAction Stop"));
    const qsizetype cleanUp = lineAt(
        QStringLiteral("del /q \"%KORVANE_UPDATE_ARCHIVE%\" 2>NUL & del /q \"%~f0\" 2>NUL"));
    const qsizetype restart = lineAt(QStringLiteral("start \"\" \"%KORVANE_INSTALL_DIR%\\korvane_words.exe\""));
    const qsizetype failed = lineAt(QStringLiteral("echo 更新失败！请手动解压更新包。"));
    for (const qsizetype at : {loop, waits, again, unpack, cleanUp, restart, failed})
        EXPECT_GE(at, 0) << script.constData();
    // In this order: wait until the app is gone, unpack, then clean up and restart.
    EXPECT_LT(loop, waits);
    // Less-or-equal allows the process check and the jump back to share one line.
    EXPECT_LE(waits, again);
    EXPECT_LT(again, unpack);
    EXPECT_LT(unpack, cleanUp);
    EXPECT_LT(cleanUp, restart);
    // A failed unpack keeps the window open for the learner to read.
    EXPECT_EQ(lines.value(failed + 1).trimmed(), QStringLiteral("pause"));
    EXPECT_TRUE(text.contains(QStringLiteral("title 岚序单词 - 更新中...")));

    // No path is written into the script: the archive and the install folder
    // reach it only as environment variables, so no file name can change the command.
    EXPECT_FALSE(text.contains(QStringLiteral(":\\")));
    EXPECT_EQ(text.count(QStringLiteral("KORVANE_UPDATE_ARCHIVE")), 2);
}

TEST_F(UpdateInstallerTest, DownloadsChecksWritesTheScriptAndLaunchesIt)
{
    const QByteArray bytes(400, 'z');
    const QString url = backend.serveArchive(archivePath, bytes);

    // The digest matches the served bytes, so the run succeeds and reaches the launcher.
    EXPECT_TRUE(install(url, sha256Of(bytes)));

    EXPECT_EQ(statuses, handedOver);
    ASSERT_FALSE(progress.isEmpty());
    // The last reported fraction is exactly 1.0, and every fraction lies in (0, 1].
    EXPECT_DOUBLE_EQ(progress.constLast(), 1.0);
    for (const double fraction : progress)
        EXPECT_TRUE(fraction > 0 && fraction <= 1.0) << fraction;
    EXPECT_EQ(readInstallerFile(paths.archive), bytes);
    EXPECT_EQ(readInstallerFile(paths.script), UpdateInstaller::scriptText());

    ASSERT_EQ(launcher.starts.size(), 1);
    const FakeProcessLauncher::Start &start = launcher.starts.constFirst();
    EXPECT_EQ(start.program, QStringLiteral("cmd"));
    // The script path goes to cmd /c in native separators, and the two paths reach it only as the
    // two environment variables.
    EXPECT_EQ(start.arguments, (QStringList{QStringLiteral("/c"), QDir::toNativeSeparators(paths.script)}));
    const QMap<QString, QString> environment{
        {QStringLiteral("KORVANE_UPDATE_ARCHIVE"), QDir::toNativeSeparators(paths.archive)},
        {QStringLiteral("KORVANE_INSTALL_DIR"), QDir::toNativeSeparators(paths.installDir)},
    };
    EXPECT_EQ(start.environment, environment);
    // The archive is fetched without an Authorization header.
    EXPECT_TRUE(backend.lastRequest().header("Authorization").isEmpty());
}

TEST_F(UpdateInstallerTest, WithoutALengthNoProgressIsReported)
{
    const QByteArray bytes(5000, 'k');
    // The false argument serves the archive without a length; the test then expects no progress
    // callbacks at all, while the install still succeeds.
    const QString url = backend.serveArchive(archivePath, bytes, false);

    EXPECT_TRUE(install(url, sha256Of(bytes)));

    EXPECT_TRUE(progress.isEmpty());
    EXPECT_EQ(statuses, handedOver);
    EXPECT_EQ(readInstallerFile(paths.archive), bytes);
    EXPECT_EQ(launcher.starts.size(), 1);
}

TEST_F(UpdateInstallerTest, ADigestInCapitalsIsAccepted)
{
    const QByteArray bytes("archive");
    // An uppercase digest still matches, so the comparison ignores case.
    EXPECT_TRUE(install(backend.serveArchive(archivePath, bytes), sha256Of(bytes).toUpper()));
}

TEST_F(UpdateInstallerTest, TwoInstallationsOverwriteTheSameFiles)
{
    const QByteArray first(300, '1');
    const QByteArray second(200, '2');
    EXPECT_TRUE(install(backend.serveArchive(archivePath, first), sha256Of(first)));
    EXPECT_TRUE(install(backend.serveArchive(archivePath, second), sha256Of(second)));

    // The second run replaces the first archive in place and launches a second time.
    EXPECT_EQ(readInstallerFile(paths.archive), second);
    EXPECT_EQ(readInstallerFile(paths.script), UpdateInstaller::scriptText());
    EXPECT_EQ(launcher.starts.size(), 2);
}

// A large archive takes seconds to hash on a busy machine, and the exit
// waits for the pool that hashes it: once the app closes, the hash stops
// and nothing is handed over.
TEST_F(UpdateInstallerTest, ClosingTheAppStopsTheHash)
{
    // At 3 MiB the hash is long enough to be cut off; the Resume destructor restores long work
    // when the test leaves this scope, whatever the outcome.
    const QByteArray bytes(3 * 1024 * 1024, 'h');
    const QString url = backend.serveArchive(archivePath, bytes);
    const struct Resume
    {
        ~Resume() { Database::resumeLongWorkForTests(); }
    } resume;
    // Long work is abandoned before the install starts, so the hash stops and the run fails before
    // any script is written.
    Database::abandonLongWork();

    EXPECT_FALSE(install(url, sha256Of(bytes)));

    EXPECT_TRUE(launcher.starts.isEmpty());
    EXPECT_FALSE(QFile::exists(paths.script));
}

TEST_F(UpdateInstallerTest, AScriptThatCannotStartFails)
{
    const QByteArray bytes("archive");
    // A start error makes the fake launcher fail; the final status must be the failure prefix
    // followed by that error text, and both files must be removed.
    launcher.startError = QStringLiteral("cmd 不见了");

    EXPECT_FALSE(install(backend.serveArchive(archivePath, bytes), sha256Of(bytes)));

    EXPECT_EQ(statuses.constLast(), QStringLiteral("更新失败: cmd 不见了"));
    EXPECT_FALSE(QFile::exists(paths.archive));
    EXPECT_FALSE(QFile::exists(paths.script));
}

TEST_F(UpdateInstallerTest, ASystemWithoutTheInterpreterFailsBeforeDownloading)
{
    // With a reason set on the launcher, the installer refuses before sending any request, so only
    // two statuses are reported and the backend sees nothing.
    launcher.reason = QStringLiteral("自动安装更新只支持 Windows");
    const QByteArray bytes("archive");

    EXPECT_FALSE(install(backend.serveArchive(archivePath, bytes), sha256Of(bytes)));

    EXPECT_EQ(statuses,
              (QStringList{QStringLiteral("正在下载更新..."), QStringLiteral("更新失败: 自动安装更新只支持 Windows")}));
    EXPECT_EQ(backend.requestCount(), 0);
    EXPECT_TRUE(launcher.starts.isEmpty());
}

namespace {
// One way an installation must be refused. `prepare` may change the address,
// the digest and the paths; `downloads` says whether the archive is fetched
// (and then deleted) before the refusal.
struct RefusalCase
{
    const char *name;
    std::function<void(UpdateInstallerTest &, FakeBackend &, UpdateInstaller::Paths &, QString &url,
                       std::optional<QString> &sha256)>
        prepare;
    bool downloads;
};

class UpdateInstallerRefusalTest : public UpdateInstallerTest, public ::testing::WithParamInterface<RefusalCase>
{
};

const QByteArray servedBytes("the real archive");

QString withPort(const FakeBackend &backend, const QString &host, int port)
{
    QUrl url = backend.rootUrl();
    url.setHost(host);
    url.setPort(port);
    url.setPath(archivePath);
    return url.toString();
}

const RefusalCase refusalCases[] = {
    {"wrongDigest",
     [](UpdateInstallerTest &, FakeBackend &, UpdateInstaller::Paths &, QString &, std::optional<QString> &sha256) {
         // A well-formed digest of other bytes: the archive is downloaded, its digest differs, and
         // the downloaded file is then deleted.
         sha256 = sha256Of("another archive");
     },
     true},
    {"missingDigest",
     [](UpdateInstallerTest &, FakeBackend &, UpdateInstaller::Paths &, QString &, std::optional<QString> &sha256) {
         // With no digest the installer refuses before downloading.
         sha256.reset();
     },
     false},
    {"shortDigest",
     [](UpdateInstallerTest &, FakeBackend &, UpdateInstaller::Paths &, QString &, std::optional<QString> &sha256) {
         // A 63-character digest is refused before any request is sent.
         sha256 = sha256->left(63);
     },
     false},
    {"httpInTheAppConfiguration",
     [](UpdateInstallerTest &, FakeBackend &, UpdateInstaller::Paths &, QString &, std::optional<QString> &) {
         // The app's own root is https on the configured host.
         ApiConfig::setBaseUrlOverride({});
         // The fake backend's url stays plain http, so it no longer fits the app's configured
         // root.
         Preferences::instance().set(PrefKeys::apiHost, QStringLiteral("127.0.0.1"));
     },
     false},
    {"anotherHost",
     [](UpdateInstallerTest &, FakeBackend &backend, UpdateInstaller::Paths &, QString &url, std::optional<QString> &) {
         // Same port but the host name localhost in place of 127.0.0.1.
         url = withPort(backend, QStringLiteral("localhost"), backend.port());
     },
     false},
    {"anotherPort",
     [](UpdateInstallerTest &, FakeBackend &backend, UpdateInstaller::Paths &, QString &url, std::optional<QString> &) {
         // Same host, but the port taken from the fake backend's refused URL.
         url = withPort(backend, QStringLiteral("127.0.0.1"), FakeBackend::refusedUrl().port());
     },
     false},
    {"quoteInTheInstallationFolder",
     [](UpdateInstallerTest &, FakeBackend &, UpdateInstaller::Paths &paths, QString &, std::optional<QString> &) {
         // A quote and ampersands in the install folder are refused before downloading.
         paths.installDir += QStringLiteral("/a\" & calc & \"");
     },
     false},
    {"controlCharacterInTheArchivePath",
     [](UpdateInstallerTest &, FakeBackend &, UpdateInstaller::Paths &paths, QString &, std::optional<QString> &) {
         // A newline in the archive path is refused before downloading.
         paths.archive.replace(QStringLiteral("update.zip"), QStringLiteral("up\ndate.zip"));
     },
     false},
    {"missingArchive",
     [](UpdateInstallerTest &, FakeBackend &backend, UpdateInstaller::Paths &, QString &url, std::optional<QString> &) {
         // The request is sent to a path the backend does not serve, so a download is attempted
         // and then fails.
         url = backend.url(QStringLiteral("/files/gone.zip"));
     },
     true},
};
} // namespace

TEST_P(UpdateInstallerRefusalTest, FailsWithoutScriptOrLaunchAndLeavesNoArchive)
{
    const RefusalCase &refusal = GetParam();
    // The archive is served and the good digest computed first, so each case's prepare only
    // changes what it needs.
    QString url = backend.serveArchive(archivePath, servedBytes);
    std::optional<QString> sha256 = sha256Of(servedBytes);
    refusal.prepare(*this, backend, paths, url, sha256);
    // Leftovers of an earlier attempt go as well.
    writeInstallerFile(paths.script, "old script");

    EXPECT_FALSE(install(url, sha256));

    // Checks that a request reached the backend exactly when the case says the archive is fetched.
    EXPECT_EQ(backend.requestCount() > 0, refusal.downloads);
    EXPECT_FALSE(QFile::exists(paths.archive));
    EXPECT_FALSE(QFile::exists(paths.script));
    EXPECT_TRUE(launcher.starts.isEmpty());
    // Exactly two statuses: the download status, then one failure status.
    ASSERT_EQ(statuses.size(), 2);
    EXPECT_EQ(statuses.constFirst(), QStringLiteral("正在下载更新..."));
    EXPECT_TRUE(statuses.constLast().startsWith(QStringLiteral("更新失败: "))) << statuses.constLast().toStdString();
}

// Each entry of refusalCases runs as its own test on a fresh fixture.
INSTANTIATE_TEST_SUITE_P(Refusals, UpdateInstallerRefusalTest, ::testing::ValuesIn(refusalCases), ParamName());
