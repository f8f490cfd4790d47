/*
 * Finds, inspects and loads the media module once per process, keeping the verdict in one
 * mutex-guarded State that factory(), check(), status() and the test hooks lookIn() and use() all
 * read or reset. Before anything reaches QLibrary, inspect() checks that the file exists and that
 * isWholeLibrary() finds its ELF or PE headers and loadable parts inside the file, so a cut-short
 * library is refused instead of mapped. check() stops at that inspection plus a scan for the entry
 * point's name, while factory() goes on to load the library and call its entry with
 * MediaBackends::version. When the status turns Missing or Unusable, tellListener() calls the one
 * registered listener once, with the lock released.
 */
#include "services/MediaModule.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QMutex>
#include <QtEndian>

#include <cstring>
#include <limits>

namespace {
const QString moduleName = QStringLiteral("korvane_media");

// Every access goes through state() with mutex held. looked means a verdict exists, so neither
// factory() nor check() looks again until lookIn() or use() clears it; told is reset whenever the
// status or listener changes, so each bad status reaches the listener once.
struct State
{
    QMutex mutex;
    bool looked = false;
    const MediaBackends::Factory *factory = nullptr;
    MediaModule::Status status = MediaModule::Status::Unknown;
    // Empty: beside the executable.
    QString folder;
    std::function<void(MediaModule::Status)> listener;
    // Whether the listener has heard of the current status.
    bool told = false;
};

// A function-local static, so the State is built on first use from whichever thread comes first,
// and the language makes that construction happen once.
State &state()
{
    static State s;
    return s;
}

QString folderOf(const QString &folder)
{
    return folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
}

// Each refusal path in inspect() and load() ends in this warning, directly or through
// sayForeign(), so the console names what is turned off.
void sayOff(const QString &what)
{
    qWarning().noquote() << what + QStringLiteral("; sound, system speech, video and QQ sign-in are off");
}

void sayForeign(const QString &path)
{
    sayOff(QStringLiteral("media: %1 is not this build's media module").arg(QDir::toNativeSeparators(path)));
}

// Used both by namesTheEntry(), which scans the raw bytes for it, and by load(), which resolves
// the symbol of the same name.
const QByteArray entryName = QByteArrayLiteral("korvane_media_factory");

// Whether the file holds the entry point's name anywhere: a library that
// exports it has the name in its dynamic string table, so a file without it
// is another library, found without loading it.
bool namesTheEntry(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The file is read in 1 MiB chunks, and the last entryName.size() - 1 bytes of each window are
    // carried into the next, so a name split across a boundary is still found: the name is 21
    // bytes, so 20 are carried, and a match starting 5 bytes before a boundary has those 5 carried
    // and its other 16 in the next read.
    constexpr qint64 chunk = 1 << 20;
    QByteArray carried;
    while (!file.atEnd()) {
        const QByteArray read = file.read(chunk);
        // A failed read gives empty; stopping there counts the file as not naming the entry.
        if (read.isEmpty())
            break;
        const QByteArray window = carried + read;
        if (window.contains(entryName))
            return true;
        carried = window.right(entryName.size() - 1);
    }
    return false;
}

// What looking at the file in `folder` says, without loading it: Missing,
// Unusable (cut short, not a library, or, with `readWhole`, a library without
// the entry point) or Unknown (it looks whole). Says why on the console when
// it is not Unknown.
MediaModule::Status inspect(const QString &folder, bool readWhole = false)
{
    // Cheapest checks first: existence, then header sanity, then the whole-file scan only when
    // readWhole is set. A file passing all of them stays Unknown, because only loading it shows
    // that it works.
    const QString path = MediaModule::filePath(folderOf(folder));
    if (!QFileInfo(path).isFile()) {
        sayOff(QStringLiteral("media: no media module in %1 (%2 is not there)")
                   .arg(QDir::toNativeSeparators(folderOf(folder)), QFileInfo(path).fileName()));
        return MediaModule::Status::Missing;
    }
    QString why;
    if (!MediaModule::isWholeLibrary(path, &why)) {
        qInfo().noquote() << QStringLiteral("media: %1: %2").arg(QDir::toNativeSeparators(path), why);
        sayForeign(path);
        return MediaModule::Status::Unusable;
    }
    if (readWhole && !namesTheEntry(path)) {
        qInfo().noquote() << QStringLiteral("media: %1 has no %2")
                                 .arg(QDir::toNativeSeparators(path), QString::fromLatin1(entryName));
        sayForeign(path);
        return MediaModule::Status::Unusable;
    }
    return MediaModule::Status::Unknown;
}

// Called by factory() under the lock once per verdict; it always writes a status through `status`
// and returns non-null only when that status is Loaded.
const MediaBackends::Factory *load(const QString &folder, MediaModule::Status *status)
{
    *status = inspect(folder);
    if (*status != MediaModule::Status::Unknown)
        return nullptr;
    const QString path = MediaModule::filePath(folderOf(folder));
    QLibrary library(path);
    // Objects the module made may live until the process ends.
    library.setLoadHints(QLibrary::PreventUnloadHint);
    if (!library.load()) {
        sayOff(
            QStringLiteral("media: %1 does not load (%2)").arg(QDir::toNativeSeparators(path), library.errorString()));
        *status = MediaModule::Status::Unusable;
        return nullptr;
    }
    const auto entry = reinterpret_cast<KorvaneMediaEntry>(library.resolve(entryName.constData()));
    // A missing symbol and an entry that rejects this build's version both end here as null, and
    // both are reported as a foreign module.
    const MediaBackends::Factory *factory = entry ? entry(MediaBackends::version) : nullptr;
    if (!factory) {
        sayForeign(library.fileName());
        *status = MediaModule::Status::Unusable;
        return nullptr;
    }
    qInfo().noquote() << QStringLiteral("media: loaded %1").arg(QDir::toNativeSeparators(library.fileName()));
    *status = MediaModule::Status::Loaded;
    return factory;
}

// Tells the listener, outside the lock, when the status has just become final and bad.
void tellListener(State &s, QMutexLocker<QMutex> &lock)
{
    // Only a bad status, a listener and no earlier telling lead on; set told before unlocking, so
    // a second caller arriving after the unlock stays silent.
    if (s.told || !MediaModule::isUnusable(s.status) || !s.listener)
        return;
    s.told = true;
    // Copied before unlocking so the callback runs without the mutex: a listener that calls
    // status() or factory() would otherwise block on the non-recursive mutex this thread already
    // holds.
    const auto listener = s.listener;
    const MediaModule::Status status = s.status;
    lock.unlock();
    listener(status);
}

// Reads the file's headers as the loader would see them.
class Headers
{
public:
    Headers(QFile &file, qint64 size)
        : m_file(file)
        , m_size(size)
    {
    }

