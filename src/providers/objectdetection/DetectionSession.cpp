/*
 * Runs the recognition page's flow. A pick resets all state and decodes the picture on the work
 * pool, and only a decodable picture goes to the recogniser; its results become entries that the
 * page renames, removes, places, drags and saves. Each asynchronous decode or recognition answer
 * is checked against m_run, so only the latest one changes state. Saving and listing also run on
 * the work pool and report back only through the notice and savedListed signals.
 */
#include "providers/objectdetection/DetectionSession.h"

#include "core/Clock.h"
#include "core/LocalFileRead.h"
#include "core/WorkPool.h"
#include "providers/objectdetection/SavedRecognitions.h"
#include "services/DeepSeekVisionService.h"
#include "services/ErrorText.h"
#include "services/VisionDecoding.h"
#include "utils/FutureWatch.h"

#include <QDebug>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <utility>

namespace {

// What a background decode hands back: a null display means the file cannot be shown, and the
// cause says why.
struct Decoded
{
    QSize size;
    QImage display;
    // Why the picture cannot be shown, for the learner; empty when it can.
    QString cause;
};

// The file's first frame: its size in pixels and a copy small enough to draw
// quickly, decoded at that size. A file the decoder cannot read (the same
// decode the service makes before sending) gives an empty size.
Decoded decodePictureFile(const QString &path)
{
    Decoded decoded;
    // Only a regular file within the cap: a pipe or a device would never end.
    const LocalFileRead::Result read = LocalFileRead::readRegular(path, VisionDecoding::maxPictureFileBytes);
    if (!read.ok()) {
        qWarning().noquote() << "object detection: cannot read" << path << read.error;
        decoded.cause = VisionDecoding::fileCause(read);
        return decoded;
    }
    // The picture is decoded scaled to displaySide on its longer side, while fullSize keeps the
    // original pixel size that m_pictureSize and the box geometry use.
    PictureDecoding::Scaled frame = VisionDecoding::decodePicture(read.bytes, DetectionSession::displaySide);
    if (frame.picture.isNull()) {
        qWarning().noquote() << "object detection: cannot decode" << path << frame.error;
        decoded.cause = frame.cause;
        return decoded;
    }
    decoded.size = frame.fullSize;
    decoded.display = std::move(frame.picture);
    return decoded;
}

} // namespace

QString DetectionSession::saveFailedText(const QString &cause)
{
    return QStringLiteral("保存失败: ") + cause;
}

// With no recognizer the session makes its own vision service, parented to it so Qt deletes it
// with the session.
DetectionSession::DetectionSession(Recognizer recognize, QObject *parent)
    : QObject(parent)
    , m_recognize(std::move(recognize))
{
    if (!m_recognize)
        m_vision = new DeepSeekVisionService(this);
}

DetectionSession::~DetectionSession()
{
    // A recognition still running is cancelled; its answer has nowhere to go.
    if (m_vision)
        m_vision->dispose();
}

std::optional<QString> DetectionSession::placingLabel() const
{
    // placing is an index, so it is checked against the list before it is used.
    if (m_placing && *m_placing >= 0 && *m_placing < m_entries.size())
        return m_entries.at(*m_placing).nameCn;
    return std::nullopt;
}

bool DetectionSession::showsOverlay() const
{
    const bool anyBox = std::any_of(m_entries.cbegin(), m_entries.cend(),
                                    [](const DetectionEntry &entry) { return entry.object.box.has_value(); });
    return !m_pictureSize.isEmpty() && (anyBox || m_placing.has_value());
}

std::optional<QSizeF> DetectionSession::imageArea(const QSizeF &area) const
{
    const FitGeometry fit = FitGeometry::of(m_pictureSize, area);
    if (!fit.isValid())
        return std::nullopt;
    return fit.fittedSize(m_pictureSize);
}

// ----- picking and recognition -----

