/*
 * Shows saved recognition pictures as a modal grid of square thumbnails over the window. A picture
 * opens full-window with zoom and pan, and one can be deleted after confirmation. The gallery
 * builds one GalleryCell per path, three to a row, and reads each thumbnail on the shared
 * WorkPool; whenFinished returns each result to its cell. A click on a cell reads a large preview
 * off the UI thread. A long press or right click asks to delete, and a successful delete closes
 * the gallery with accept(). ZoomableImage is the preview's picture view: wheel zoom about the
 * pointer and drag panning, kept inside the view.
 */
#include "pages/objectdetection/SavedGallery.h"

#include "core/WorkPool.h"
#include "providers/objectdetection/SavedRecognitions.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "theme/ColorScheme.h"
#include "utils/FutureWatch.h"
#include "widgets/Dialogs.h"
#include "widgets/Labels.h"
#include "widgets/MaterialIcons.h"
#include "widgets/SnackBar.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace {

constexpr int thumbnailSide = 360;
constexpr int longPressMs = 500;

// A saved picture read and scaled down to cover a square of `side`, off the UI thread.
QImage readThumbnail(const QString &path, int side)
{
    // Auto-transform applies the file's orientation metadata before sizing.
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Only larger pictures are scaled, and by expanding, so the shorter side becomes `side`:
    // 4000×3000 at 360 reads as 480×360, which fills a square cell once cropped. Smaller pictures
    // and unknown sizes are read as they are.
    if (size.isValid() && (size.width() > side || size.height() > side))
        reader.setScaledSize(size.scaled(side, side, Qt::KeepAspectRatioByExpanding));
    const QImage image = reader.read();
    // A failed read still returns, as a null image; every caller checks for that.
    if (image.isNull())
        qWarning().noquote() << "saved recognition: cannot read picture" << path << reader.errorString();
    return image;
}

struct Preview
{
    QImage picture;
    std::optional<QString> caption;
};

// The preview's picture, no larger than a large screen needs, and its caption.
Preview readPreview(const QString &path)
{
    Preview preview;
    // Because the scaling expands, the cap applies to the shorter side: 6000×4000 reads as
    // 3600×2400.
    preview.picture = readThumbnail(path, 2400);
    // The caption is read in the same worker job, so the UI thread does no file work.
    preview.caption = SavedRecognitions::caption(path);
    return preview;
}

QWidget *galleryWindowOf(QWidget *widget)
{
    // Null-safe, so a missing widget gives a preview without a parent window.
    return widget ? widget->window() : nullptr;
}

} // namespace

ZoomableImage::ZoomableImage(double maxZoom, QWidget *parent)
    : QWidget(parent)
    , m_maxZoom(maxZoom)
{
    setObjectName(QStringLiteral("zoomableImage"));
}

void ZoomableImage::setPixmap(const QPixmap &pixmap)
{
    m_pixmap = pixmap;
    m_zoom = 1.0;
    m_pan = {};
    update();
}

void ZoomableImage::paintEvent(QPaintEvent *)
{
    if (m_pixmap.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(m_pan);
    painter.scale(m_zoom, m_zoom);
    const QSizeF picture = m_pixmap.deviceIndependentSize();
    // The picture is fitted whole and centred, and pan and zoom act on that fitted rectangle as in
    // the recognition page's area.
    const QSizeF fitted = picture.scaled(QSizeF(size()), Qt::KeepAspectRatio);
    const QPointF origin((width() - fitted.width()) / 2, (height() - fitted.height()) / 2);
    painter.drawPixmap(QRectF(origin, fitted), m_pixmap, QRectF(m_pixmap.rect()));
}

void ZoomableImage::wheelEvent(QWheelEvent *event)
{
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0) {
        event->ignore();
        return;
    }
    const QPointF anchor = event->position();
    // The area point under the pointer is computed before the zoom changes, so it stays under the
    // pointer afterwards.
    const QPointF point = (anchor - m_pan) / m_zoom;
    m_zoom = std::clamp(m_zoom * std::pow(1.15, steps), 1.0, m_maxZoom);
    m_pan = anchor - point * m_zoom;
    clampPan();
    update();
    event->accept();
}

