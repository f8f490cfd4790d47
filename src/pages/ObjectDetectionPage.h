#pragma once

#include "providers/objectdetection/DetectionEntry.h"
#include "theme/AppColors.h"

#include <QFuture>
#include <QWidget>

#include <functional>
#include <optional>

class AppBar;
class DeepSeekVisionService;
class PictureArea;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// "拍照识物": the learner picks a picture, the page sends it for recognition
// and shows the objects found as numbered boxes over the picture and as a
// list below it. Entries are edited, deleted, added and placed by hand; a
// name opens the word search. The annotated picture and its entries can be
// saved and browsed later. Nothing is kept when the page closes.
class ObjectDetectionPage : public QWidget
{
    Q_OBJECT
public:
    using Recognizer = std::function<QFuture<QList<RecognizedObject>>(const QString &path)>;

    struct Options
    {
        // Replaces the page's vision service (tests, screenshots).
        Recognizer recognize{};
    };

    explicit ObjectDetectionPage(QWidget *parent = nullptr);
    explicit ObjectDetectionPage(Options options, QWidget *parent = nullptr);
    ~ObjectDetectionPage() override;

    static QString title();

    // What the page shows, for tests.
    const QList<DetectionEntry> &entries() const { return m_entries; }
    std::optional<int> placingIndex() const { return m_placing; }
    bool isDetecting() const { return m_detecting; }
    PictureArea *pictureArea() const { return m_area; }

    // Picks a picture through the file dialog and recognises it.
    void pickImage();
    // Saves the picture area and the entries into the saved folder.
    void saveAnnotatedImage();
    // Lists the saved pictures and opens the gallery, or says there are none.
    void openSavedGallery();

private:
    void buildPlaceholder(QWidget *page);
    void buildResultView(QWidget *page);
    void pickFromSheet();
    void decodeImage(const QString &path);
    void detect();
    void goToWordSearch(const QString &query);
    void onSearchSubmit();
    void editAnnotation(int index);
    void deleteAnnotation(int index);
    void togglePlacing(int index);
    void cancelPlacing();
    void addAt(const QPointF &areaPoint);
    void moveAnnotation(int index, double dx, double dy);
    void showSnack(const QString &text, const QColor &color, int durationMs);

    // Redraws everything from the state; refreshScene only the picture area.
    void refresh();
    void refreshScene();
    void refreshRows();
    std::optional<QSizeF> imageArea() const;

    Options m_options;
    DeepSeekVisionService *m_vision = nullptr;

    QString m_imagePath;
    // The decoded picture's pixel size; empty until decoded or when it cannot be.
    QSizeF m_pictureSize;
    QList<DetectionEntry> m_entries;
    bool m_detecting = false;
    std::optional<QString> m_error;
    std::optional<int> m_selected;
    std::optional<int> m_placing;
    // Each pick and each recognition counts up, so a late answer for an
    // older one is dropped.
    int m_pickRun = 0;
    int m_detectRun = 0;

    AppBar *m_bar = nullptr;
    QToolButton *m_saveAction = nullptr;
    QStackedWidget *m_body = nullptr;
    PictureArea *m_area = nullptr;
    QWidget *m_errorBanner = nullptr;
    QLabel *m_errorText = nullptr;
    QWidget *m_panel = nullptr;
    QLineEdit *m_search = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_placeHint = nullptr;
    QPushButton *m_cancelPlacing = nullptr;
    QWidget *m_rows = nullptr;
    QVBoxLayout *m_rowsColumn = nullptr;
};