    qint64 size() const { return m_size; }

    // `count` bytes at `offset`; empty when they are not all inside the file.
    QByteArray at(quint64 offset, quint64 count)
    {
        // Reads are capped at 1 MiB, so a corrupt count in a header cannot make it allocate a huge
        // buffer; a short read also gives empty, which callers treat as past the end.
        if (!inside(offset, count) || count > 1024 * 1024 || !m_file.seek(qint64(offset)))
            return {};
        const QByteArray bytes = m_file.read(qint64(count));
        return quint64(bytes.size()) == count ? bytes : QByteArray();
    }

    bool inside(quint64 offset, quint64 count) const
    {
        // Compared as count <= size - offset after checking offset <= size, so offset + count is
        // never formed and cannot wrap: with size 1000, offset 900 and count 200, 200 > 100 fails.
        return offset <= quint64(m_size) && count <= quint64(m_size) - offset;
    }

private:
    QFile &m_file;
    qint64 m_size;
};

// memcpy has no alignment requirement, so any offset works; callers must already know that offset
// + sizeof(T) lies inside bytes.
template <typename T> T number(const QByteArray &bytes, int offset, bool bigEndian)
{
    T value;
    std::memcpy(&value, bytes.constData() + offset, sizeof(T));
    return bigEndian ? qFromBigEndian(value) : qFromLittleEndian(value);
}

// Each program header's segment with a nonzero file length must lie inside the file, at least one
// segment must be loadable, and the section header table, when present, must fit too. Field
// positions differ between the 32-bit and 64-bit layouts.
bool wholeElf(Headers &headers, QString *why)
{
    const QByteArray ident = headers.at(0, 16);
    if (ident.isEmpty()) {
        *why = QStringLiteral("the file ends inside its ELF header");
        return false;
    }
    // Identification byte 4 picks the class (1 for 32-bit, 2 for 64-bit) and byte 5 the byte order
    // (1 little-endian, 2 big-endian); any other value is refused.
    const bool wide = ident.at(4) == 2;
    const bool big = ident.at(5) == 2;
    if ((ident.at(4) != 1 && !wide) || (ident.at(5) != 1 && !big)) {
        *why = QStringLiteral("an ELF file of an unknown kind");
        return false;
    }
    const QByteArray header = headers.at(0, wide ? 64 : 52);
    if (header.isEmpty()) {
        *why = QStringLiteral("the file ends inside its ELF header");
        return false;
    }
    const quint64 programOffset = wide ? number<quint64>(header, 32, big) : number<quint32>(header, 28, big);
    const quint64 sectionOffset = wide ? number<quint64>(header, 40, big) : number<quint32>(header, 32, big);
    const int base = wide ? 54 : 42;
    const quint16 programSize = number<quint16>(header, base, big);
    const quint16 programCount = number<quint16>(header, base + 2, big);
    const quint16 sectionSize = number<quint16>(header, base + 4, big);
    const quint16 sectionCount = number<quint16>(header, base + 6, big);
    // Requiring entries at least the standard size keeps the reads up to entry + 40 (64-bit) or
    // entry + 20 (32-bit) inside each entry.
    if (programCount == 0 || programSize < (wide ? 56 : 32)) {
        *why = QStringLiteral("no program headers");
        return false;
    }
    // Both factors are 16-bit, so the product stays below 2^32 and cannot overflow in quint64;
    // at() then refuses a table past the end or over 1 MiB.
    const QByteArray table = headers.at(programOffset, quint64(programSize) * programCount);
    if (table.isEmpty()) {
        *why = QStringLiteral("the program headers lie past the end of the file");
        return false;
    }
    bool loadable = false;
    for (int index = 0; index < programCount; ++index) {
        const int entry = index * programSize;
        const quint32 type = number<quint32>(table, entry, big);
        const quint64 offset = wide ? number<quint64>(table, entry + 8, big) : number<quint32>(table, entry + 4, big);
        const quint64 length = wide ? number<quint64>(table, entry + 32, big) : number<quint32>(table, entry + 16, big);
        constexpr quint32 loadType = 1;
        loadable = loadable || type == loadType;
        // A segment with zero file length takes no bytes from the file, so only nonzero ones are
        // checked.
        if (length > 0 && !headers.inside(offset, length)) {
            *why = QStringLiteral("segment %1 (bytes %2 to %3) lies past the end of the file (%4 bytes)")
                       .arg(index)
                       .arg(offset)
                       .arg(offset + length)
                       .arg(headers.size());
            return false;
        }
    }
    if (!loadable) {
        *why = QStringLiteral("nothing to load");
        return false;
    }
    // A zero offset or count means there is no section header table to check.
    if (sectionOffset != 0 && sectionCount != 0
        && !headers.inside(sectionOffset, quint64(sectionSize) * sectionCount)) {
        *why = QStringLiteral("the section headers lie past the end of the file");
        return false;
    }
    return true;
}

// Follows the DOS header's pointer at 0x3c to the PE signature and COFF header, then checks that
// the section table and each section's raw data lie inside the file.
bool wholePe(Headers &headers, QString *why)
{
    const QByteArray dos = headers.at(0, 64);
    // A file shorter than the DOS header leaves peOffset at 0, so the signature check below sees
    // the MZ bytes and fails.
    const quint32 peOffset = dos.isEmpty() ? 0 : number<quint32>(dos, 0x3c, false);
    const QByteArray coff = headers.at(peOffset, 24);
    if (coff.isEmpty() || !coff.startsWith(QByteArrayLiteral("PE\0\0"))) {
        *why = QStringLiteral("no PE header");
        return false;
    }
    const quint16 sectionCount = number<quint16>(coff, 6, false);
    const quint16 optionalSize = number<quint16>(coff, 20, false);
    constexpr int sectionEntry = 40;
    // The section table starts after the 24-byte signature and COFF header plus the optional
    // header, whose size the COFF header gives; each 40-byte entry has its raw size at +16 and raw
    // offset at +20.
    const QByteArray sections = headers.at(quint64(peOffset) + 24 + optionalSize, quint64(sectionCount) * sectionEntry);
    if (sectionCount == 0 || sections.isEmpty()) {
        *why = QStringLiteral("the section table lies past the end of the file");
        return false;
    }
    for (int index = 0; index < sectionCount; ++index) {
        const quint32 length = number<quint32>(sections, index * sectionEntry + 16, false);
        const quint32 offset = number<quint32>(sections, index * sectionEntry + 20, false);
        if (length > 0 && !headers.inside(offset, length)) {
            *why = QStringLiteral("section %1 lies past the end of the file").arg(index);
            return false;
        }
    }
    return true;
}
} // namespace