void ZoomableImage::mousePressEvent(QMouseEvent *event)
{
    // Any button starts a pan, with no drag threshold; only the last position is stored.
    m_last = event->position();
    event->accept();
}

void ZoomableImage::mouseMoveEvent(QMouseEvent *event)
{
    m_pan += event->position() - m_last;
    m_last = event->position();
    clampPan();
    update();
    event->accept();
}

void ZoomableImage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    clampPan();
}

void ZoomableImage::clampPan()
{
    // The zoomed image must still cover the view: at zoom 1 the pan is forced to zero.
    m_pan.setX(std::clamp(m_pan.x(), std::min(width() * (1.0 - m_zoom), 0.0), 0.0));
    m_pan.setY(std::clamp(m_pan.y(), std::min(height() * (1.0 - m_zoom), 0.0), 0.0));
}

GalleryCell::GalleryCell(const QString &path, QWidget *parent)
    : QWidget(parent)
    , m_path(path)
{
    setObjectName(QStringLiteral("galleryCell"));
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("点击查看，长按删除"));
    // The timeout both asks for deletion and marks the press as used, so the following release
    // does not also open the picture.
    m_longPress = new QTimer(this);
    m_longPress->setSingleShot(true);
    m_longPress->setInterval(longPressMs);
    connect(m_longPress, &QTimer::timeout, this, [this] {
        m_longPressed = true;
        emit deleteRequested(m_path);
    });
}

void GalleryCell::setThumbnail(const QPixmap &pixmap)
{
    m_thumbnail = pixmap;
    update();
}

void GalleryCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 10, 10);
    painter.setClipPath(clip);
    painter.fillRect(rect(), AppColors::blockSurface(this));
    if (m_thumbnail.isNull())
        return;
    const QSizeF picture = m_thumbnail.deviceIndependentSize();
    // Expanding scale, then the rounded clip crops the overflow, so every cell is filled edge to
    // edge.
    const QSizeF covered = picture.scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
    const QPointF origin((width() - covered.width()) / 2, (height() - covered.height()) / 2);
    painter.drawPixmap(QRectF(origin, covered), m_thumbnail, QRectF(m_thumbnail.rect()));
}

void GalleryCell::mousePressEvent(QMouseEvent *event)
{
    // The flag resets on every press, but only the left button starts the timer.
    m_longPressed = false;
    if (event->button() == Qt::LeftButton)
        m_longPress->start();
    event->accept();
}

void GalleryCell::mouseReleaseEvent(QMouseEvent *event)
{
    m_longPress->stop();
    // A release outside the cell cancels, as does one after a long press. A right click asks to
    // delete on release.
    if (m_longPressed || !rect().contains(event->position().toPoint()))
        return;
    if (event->button() == Qt::LeftButton)
        emit opened(m_path);
    else if (event->button() == Qt::RightButton)
        emit deleteRequested(m_path);
}

