/*
 * Keeps every preference as text in a map under m_mutex, loaded once from the INI file in the
 * constructor. Ordinary sets and removals go through keep and then writeFile on the caller's
 * thread, which writes the whole store to a ".saving" file and renames it over the INI file.
 * afterWrite then runs on the store's own thread to drive the retry timer, the failure notice and
 * the spare file. setDeferred only marks names in m_deferred and starts a timer whose timeout
 * queues a write on a one-thread pool, which amends just those lines or falls back to the whole
 * file. m_fileMutex keeps writes from both threads apart, and close() settles background writes
 * before a last save.
 */
#include "core/Preferences.h"

#include "core/FailureNotices.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QSettings>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {
// Set by open() and reset by close(); instance() and isOpen() read it with no lock.
std::unique_ptr<Preferences> s_instance;

void warnCorrupt(const QString &name, const QString &text)
{
    // Only the first 80 characters are logged, so a long unreadable value such as a JSON list
    // stays short in the log; callers then use the key's default.
    qWarning().noquote() << "preferences: ignoring unreadable value for" << name << ":" << text.left(80);
}

// INI values come back as text, or as a list when the text held commas.
QString storedText(const QVariant &value)
{
    // Example: a value QSettings hands back as the list ("a", "b") is joined to "a,b", so the map
    // holds one text per name.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

// Puts `from` in the place of `to` in one step: `to` is either the old file
// or the new one, never a part of either.
bool replaceFile(const QString &from, const QString &to)
{
#ifdef Q_OS_WIN
    // MOVEFILE_REPLACE_EXISTING lets the move overwrite the old file, and MOVEFILE_WRITE_THROUGH
    // makes the call return only once the move is on the disk; a nonzero result is success.
    return MoveFileExW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(from).utf16()),
                       reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(to).utf16()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
#else
    // rename replaces an existing target in one step; 0 is success, and encodeName gives the path
    // in the file system's 8-bit encoding.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
}
} // namespace

Preferences::Preferences(const QString &iniPath, QObject *parent)
    : QObject(parent)
    , m_path(iniPath)
    , m_retry(new QTimer(this))
    , m_deferredTimer(new QTimer(this))
    , m_writer(new QThreadPool(this))
{
    // Deferred writes run one after another; they are kept apart from writes on other threads by
    // m_fileMutex, not by the pool.
    m_writer->setMaxThreadCount(1);
    m_deferredTimer->setObjectName(QStringLiteral("preferencesDeferredWriteTimer"));
    m_deferredTimer->setSingleShot(true);
    m_deferredTimer->setInterval(deferredWriteIntervalMs);
    // Single-shot, and setDeferred starts it only when idle, so the interval counts from the first
    // deferred value after a write, not the latest.
    connect(m_deferredTimer, &QTimer::timeout, this, &Preferences::writeDeferredSoon);
    // The folder must exist before the first write can create the file in it.
    QDir().mkpath(QFileInfo(iniPath).absolutePath());
    {
        // Scoped so the reading QSettings is gone once the values are copied; each value is kept
        // as plain text.
        const QSettings stored(iniPath, QSettings::IniFormat);
        for (const QString &name : stored.allKeys())
            m_values.insert(name, storedText(stored.value(name)));
    }
    m_retry->setObjectName(QStringLiteral("preferencesRetryTimer"));
    m_retry->setInterval(retryIntervalMs);
    // Each tick is a whole flush; afterWrite stops the timer once a write lands.
    connect(m_retry, &QTimer::timeout, this, &Preferences::flush);
}

// No file is written here: a store left to the end of the process is
// destroyed after the toolkit's own file machinery (close() writes first).
// The writer thread, a child, is waited for as it goes.
Preferences::~Preferences() = default;

Preferences &Preferences::instance()
{
    // Precondition: open() has run; the assertion checks it only where asserts are enabled.
    Q_ASSERT_X(s_instance, "Preferences::instance", "Preferences::open() was not called");
    return *s_instance;
}

bool Preferences::isOpen()
{
    return s_instance != nullptr;
}

namespace {
void closeInstance()
{
    // Closing twice, or before any open, does nothing.
    if (!s_instance)
        return;
    // Makes m_unsaved current before deciding whether a last write is needed.
    s_instance->settleBackgroundWrites();
    // Deferred values count as pending because they may exist in memory only.
    const bool pending = s_instance->hasUnsavedChanges() || s_instance->hasDeferredChanges();
    if (pending && !s_instance->saveBeforeClosing())
        qWarning().noquote() << "preferences: closing with changes that could not be written to" << s_instance->path()
                             << "- they are lost";
    // Destroying the store also destroys its timers and writer pool, which are its children.
    s_instance.reset();
}
} // namespace