namespace MediaModule {

// Only the first call after a reset loads; later calls return the cached pointer, which is null
// when the verdict was Missing or Unusable, including one recorded by check().
const MediaBackends::Factory *factory()
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    if (!s.looked) {
        s.looked = true;
        s.factory = load(s.folder, &s.status);
    }
    const MediaBackends::Factory *found = s.factory;
    tellListener(s, lock);
    return found;
}

Status status()
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    return s.status;
}

// Unlike factory(), a file that looks whole leaves looked false, so factory() still loads it later
// and a second check() reads the file again.
Status check()
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    if (!s.looked) {
        const Status found = inspect(s.folder, true);
        // A bad file is final: factory() gives nothing without looking again.
        if (found != Status::Unknown) {
            s.looked = true;
            s.status = found;
        }
    }
    const Status found = s.status;
    tellListener(s, lock);
    return found;
}

// Resetting told lets a new listener hear an already known bad status at once, on the calling
// thread.
void setUnusableListener(std::function<void(Status)> listener)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.listener = std::move(listener);
    s.told = false;
    tellListener(s, lock);
}

QString missingText()
{
    return QStringLiteral("the media module is missing");
}

bool isMissingText(const QString &reason)
{
    // trimmed() lets a reason with surrounding whitespace still match.
    return reason.trimmed() == missingText();
}

