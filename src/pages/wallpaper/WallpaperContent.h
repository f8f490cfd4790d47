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
        // The whole store as light texts; the shown word is read whole by id.
        std::function<QFuture<QList<WordText>>()> allWords;
        std::function<QFuture<std::optional<Word>>(qint64 id)> wordById;
        SlangSource *slang = nullptr;
        StepScheduler *scheduler = nullptr;
        QRandomGenerator *random = nullptr;
    };
    static constexpr int targetCount = 50;

    WallpaperContent(const Sources &sources, WallpaperMode mode, QWidget *parent = nullptr);

    // What the page hands over on every redraw; a changed mode loads afresh.
    // `face` is the colour the card shows behind the texts (its fill over
    // what lies under the card): each text keeps its colour where it reads
    // on that, and is deepened or lightened as far as it needs to otherwise.
    void setInputs(const QColor &textColor, const QColor &face, WallpaperMode mode, bool pinned);

    bool isLoading() const { return m_isLoading; }
    bool isMuted() const { return m_isMuted; }
    int index() const { return m_index; }
    int answeredCount() const { return m_answeredCount; }
    // The shown word: its id, word and definition at once, the whole row
    // (phonetics, example) once it has been read.
    const std::optional<Word> &currentWord() const { return m_currentWord; }
    bool currentWordIsWhole() const { return m_currentWordWhole; }
    const std::optional<Slang> &currentSlang() const { return m_currentSlang; }

    void nextItem();
    void prevItem();
    void markKnown();
    void markUnknown();
    void speakContent();
    void toggleMute();

signals:
    void closeRequested();
    void settingsRequested();
    void modeToggleRequested();
    void pinToggleRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // How much larger than on the smallest card the word and its lines are
    // drawn: 1 there, up to 1.8 on the largest, so the word fills its card.
    double textScale() const;
    void loadContent();
    void finishLoad();
    void step(int by);
    // Shows the word at `index` from its light texts and reads the whole row.
    void showWord(int index);
    void redraw();
    QToolButton *headerButton(const QString &name, const QString &tip);

    Sources m_sources;
    WallpaperMode m_mode;
    QColor m_textColor{Qt::black};
    QColor m_faceColor{Qt::white};
    bool m_pinned = false;
    QList<WordText> m_words;
    QList<Slang> m_slangs;
    int m_index = 0;
    std::optional<Word> m_currentWord;
    bool m_currentWordWhole = false;
    // Bumped for every word shown; an older by-id answer is dropped.
    quint64 m_wordRead = 0;
    std::optional<Slang> m_currentSlang;
    bool m_isLoading = true;
    bool m_isMuted = false;
    int m_answeredCount = 0;
    quint64 m_load = 0;
    // The text scale the last redraw used.
    double m_scale = 1.0;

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
