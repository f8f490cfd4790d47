#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class SleepChip;
class SleepLibrary;
class SleepModeButton;
class ToggleSwitch;

enum class SleepModeType { words, slang };

// What the setup view shows besides the library's lists.
struct SleepSetupState
{
    SleepModeType mode = SleepModeType::words;
    int durationMinutes = 15;
    bool infiniteLoop = false;
};

// The setup view of the bedtime mode: mode buttons, the word or slang picker,
// the duration chips, the endless switch, the start button and the preview.
// It shows the library and the state it is given and forwards every choice.
class SleepSetupView : public QWidget
{
    Q_OBJECT
public:
    explicit SleepSetupView(SleepLibrary &library, QWidget *parent = nullptr);

    void refresh(const SleepSetupState &state);

signals:
    void modeChosen(SleepModeType mode);
    void durationChosen(int minutes);
    void endlessChanged(bool endless);
    void startRequested();

private:
    QWidget *buildWordPicker();
    QWidget *buildSlangPicker();
    void refreshWordPicker();
    void refreshSlangPicker();
    void refreshPreview(const SleepSetupState &state);

    SleepLibrary &m_library;
    SleepModeButton *m_wordsButton = nullptr;
    SleepModeButton *m_slangButton = nullptr;
    QWidget *m_wordPicker = nullptr;
    QWidget *m_bookChipBox = nullptr;
    QList<SleepChip *> m_bookChips;
    QStringList m_chipBooks;
    SleepChip *m_allBooks = nullptr;
    QWidget *m_slangPicker = nullptr;
    QComboBox *m_showCombo = nullptr;
    QWidget *m_seasonRow = nullptr;
    QComboBox *m_seasonCombo = nullptr;
    QWidget *m_episodeBlock = nullptr;
    QWidget *m_episodeChipBox = nullptr;
    QList<SleepChip *> m_episodeChips;
    QList<int> m_chipEpisodes;
    SleepChip *m_allEpisodes = nullptr;
    QList<SleepChip *> m_durationChips;
    ToggleSwitch *m_endless = nullptr;
    QPushButton *m_start = nullptr;
    QLabel *m_previewTitle = nullptr;
    QScrollArea *m_previewBox = nullptr;
    QWidget *m_previewRows = nullptr;
    QLabel *m_previewEmpty = nullptr;
};