void Preferences::open(const QString &iniPath)
{
    // The old store's pending changes are written before the new one loads the file in its
    // constructor.
    closeInstance();
    s_instance = std::make_unique<Preferences>(iniPath);
}

void Preferences::close()
{
    closeInstance();
}

QString Preferences::path() const
{
    return m_path;
}

bool Preferences::contains(const QString &name) const
{
    const QMutexLocker lock(&m_mutex);
    return m_values.contains(name);
}

void Preferences::remove(const QString &name)
{
    {
        const QMutexLocker lock(&m_mutex);
        // A name that is not there writes nothing and emits nothing.
        if (!m_values.remove(name))
            return;
    }
    afterWrite(writeFile());
    emit changed(name);
}

QStringList Preferences::allKeys() const
{
    const QMutexLocker lock(&m_mutex);
    return m_values.keys();
}

QString Preferences::stored(const QString &name, bool *found) const
{
    const QMutexLocker lock(&m_mutex);
    // `found` must point somewhere: it is written without a check.
    const auto it = m_values.constFind(name);
    *found = it != m_values.constEnd();
    return *found ? it.value() : QString();
}

QString Preferences::rawText(const QString &name) const
{
    bool found = false;
    // Missing and empty both give an empty text here; callers that need the difference use
    // contains.
    return stored(name, &found);
}

bool Preferences::flush()
{
    // Runs on the caller's thread under m_fileMutex, so it waits for a deferred write under way.
    const bool written = writeFile();
    afterWrite(written);
    return written;
}

