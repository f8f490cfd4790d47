#pragma once

#include "models/Slang.h"
#include "models/Word.h"
#include "providers/wallpaper/WallpaperLook.h"

#include <QColor>
#include <QFuture>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QRandomGenerator;
class QStackedWidget;
class QToolButton;
class QPushButton;
class SlangSource;
class StepScheduler;

// The content of the wallpaper card: one word or one slang row at a time in
// a random order, with the header (close, counter, mode, mute, speaker, pin,
// settings) and the navigation row. The header stays in every view, loading
// and empty ones too, so the frameless window can always be left.
class WallpaperContent : public QWidget
{
    Q_OBJECT
public:
    struct Sources
    {
        std::function<QFuture<QList<Word>>()> allWords;
        SlangSource *slang = nullptr;
        StepScheduler *scheduler = nullptr;
        QRandomGenerator *random = nullptr;
    };
    static constexpr int targetCount = 50;

    WallpaperContent(const Sources &sources, WallpaperMode mode, QWidget *parent = nullptr);

    // What the page hands over on every redraw; a changed mode loads afresh.
    void setInputs(const QColor &textColor, WallpaperMode mode, bool pinned);

    bool isLoading() const { return m_isLoading; }
    bool isMuted() const { return m_isMuted; }
    int index() const { return m_index; }
    int answeredCount() const { return m_answeredCount; }
    const std::optional<Word> &currentWord() const { return m_currentWord; }
    const std::optional<Slang> &currentSlang() const { return m_currentSlang; }

    void _nextItem();
    void _prevItem();
    void _markKnown();
    void _markUnknown();
    void _speakContent();
    void _toggleMute();

signals:
    void closeRequested();
    void settingsRequested();
    void modeToggleRequested();
    void pinToggleRequested();

private:
    void _loadContent();
    void finishLoad();
    void step(int by);
    void redraw();
    QToolButton *headerButton(const QString &name, const QString &tip);

    Sources m_sources;
    WallpaperMode m_mode;
    QColor m_textColor{Qt::black};
    bool m_pinned = false;
    QList<Word> m_words;
    QList<Slang> m_slangs;
    int m_index = 0;
    std::optional<Word> m_currentWord;
    std::optional<Slang> m_currentSlang;
    bool m_isLoading = true;
    bool m_isMuted = false;
    int m_answeredCount = 0;
    quint64 m_load = 0;

    QToolButton *m_close = nullptr;
    QLabel *m_counter = nullptr;
    QPushButton *m_modeChip = nullptr;
    QToolButton *m_mute = nullptr;
    QToolButton *m_speaker = nullptr;
    QPushButton *m_pinChip = nullptr;
    QToolButton *m_settings = nullptr;
    QStackedWidget *m_body = nullptr;
    QWidget *m_loading = nullptr;
    QLabel *m_empty = nullptr;
    QWidget *m_face = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QLabel *m_boxText = nullptr;
    QWidget *m_box = nullptr;
    QLabel *m_note = nullptr;
    QWidget *m_noteRow = nullptr;
    QList<QToolButton *> m_navButtons;
};
