#pragma once

#include "models/Word.h"
#include "providers/wallpaper/WallpaperLook.h"

#include <QFuture>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRandomGenerator>
#include <QSize>
#include <QWidget>

#include <functional>
#include <optional>

class SlangSource;
class StepScheduler;
class WallpaperCard;
class WallpaperContent;
class WallpaperSettingsPane;
class WindowController;
class QPainter;

// The wallpaper mode: the app's window becomes a small frameless card that
// shows one word or slang at a time. On entry it reads the window's size,
// position, title, minimum size and frame, then makes it frameless, untitled
// and card-sized; leaving (the close control, or the page going away by any
// other way) puts all of that back and turns the effect and on-top off.
class WallpaperModePage : public QWidget
{
    Q_OBJECT
public:
    // Tests hand in the window controller, the sources, the timing source,
    // the seed and the app-support folder; empty fields take the app's own.
    struct Options
    {
        WindowController *window = nullptr;
        SlangSource *slang = nullptr;
        // Every word as id, word and definition; the shown card's whole word by id.
        std::function<QFuture<QList<WordText>>()> allWords;
        std::function<QFuture<std::optional<Word>>(qint64 id)> wordById;
        StepScheduler *scheduler = nullptr;
        std::optional<quint32> seed;
        QString supportDir;
    };

    explicit WallpaperModePage(QWidget *parent = nullptr);
    explicit WallpaperModePage(const Options &options, QWidget *parent = nullptr);
    ~WallpaperModePage() override;

    // Pushes the page on the navigator of `from` (the profile menu's entry).
    static void open(QWidget *from);

    const WallpaperState &state() const { return m_state; }
    WallpaperContent *content() const;
    WallpaperSettingsPane *settingsPane() const;
    QWidget *card() const;

    void resizeCardBy(double dw, double dh);
    void togglePin();
    void toggleContentMode();
    void toggleSettings();
    void toggleThemeMode();
    void updateColor(const QColor &color);
    // A picture that cannot be decoded is refused with its cause
    // (refusedPictureText); nothing is copied and the picture shown stays.
    void pickBackground();
    void clearBackground();
    void onClose();

    // "无法使用这张图片：" and the cause.
    static QString refusedPictureText(const QString &cause);

signals:
    // The window has been put back as it was found (after the close control).
    void restored();
    // A chosen picture has been decoded, copied (or kept where it lies) and stored.
    void backgroundChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void setupWindow();
    void applyWindowEffect();
    void loadPrefs();
    void saveBgPref();
    void restoreWindow(bool closePage);
    void startMove();
    // Changes the state, then redraws.
    void apply(const std::function<void()> &change);
    void redraw();
    void placeCard();
    void paintPicture(QPainter &painter);
    // Draws `picture` (null: none) from the next paint on.
    void setPicture(const QImage &picture);
    void paintCardShadow(QPainter &painter) const;
    void showContent();
    QList<QColor> colorOptions() const;
    // The colour under the card: the dimmed picture's mean colour, the page's
    // veil, or (see-through) the application's own window colour.
    QColor backdrop() const;
    // The colour the card's face shows: its fill at its opacity over the backdrop.
    QColor cardFace() const;

    Options m_options;
    WindowController &m_window;
    QRandomGenerator m_random;
    WallpaperState m_state;
    std::optional<QSize> m_savedSize;
    std::optional<QPoint> m_savedPosition;
    std::optional<QString> m_savedTitle;
    std::optional<QSize> m_savedMinimumSize;
    std::optional<bool> m_savedFrameless;
    bool m_restored = false;
    QImage m_picture;
    // The picture's mean colour, for the colour under the card.
    QColor m_pictureTone;
    QImage m_cover;
    QSize m_coverFor;
    QString m_pictureFor;
    WallpaperCard *m_card = nullptr;
    QPointer<WallpaperContent> m_content;
    QPointer<WallpaperSettingsPane> m_pane;
};