SavedGalleryDialog::SavedGalleryDialog(const QStringList &pictures, const QString &folder, QWidget *window)
    : QDialog(window, Qt::FramelessWindowHint | Qt::Dialog)
    , m_pictures(pictures)
    , m_folder(folder)
{
    setObjectName(QStringLiteral("savedGalleryDialog"));
    // The translucent window lets paintEvent draw its own scrim and card. Delete-on-close frees
    // the gallery after reject or accept.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);

    m_card = new QWidget(this);
    m_card->setObjectName(QStringLiteral("galleryCard"));
    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(0, 12, 8, 12);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(16, 0, 0, 4);
    auto *title = createSizedLabel(QStringLiteral("已保存的识物图片"), 17, QFont::Bold, m_card);
    title->setObjectName(QStringLiteral("galleryTitle"));
    header->addWidget(title);
    header->addStretch(1);
    // The count is set once; a successful delete closes the dialog rather than updating it.
    auto *count = createSizedLabel(QStringLiteral("共 ") + QString::number(pictures.size()) + QStringLiteral(" 张"), 13,
                                   QFont::Normal, m_card);
    count->setObjectName(QStringLiteral("galleryCount"));
    header->addWidget(count);
    auto *close = new QToolButton(m_card);
    close->setObjectName(QStringLiteral("galleryCloseButton"));
    close->setToolTip(QStringLiteral("关闭"));
    close->setAutoRaise(true);
    close->setIconSize(QSize(22, 22));
    close->setIcon(MaterialIcons::icon(QStringLiteral("close"), AppTheme::schemeFor(window).onSurfaceVariant));
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    header->addWidget(close);
    column->addLayout(header);

    m_scroll = new QScrollArea(m_card);
    m_scroll->setObjectName(QStringLiteral("galleryScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *grid = new QWidget;
    grid->setObjectName(QStringLiteral("galleryGrid"));
    m_grid = new QGridLayout(grid);
    m_grid->setContentsMargins(12, 12, 12, 12);
    m_grid->setSpacing(8);
    m_grid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    for (int i = 0; i < pictures.size(); ++i) {
        auto *cell = new GalleryCell(pictures.at(i), grid);
        m_cells.append(cell);
        // Three columns: picture 4 goes to row 1, column 1.
        m_grid->addWidget(cell, i / 3, i % 3);
        connect(cell, &GalleryCell::opened, this, &SavedGalleryDialog::previewImage);
        connect(cell, &GalleryCell::deleteRequested, this, &SavedGalleryDialog::deleteImage);
        // A failed or null read leaves the cell showing only its plain surface.
        whenFinished(QtConcurrent::run(&WorkPool::instance(), readThumbnail, pictures.at(i), thumbnailSide), cell,
                     [cell](const QFuture<QImage> &done) {
                         if (!futureFailure(done) && !done.result().isNull())
                             cell->setThumbnail(QPixmap::fromImage(done.result()));
                     });
    }
    m_scroll->setWidget(grid);
    // The card's rounded surface is painted by the dialog; a filled viewport
    // or grid (QScrollArea fills the widget it is given) would square its
    // bottom corners.
    m_scroll->viewport()->setAutoFillBackground(false);
    grid->setAutoFillBackground(false);
    column->addWidget(m_scroll, 1);
    // Placed now and again in showEvent, when the dialog is about to appear over its window.
    placeCard();
}

void SavedGalleryDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    placeCard();
}

void SavedGalleryDialog::placeCard()
{
    if (QWidget *host = parentWidget()) {
        const QRect area = host->window()->geometry();
        // The dialog takes the whole host window so the scrim covers it; the card is then 90% ×
        // 80%, centred. A 1000×800 window gives a 900×640 card at (50, 80).
        setGeometry(area);
    }
    const QSize card(qRound(width() * 0.9), qRound(height() * 0.8));
    m_card->setGeometry(QRect(QPoint((width() - card.width()) / 2, (height() - card.height()) / 2), card));
    layoutCells();
}

void SavedGalleryDialog::layoutCells()
{
    // Viewport width minus the grid's 12-unit margins each side and its two 8-unit gaps, split
    // three ways, never under 40. A 400-wide viewport gives cells of 120.
    const int room = m_scroll->viewport()->width() - 24 - 2 * 8;
    const int side = qMax(40, room / 3);
    for (GalleryCell *cell : m_cells)
        cell->setFixedSize(side, side);
}

void SavedGalleryDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Same card rectangle as placeCard, taken from the dialog's new size without reading the host
    // again.
    const QSize card(qRound(width() * 0.9), qRound(height() * 0.8));
    m_card->setGeometry(QRect(QPoint((width() - card.width()) / 2, (height() - card.height()) / 2), card));
    layoutCells();
}

void SavedGalleryDialog::paintEvent(QPaintEvent *)
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), AppColors::withOpacity(scheme.scrim, 0.45));
    painter.setPen(Qt::NoPen);
    painter.setBrush(scheme.surface);
    painter.drawRoundedRect(QRectF(m_card->geometry()), 16, 16);
}

