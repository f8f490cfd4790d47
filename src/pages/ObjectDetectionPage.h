#pragma once

#include "providers/objectdetection/DetectionSession.h"

#include <QWidget>

#include <optional>

class AppBar;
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
// saved and browsed later. Nothing is kept when the page closes. The flow
// (decoding, recognition, the entries, saving) is a DetectionSession.
class ObjectDetectionPage : public QWidget
{
    Q_OBJECT
public:
    using Recognizer = DetectionSession::Recognizer;

    struct Options
    {
        // Replaces the page's vision service (tests, screenshots).
        Recognizer recognize{};
    };

    explicit ObjectDetectionPage(QWidget *parent = nullptr);
    explicit ObjectDetectionPage(Options options, QWidget *parent = nullptr);

    static QString title();

    // What the page shows, for tests.
    const DetectionSession &session() const { return *m_session; }
    const QList<DetectionEntry> &entries() const { return m_session->entries(); }
    std::optional<int> placingIndex() const { return m_session->placing(); }
    bool isDetecting() const { return m_session->isDetecting(); }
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
    void goToWordSearch(const QString &query);
    void onSearchSubmit();
    void editAnnotation(int index);
    void showNotice(DetectionSession::Notice kind, const QString &text);
    void openGallery(const QStringList &pictures, const QString &folder);

    // Redraws everything from the state; refreshScene only the picture area.
    void refresh();
    void refreshScene();
    void refreshPicture();
    void refreshRows();

    DetectionSession *m_session = nullptr;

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
