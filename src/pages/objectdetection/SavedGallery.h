#pragma once

#include <QDialog>
#include <QPixmap>
#include <QStringList>
#include <QWidget>

#include <optional>

class QGridLayout;
class QLabel;
class QScrollArea;
class QTimer;

// A picture fitted into the widget that the learner zooms with the wheel (up
// to `maxZoom`) and pans by dragging.
class ZoomableImage : public QWidget
{
    Q_OBJECT
public:
    explicit ZoomableImage(double maxZoom, QWidget *parent = nullptr);

    void setPixmap(const QPixmap &pixmap);
    double zoom() const { return m_zoom; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void clampPan();

    QPixmap m_pixmap;
    double m_maxZoom;
    double m_zoom = 1.0;
    QPointF m_pan;
    QPointF m_last;
};

// One saved picture in the gallery grid, cropped to fill its square cell.
// A click opens it; a long press (or the context button) asks to delete it.
class GalleryCell : public QWidget
{
    Q_OBJECT
public:
    GalleryCell(const QString &path, QWidget *parent = nullptr);

    QString path() const { return m_path; }
    void setThumbnail(const QPixmap &pixmap);

signals:
    void opened(const QString &path);
    void deleteRequested(const QString &path);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_path;
    QPixmap m_thumbnail;
    QTimer *m_longPress = nullptr;
    bool m_longPressed = false;
};

// "已保存的识物图片": the saved pictures, newest first, in a grid of three
// columns on a card 90 % × 80 % of the window. Thumbnails are scaled off the
// UI thread. A deletion removes the picture and its document and closes the
// dialog; the learner opens it again for the shorter list.
class SavedGalleryDialog : public QDialog
{
    Q_OBJECT
public:
    SavedGalleryDialog(const QStringList &pictures, const QString &folder, QWidget *window);

    QStringList pictures() const { return m_pictures; }
    // The preview of `path`, once its caption and picture are read.
    void previewImage(const QString &path);
    // Asks, then deletes `path` with its document and closes.
    void deleteImage(const QString &path);

signals:
    // The preview dialog has opened (for whoever waits on it).
    void previewShown(QDialog *preview);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void placeCard();
    void layoutCells();

    QStringList m_pictures;
    QString m_folder;
    QWidget *m_card = nullptr;
    QScrollArea *m_scroll = nullptr;
    QGridLayout *m_grid = nullptr;
    QList<GalleryCell *> m_cells;
    bool m_deleting = false;
};

// The enlarged picture on black, zoomable to 5×, with its caption (when there
// is one) at the bottom left and a close button at the top right.
class SavedPreviewDialog : public QDialog
{
    Q_OBJECT
public:
    SavedPreviewDialog(const QPixmap &picture, const std::optional<QString> &caption, QWidget *window);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    ZoomableImage *m_image = nullptr;
    QLabel *m_caption = nullptr;
    QWidget *m_close = nullptr;
};