void Preferences::settleBackgroundWrites()
{
    m_writer->waitForDone();
    // A failed background write reports through a queued call: take it now.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

bool Preferences::saveBeforeClosing()
{
    // Order on a full disk: flush fails, the spare file is removed (no spare, or one that will not
    // go, means the changes are lost), m_spareChecked is cleared so the landing write's afterWrite
    // tries to remake the spare, then flush runs again.
    if (flush())
        return true;
    // The disk is full: the spare room makes way for the last write.
    if (!QFileInfo::exists(sparePath()) || !QFile::remove(sparePath()))
        return false;
    m_spareChecked = false;
    if (!flush())
        return false;
    qInfo().noquote() << "preferences: the spare room took the last changes in" << m_path;
    return true;
}

QString Preferences::sparePath() const
{
    return m_path + QStringLiteral(".spare");
}

QString Preferences::deniedFolder() const
{
    // Only a folder that exists and refuses writes counts as denied; a missing folder or any other
    // cause reads as a full disk.
    const QFileInfo folder(QFileInfo(m_path).absolutePath());
    if (folder.isDir() && !folder.isWritable())
        return QDir::toNativeSeparators(folder.filePath());
    return {};
}

QString Preferences::saveFailedText() const
{
    // The cause comes from the folder's state when called, not from the error of the failed write.
    const QString denied = deniedFolder();
    if (!denied.isEmpty())
        return QStringLiteral("没有写入权限（%1），部分设置未能保存").arg(denied);
    return QStringLiteral("存储空间不足，部分设置未能保存");
}

QString Preferences::saveFailureCause() const
{
    const QString denied = deniedFolder();
    if (!denied.isEmpty())
        return QStringLiteral("没有写入权限：") + denied;
    return QStringLiteral("存储空间不足");
}

void Preferences::keepSpareRoom()
{
    m_spareChecked = true;
    // Example: a 10 KiB store wants 64 KiB of spare, a 40 KiB store wants 80 KiB; size() of a
    // missing spare file is 0.
    const qint64 wanted = qMax(spareBytes, 2 * QFileInfo(m_path).size());
    QFile spare(sparePath());
    if (spare.size() >= wanted)
        return;
    // Written out, not just sized: a file with holes keeps no room on the disk.
    bool made = spare.open(QIODevice::WriteOnly | QIODevice::Append);
    // Appending keeps what an earlier, smaller spare holds, so only the shortfall is written, in
    // 16 KiB blocks; the file may end up to one block over the target.
    const QByteArray block(16 * 1024, '\0');
    while (made && spare.size() < wanted)
        made = spare.write(block) == block.size();
    made = made && spare.flush();
    spare.close();
    // A partial spare is removed, and m_spareChecked, set above, stays true, so later writes do
    // not retry; only saveBeforeClosing clears it.
    if (!made) {
        QFile::remove(sparePath());
        qInfo().noquote() << "preferences: no room for the spare beside" << m_path;
    }
}

void Preferences::setRetryInterval(int ms)
{
    m_retry->setInterval(ms);
}

bool Preferences::writeFile()
{
    // Every file write from any thread takes this lock, so the ".saving" file never has two
    // writers.
    const QMutexLocker writing(&m_fileMutex);
    return writeWholeFile();
}

bool Preferences::writeWholeFile()
{
    QMap<QString, QString> values;
    {
        const QMutexLocker lock(&m_mutex);
        // A copy is taken so the lock is released before the disk is touched; clearing m_deferred
        // here lets a timed write that follows find nothing to do.
        values = m_values;
        // This write takes the deferred values too.
        m_deferred.clear();
    }
    // The whole store goes to a new file, which then takes the old one's
    // place; a failure leaves the old file as it was.
    const QString saving = m_path + QStringLiteral(".saving");
    // A ".saving" file left by an earlier failure is dropped so QSettings starts from an empty
    // file.
    QFile::remove(saving);
    bool written = false;
    {
        QSettings out(saving, QSettings::IniFormat);
        out.clear();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            out.setValue(it.key(), it.value());
        // sync puts the values on the disk; status reports access or format errors.
        out.sync();
        written = out.status() == QSettings::NoError;
    }
    // An empty store writes no file of its own: an empty file stands for it.
    if (written && !QFileInfo::exists(saving)) {
        // Without this file the rename below would fail, and emptying the store could never be
        // saved.
        QFile empty(saving);
        written = empty.open(QIODevice::WriteOnly) && empty.flush();
    }
    // The rename only follows a complete write; on any failure the temporary file is removed so
    // the next write starts fresh.
    if (written && !replaceFile(saving, m_path))
        written = false;
    if (!written)
        QFile::remove(saving);
    return written;
}

void Preferences::afterWrite(bool written)
{
    // The retry timer and the signal belong to the store's own thread.
    if (QThread::currentThread() != thread()) {
        // Deferred writes end on the pool thread; this queues the same outcome back to the store's
        // thread, where settleBackgroundWrites can deliver it at once.
        QMetaObject::invokeMethod(
            this, [this, written] { afterWrite(written); }, Qt::QueuedConnection);
        return;
    }
    if (written) {
        // Only the write that ends a failure logs and resolves the notice; other successful writes
        // just stop a timer that is idle.
        if (m_unsaved) {
            qInfo().noquote() << "preferences: the kept changes are written to" << m_path;
            FailureNotices::instance().resolve(FailureNotices::Topic::UnsavedChanges, QStringLiteral("preferences"));
        }
        m_unsaved = false;
        m_retry->stop();
        if (!m_spareChecked)
            keepSpareRoom();
        return;
    }
    // Kept in memory and tried again until it lands.
    if (!m_retry->isActive())
        m_retry->start();
    // The retry timer repeats, one flush per tick, until a write lands; further failures stay
    // quiet, so the notice and saveFailed come once per change from saved to unsaved.
    if (m_unsaved)
        return;
    m_unsaved = true;
    qWarning().noquote() << "preferences: could not write" << m_path << "- keeping the changes and trying again";
    FailureNotices::instance().report(FailureNotices::Topic::UnsavedChanges, QStringLiteral("preferences"),
                                      saveFailedText());
    emit saveFailed();
}

bool Preferences::get(const PrefKey<bool> &key) const
{
    bool found = false;
    // Trimmed and lower-cased, so " TRUE " reads as true; anything but true, false, 1 or 0 is
    // logged and gives the default.
    const QString text = stored(key.name, &found).trimmed().toLower();
    if (!found)
        return key.defaultValue;
    if (text == u"true" || text == u"1")
        return true;
    if (text == u"false" || text == u"0")
        return false;
    warnCorrupt(key.name, text);
    return key.defaultValue;
}

int Preferences::get(const PrefKey<int> &key) const
{
    bool found = false;
    const QString text = stored(key.name, &found);
    if (!found)
        return key.defaultValue;
    bool ok = false;
    // Example: " 42 " gives 42, while "4.2" or an empty text logs a warning and gives the default.
    const int value = text.trimmed().toInt(&ok);
    if (ok)
        return value;
    warnCorrupt(key.name, text);
    return key.defaultValue;
}

qint64 Preferences::get(const PrefKey<qint64> &key) const
{
    bool found = false;
    const QString text = stored(key.name, &found);
    if (!found)
        return key.defaultValue;
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (ok)
        return value;
    warnCorrupt(key.name, text);
    return key.defaultValue;
}

double Preferences::get(const PrefKey<double> &key) const
{
    bool found = false;
    const QString text = stored(key.name, &found);
    if (!found)
        return key.defaultValue;
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // Texts such as "inf" or "nan" parse, but their non-finite results fall back to the default.
    if (ok && qIsFinite(value))
        return value;
    warnCorrupt(key.name, text);
    return key.defaultValue;
}

QString Preferences::get(const PrefKey<QString> &key) const
{
    bool found = false;
    const QString text = stored(key.name, &found);
    // An empty stored text comes back as empty, not as the default.
    return found ? text : key.defaultValue;
}

// Lists are kept as a JSON array of texts, so empty lists, one-item lists
// and items with commas all come back as they went in.
QStringList Preferences::get(const PrefKey<QStringList> &key) const
{
    bool found = false;
    const QString text = stored(key.name, &found);
    if (!found)
        return key.defaultValue;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray()) {
        warnCorrupt(key.name, text);
        return key.defaultValue;
    }
    QStringList list;
    // Items that are not strings, such as numbers, are dropped and the rest of the list kept.
    for (const QJsonValue &item : doc.array()) {
        if (item.isString())
            list.append(item.toString());
    }
    return list;
}