void SavedGalleryDialog::previewImage(const QString &path)
{
    // The preview is read on WorkPool. On failure nothing opens; otherwise the preview opens over
    // the window while the gallery stays underneath, and previewShown hands it out.
    whenFinished(QtConcurrent::run(&WorkPool::instance(), readPreview, path), this,
                 [this](const QFuture<Preview> &done) {
                     if (futureFailure(done))
                         return;
                     const Preview preview = done.result();
                     auto *dialog = new SavedPreviewDialog(QPixmap::fromImage(preview.picture), preview.caption,
                                                           galleryWindowOf(this));
                     dialog->open();
                     emit previewShown(dialog);
                 });
}

void SavedGalleryDialog::deleteImage(const QString &path)
{
    // m_deleting is set only after confirmation and blocks a second delete while one runs. self is
    // checked because this dialog may be gone once confirm returns.
    if (m_deleting)
        return;
    ConfirmRequest request;
    request.title = QStringLiteral("删除图片");
    request.message = QStringLiteral("确定要删除这张识物图片吗？");
    request.confirmText = QStringLiteral("删除");
    request.destructive = true;
    const QPointer<SavedGalleryDialog> self(this);
    if (!Dialogs::confirm(this, request) || !self)
        return;
    m_deleting = true;
    // Copies are captured so the worker job never reads members of this dialog.
    const QString folder = m_folder;
    const QStringList listed = m_pictures;
    auto remove = [path, folder, listed] { SavedRecognitions::remove(path, folder, listed); };
    whenFinished(QtConcurrent::run(&WorkPool::instance(), remove), this, [this](const QFuture<void> &done) {
        m_deleting = false;
        // On failure the gallery stays open and a snack bar on the parent shows the reason.
        // Success closes it with accept(), which deletes it.
        if (const auto failure = futureFailure(done)) {
            SnackBarHost::showFor(parentWidget(), QStringLiteral("删除失败: ") + failureText(failure));
            return;
        }
        accept();
    });
}

SavedPreviewDialog::SavedPreviewDialog(const QPixmap &picture, const std::optional<QString> &caption, QWidget *window)
    : QDialog(window, Qt::FramelessWindowHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("savedPreviewDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    // Without a window the dialog keeps its default geometry.
    if (window)
        setGeometry(window->geometry());

    // The preview allows zoom up to 5×.
    m_image = new ZoomableImage(5.0, this);
    m_image->setPixmap(picture);

    if (caption) {
        m_caption = new QLabel(*caption, this);
        m_caption->setObjectName(QStringLiteral("previewCaption"));
        // Plain text, so a caption's characters are never read as markup.
        m_caption->setTextFormat(Qt::PlainText);
        m_caption->setWordWrap(true);
        m_caption->setMaximumWidth(250);
        m_caption->setStyleSheet(QStringLiteral("QLabel#previewCaption { color: white; font-size: 12px; "
                                                "background: rgba(0, 0, 0, 138); border-radius: 8px; "
                                                "padding: 6px 8px; }"));
    }
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("previewCloseButton"));
    close->setToolTip(QStringLiteral("关闭"));
    close->setAutoRaise(true);
    close->setIconSize(QSize(26, 26));
    close->setIcon(MaterialIcons::icon(QStringLiteral("close"), Qt::white));
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    m_close = close;
}

void SavedPreviewDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
}

void SavedPreviewDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    m_image->setGeometry(rect());
    const QSize closeSize = m_close->sizeHint();
    // The close button sits 8 units in from the top-right corner, raised over the full-size image.
    m_close->setGeometry(width() - 8 - closeSize.width(), 8, closeSize.width(), closeSize.height());
    m_close->raise();
    if (m_caption) {
        m_caption->adjustSize();
        // The caption sits at the bottom-left, at most 250 wide and 16 short of the dialog's
        // height. Its height comes from heightForWidth when wrapping applies, so wrapped lines are
        // not cut off.
        const QSize size = m_caption->sizeHint().boundedTo(QSize(250, height() - 16));
        const int h = m_caption->hasHeightForWidth() ? m_caption->heightForWidth(size.width()) : size.height();
        m_caption->setGeometry(8, height() - 8 - h, size.width(), h);
        m_caption->raise();
    }
}