void DetectionSession::pick(const QString &path)
{
    m_imagePath = path;
    m_entries.clear();
    m_error.reset();
    m_placing.reset();
    m_selected.reset();
    m_pictureSize = QSizeF();
    m_display = QImage();
    // m_unreadable is cleared too, so a retry on the new picture never repeats the old cause.
    m_unreadable.clear();
    // Busy from the pick on: the picture is decoded first and sent only when
    // it can be shown.
    m_stage = Stage::decoding;
    // A new run number here makes any decode or recognition still under way for the old picture
    // drop its answer.
    const int run = ++m_run;
    emit pictureChanged();
    emit changed();
    decode(path, run);
}

void DetectionSession::decode(const QString &path, int run)
{
    // The decode runs on the work pool, off the calling thread.
    whenFinished(QtConcurrent::run(&WorkPool::instance(), decodePictureFile, path), this,
                 [this, run](const QFuture<Decoded> &done) {
                     if (run != m_run)
                         return;
                     m_stage = Stage::idle;
                     // A failed future counts as an unreadable file: a default Decoded has a null
                     // display and an empty cause.
                     const Decoded decoded = futureFailure(done) ? Decoded{} : done.result();
                     if (decoded.display.isNull()) {
                         m_unreadable = VisionDecoding::unreadablePicture(decoded.cause);
                         // The picture is never sent; fail() leaves the stage idle and shows the
                         // cause.
                         fail(m_unreadable);
                         return;
                     }
                     m_pictureSize = QSizeF(decoded.size);
                     m_display = decoded.display;
                     emit pictureChanged();
                     // The stage is idle again here, so detect() passes its guard and starts the
                     // recognition at once under a fresh run number.
                     detect();
                 });
}

void DetectionSession::detect()
{
    // A call while decoding or recognising is ignored rather than starting a second run.
    if (m_imagePath.isEmpty() || m_stage != Stage::idle)
        return;
    if (m_pictureSize.isEmpty()) {
        // Not decoded: nothing is sent ("重试" on an unreadable picture).
        fail(m_unreadable.isEmpty() ? VisionDecoding::unreadablePictureMessage : m_unreadable);
        return;
    }
    m_stage = Stage::recognizing;
    m_error.reset();
    const int run = ++m_run;
    emit changed();
    const QFuture<QList<RecognizedObject>> future = m_recognize ? m_recognize(m_imagePath)
                                                                : m_vision->recognize(m_imagePath);
    whenFinished(future, this, [this, run](const QFuture<QList<RecognizedObject>> &done) {
        // run was captured before sending; if a newer pick or retry has since raised m_run, this
        // answer is dropped.
        if (run != m_run)
            return;
        m_stage = Stage::idle;
        if (const auto failure = futureFailure(done)) {
            fail(DetectionText::failurePrefix + describeError(failure));
            return;
        }
        QList<DetectionEntry> entries;
        for (const RecognizedObject &object : done.result())
            entries.append(DetectionEntry::fromObject(object));
        m_entries = std::move(entries);
        // An empty answer counts as a success with nothing found: the list is cleared and the
        // not-found banner is set.
        if (m_entries.isEmpty())
            m_error = DetectionText::notFoundMessage;
        emit changed();
    });
}

void DetectionSession::fail(const QString &message)
{
    m_stage = Stage::idle;
    m_error = message;
    emit changed();
}

// ----- the entries -----

bool DetectionSession::rename(int index, const DetectionEntry &before, const QString &nameCn, const QString &nameEn)
{
    // Comparing with the entry the dialog saw rejects an edit whose index now points at a
    // different entry, for example after a removal or a move while the dialog was open.
    if (index < 0 || index >= m_entries.size() || m_entries.at(index) != before)
        return false;
    m_entries[index].nameCn = nameCn.trimmed();
    m_entries[index].nameEn = nameEn.trimmed();
    emit changed();
    return true;
}