bool Preferences::keep(const QString &name, const QString &text)
{
    const QMutexLocker lock(&m_mutex);
    const auto it = m_values.constFind(name);
    // An unchanged value returns false, so callers skip both the write and the changed signal.
    if (it != m_values.constEnd() && it.value() == text)
        return false;
    m_values.insert(name, text);
    return true;
}

void Preferences::writeThrough(const QString &name, const QString &text)
{
    // The write is tried on the caller's thread before changed is emitted.
    if (!keep(name, text))
        return;
    afterWrite(writeFile());
    emit changed(name);
}

void Preferences::setDeferred(const PrefKey<int> &key, int value)
{
    // The value is in m_values at once, so get returns it before any write.
    if (!keep(key.name, QString::number(value)))
        return;
    {
        const QMutexLocker lock(&m_mutex);
        // Added after keep released the lock; a whole write landing in between only leaves the
        // name for a harmless extra amend.
        m_deferred.insert(key.name);
    }
    // Not restarted while running, so a value set every few seconds still waits at most one
    // interval.
    if (!m_deferredTimer->isActive())
        m_deferredTimer->start();
    emit changed(key.name);
}

void Preferences::setDeferredWriteInterval(int ms)
{
    m_deferredTimer->setInterval(ms);
}

bool Preferences::hasDeferredChanges() const
{
    const QMutexLocker lock(&m_mutex);
    return !m_deferred.isEmpty();
}

void Preferences::writeDeferredSoon()
{
    m_writer->start([this] {
        bool written = true;
        {
            // Held across the read and the write; the fallback calls writeWholeFile rather than
            // writeFile because this lock is already taken.
            const QMutexLocker writing(&m_fileMutex);
            QMap<QString, QString> deferred;
            {
                const QMutexLocker lock(&m_mutex);
                // Values are read now, so a deferred value changed again since the timer started
                // is written with its latest number.
                for (const QString &name : std::as_const(m_deferred))
                    deferred.insert(name, m_values.value(name));
                m_deferred.clear();
            }
            // Empty when a whole write after setDeferred already took these names.
            if (deferred.isEmpty())
                return;
            // A store with changes still unwritten, or a file this cannot
            // amend, is written whole.
            if (m_unsaved || !writeDeferredOnly(deferred))
                written = writeWholeFile();
        }
        // A write that lands with nothing kept unsaved before has nothing
        // to tell the interface thread, which then sleeps on.
        if (!written || m_unsaved)
            afterWrite(written);
    });
}