QString learnerReason(Status status)
{
    // Any status other than Unusable, Unknown included, gives the missing text.
    return status == Status::Unusable ? QStringLiteral("此安装的媒体组件已损坏或版本不符")
                                      : QStringLiteral("此安装缺少媒体组件");
}

QString learnerText(Status status)
{
    return learnerReason(status) + QStringLiteral("：声音、朗读、视频和 QQ 登录都不可用，重新安装可修复");
}

// Reads the file only through Headers and picks the checker by the first four bytes; an open
// failure or an unknown kind leaves whole false, with the reason in problem.
bool isWholeLibrary(const QString &path, QString *why)
{
    QString problem;
    bool whole = false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        problem = file.errorString();
    } else {
        Headers headers(file, file.size());
        const QByteArray magic = headers.at(0, 4);
        if (magic
            == QByteArrayLiteral("\x7f"
                                 "ELF")) {
            whole = wholeElf(headers, &problem);
        } else if (magic.startsWith("MZ")) {
            whole = wholePe(headers, &problem);
        } else if (magic.size() == 4
                   && (magic == QByteArrayLiteral("\xcf\xfa\xed\xfe") || magic == QByteArrayLiteral("\xce\xfa\xed\xfe")
                       || magic == QByteArrayLiteral("\xca\xfe\xba\xbe"))) {
            // Mach-O: its loader reads the file rather than mapping past its end.
            whole = true;
        } else {
            problem = magic.size() < 4 ? QStringLiteral("the file is too short to be a library")
                                       : QStringLiteral("not a library file");
        }
    }
    if (why)
        *why = problem;
    return whole;
}

QString filePath(const QString &folder)
{
#if defined(Q_OS_WIN)
    const QString name = moduleName + QStringLiteral(".dll");
#else
    // A CMake MODULE library is a .so on every Unix, macOS included.
    const QString name = QStringLiteral("lib") + moduleName + QStringLiteral(".so");
#endif
    return QDir(folder).filePath(name);
}

void lookIn(const QString &folder)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    // The listener stays; clearing told and the verdict makes the next factory() or check() look
    // in the new folder and report a new bad verdict again.
    s.folder = folder;
    s.looked = false;
    s.factory = nullptr;
    s.status = Status::Unknown;
    s.told = false;
}

void use(const MediaBackends::Factory *given)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    // A non-null factory counts as Loaded with looked set, so factory() returns it without
    // touching the disk; null goes back to Unknown with looked false, so the next call looks for
    // the module again.
    s.looked = given != nullptr;
    s.factory = given;
    s.status = given ? Status::Loaded : Status::Unknown;
    s.told = false;
}

} // namespace MediaModule
