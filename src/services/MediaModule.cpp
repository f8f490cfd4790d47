#include "services/MediaModule.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QLibrary>
#include <QMutex>

namespace {
const QString moduleName = QStringLiteral("korvane_media");

struct State
{
    QMutex mutex;
    bool looked = false;
    const MediaBackends::Factory *factory = nullptr;
    // Empty: beside the executable.
    QString folder;
};

State &state()
{
    static State s;
    return s;
}

const MediaBackends::Factory *load(const QString &folder)
{
    const QString dir = folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
    // QLibrary adds the platform's prefix and suffix (libkorvane_media.so, korvane_media.dll).
    QLibrary library(QDir(dir).filePath(moduleName));
    // Objects the module made may live until the process ends.
    library.setLoadHints(QLibrary::PreventUnloadHint);
    if (!library.load()) {
        qWarning().noquote() << QStringLiteral("media: no media module in %1 (%2); sound, system speech, video and "
                                               "QQ sign-in are off")
                                    .arg(QDir::toNativeSeparators(dir), library.errorString());
        return nullptr;
    }
    const auto entry = reinterpret_cast<KorvaneMediaEntry>(library.resolve("korvane_media_factory"));
    const MediaBackends::Factory *factory = entry ? entry(MediaBackends::version) : nullptr;
    if (!factory) {
        qWarning().noquote() << QStringLiteral("media: %1 is not this build's media module; sound, system speech, "
                                               "video and QQ sign-in are off")
                                    .arg(QDir::toNativeSeparators(library.fileName()));
        return nullptr;
    }
    qInfo().noquote() << QStringLiteral("media: loaded %1").arg(QDir::toNativeSeparators(library.fileName()));
    return factory;
}
} // namespace

namespace MediaModule {

const MediaBackends::Factory *factory()
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    if (!s.looked) {
        s.looked = true;
        s.factory = load(s.folder);
    }
    return s.factory;
}

QString missingText()
{
    return QStringLiteral("the media module is missing");
}

void lookIn(const QString &folder)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.folder = folder;
    s.looked = false;
    s.factory = nullptr;
}

void use(const MediaBackends::Factory *given)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.looked = given != nullptr;
    s.factory = given;
}

} // namespace MediaModule