namespace {
// A name and a value the INI file holds as they are, with no quoting or
// escape: what the deferred values are (usage_20260305=120).
bool isPlainName(const QString &name)
{
    // Example: "usage_x1" passes, "a.b" or "a b" fails, which sends the batch to a whole-file
    // write.
    if (name.isEmpty())
        return false;
    return std::all_of(name.cbegin(), name.cend(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
    });
}

bool isPlainNumber(const QString &text)
{
    bool ok = false;
    text.toInt(&ok);
    // "120" and "-5" pass; " 120", "+120" and "1e3" fail, so the text written is exactly what get
    // reads back.
    return ok && text == text.trimmed() && !text.startsWith(u'+');
}
} // namespace

bool Preferences::writeDeferredOnly(const QMap<QString, QString> &deferred)
{
    // A single name or value that would need quoting sends the whole batch to writeWholeFile.
    for (auto it = deferred.cbegin(); it != deferred.cend(); ++it) {
        if (!isPlainName(it.key()) || !isPlainNumber(it.value()))
            return false;
    }
    QFile current(m_path);
    // A missing or unreadable file also falls back to the whole write, which creates it.
    if (!current.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = current.readAll();
    current.close();
    // The file keeps its line ending: CRLF when any line has it, else LF.
    const QByteArray end = text.contains("\r\n") ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
    QList<QByteArray> lines = text.split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    // Values without a group stand in the section [General]; the lines of a
    // value the file holds already are replaced, the others go first in it.
    qsizetype general = -1;
    qsizetype sectionEnd = lines.size();
    // Finds the first "[General]" line and the next section header after it; general stays -1 when
    // the file has none.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        if (!line.startsWith('['))
            continue;
        if (general >= 0) {
            sectionEnd = i;
            break;
        }
        if (line == "[General]")
            general = i;
    }
    if (general < 0) {
        // An empty file splits into one empty line, dropped so the result is just the section and
        // its entries.
        if (lines.size() == 1 && lines.first().isEmpty())
            lines.clear();
        lines.prepend(QByteArrayLiteral("[General]"));
        general = 0;
        sectionEnd = 1;
        if (lines.size() > 1)
            lines.insert(1, QByteArray());
    }
    for (auto it = deferred.cbegin(); it != deferred.cend(); ++it) {
        const QByteArray name = it.key().toLatin1();
        const QByteArray entry = name + '=' + it.value().toLatin1();
        bool replaced = false;
        // Every matching line in the section is replaced, duplicates included; a match compares
        // the trimmed text left of the first '='.
        for (qsizetype i = general + 1; i < sectionEnd; ++i) {
            const QByteArray &line = lines.at(i);
            const qsizetype equals = line.indexOf('=');
            if (equals > 0 && line.left(equals).trimmed() == name) {
                lines[i] = entry;
                replaced = true;
            }
        }
        if (!replaced) {
            // Each new entry goes straight under the header, so of several the last inserted ends
            // up first.
            lines.insert(general + 1, entry);
            ++sectionEnd;
        }
    }
    const QString saving = m_path + QStringLiteral(".saving");
    QFile out(saving);
    // flush() only empties Qt's buffer into the file; nothing waits for the disk itself.
    bool written = out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    const QByteArray amended = lines.join(end);
    written = written && out.write(amended) == amended.size();
    written = written && out.flush();
    out.close();
    // Close errors count too, and the rename only follows a complete write.
    written = written && out.error() == QFileDevice::NoError && replaceFile(saving, m_path);
    if (!written)
        QFile::remove(saving);
    return written;
}

void Preferences::set(const PrefKey<bool> &key, bool value)
{
    // Stored as "true" or "false", which get reads back along with "1" and "0".
    writeThrough(key.name, value ? QStringLiteral("true") : QStringLiteral("false"));
}

void Preferences::set(const PrefKey<int> &key, int value)
{
    writeThrough(key.name, QString::number(value));
}

void Preferences::set(const PrefKey<qint64> &key, qint64 value)
{
    writeThrough(key.name, QString::number(value));
}

void Preferences::set(const PrefKey<double> &key, double value)
{
    // 17 significant digits bring any finite double back exactly; 0.3 is stored as
    // 0.29999999999999999.
    writeThrough(key.name, QString::number(value, 'g', 17));
}

void Preferences::set(const PrefKey<QString> &key, const QString &value)
{
    writeThrough(key.name, value);
}

void Preferences::set(const PrefKey<QStringList> &key, const QStringList &value)
{
    // Example: the list ("a", "b,c") is stored as ["a","b,c"], and an empty list as [].
    writeThrough(key.name,
                 QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(value)).toJson(QJsonDocument::Compact)));
}