void DetectionSession::remove(int index)
{
    if (index < 0 || index >= m_entries.size())
        return;
    m_entries.removeAt(index);
    // Placing follows its entry: gone with it, one lower after an earlier one.
    if (m_placing) {
        if (*m_placing == index)
            m_placing.reset();
        else if (*m_placing > index)
            m_placing = *m_placing - 1;
    }
    // The selection is cleared rather than shifted, so a drag in progress ends with any removal.
    m_selected.reset();
    emit changed();
}

void DetectionSession::togglePlacing(int index)
{
    // The optional equals index only when placing is set to that same index.
    if (m_placing == index)
        m_placing.reset();
    else
        m_placing = index;
    emit changed();
}

void DetectionSession::cancelPlacing()
{
    m_placing.reset();
    emit changed();
}

void DetectionSession::select(int index)
{
    m_selected = index;
    emit sceneChanged();
}

void DetectionSession::deselect()
{
    m_selected.reset();
    emit sceneChanged();
}

void DetectionSession::addAt(const QPointF &point, const QSizeF &area)
{
    if (m_pictureSize.isEmpty())
        return;
    std::optional<std::pair<QString, QString>> names;
    // A placing index outside the list falls back to a new unnamed entry.
    if (m_placing && *m_placing >= 0 && *m_placing < m_entries.size())
        names = std::make_pair(m_entries.at(*m_placing).nameCn, m_entries.at(*m_placing).nameEn);
    const auto added = AnnotationGeometry::addedEntry(point, m_pictureSize, area, names);
    if (!added)
        return;
    m_entries.append(*added);
    // A successful press ends placing, so each placing adds one box; a press that addedEntry
    // refuses leaves placing on.
    m_placing.reset();
    emit changed();
}

void DetectionSession::move(int index, double dx, double dy, const QSizeF &area)
{
    if (index < 0 || index >= m_entries.size() || m_pictureSize.isEmpty())
        return;
    // imageArea supplies the fitted size that movedEntry scales the drag by; with a decoded
    // picture it is empty only for an empty area.
    if (const auto moved = AnnotationGeometry::movedEntry(m_entries.at(index), m_pictureSize, imageArea(area), dx,
                                                          dy)) {
        m_entries[index] = *moved;
        // Only sceneChanged: a drag redraws the picture area without rebuilding the list.
        emit sceneChanged();
    }
}

// ----- saving and listing -----

void DetectionSession::save(const QImage &rendered)
{
    if (!hasPicture() || m_entries.isEmpty())
        return;
    const QString folder = SavedRecognitions::folder();
    const Clock *clock = &Clock::current();
    // The lambda holds its own copies of the image, the entries and the folder, so later edits do
    // not reach a save under way; the clock is held by pointer and must outlive the job.
    auto job = [rendered, entries = m_entries, folder, clock] {
        return SavedRecognitions::save(folder, SavedRecognitions::encodePng(rendered), entries, *clock);
    };
    // Encoding and writing both run on the work pool; an exception thrown by encodePng or save
    // comes back as a failed future and is shown through saveFailed.
    whenFinished(QtConcurrent::run(&WorkPool::instance(), job), this,
                 [this](const QFuture<SavedRecognitions::Saved> &done) {
                     if (const auto failure = futureFailure(done)) {
                         emit notice(Notice::saveFailed, saveFailedText(describeError(failure)));
                         return;
                     }
                     emit notice(Notice::saved, QStringLiteral("已保存图片和识别数据"));
                 });
}

void DetectionSession::listSaved()
{
    const QString folder = SavedRecognitions::folder();
    whenFinished(QtConcurrent::run(&WorkPool::instance(), SavedRecognitions::list, folder), this,
                 [this, folder](const QFuture<QStringList> &done) {
                     // A failed listing is treated like an empty folder.
                     const QStringList pictures = futureFailure(done) ? QStringList() : done.result();
                     if (pictures.isEmpty()) {
                         emit notice(Notice::nothingSaved, QStringLiteral("暂无保存的识物图片"));
                         return;
                     }
                     // The folder travels with the list, so the receiver can hand both back to
                     // remove, which deletes only within it.
                     emit savedListed(pictures, folder);
                 });
}
