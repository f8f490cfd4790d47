#pragma once

#include "models/Word.h"

#include <QList>
#include <QListView>
#include <QMap>

#include <optional>

class WordListModel;

// The buttons a word row can carry at its right end, in the order given.
enum class WordRowButton { speak, remember, master, remove, unmaster };

// How a row's initial is drawn: white on an orange gradient, or green on a pale green tile.
enum class WordAvatarStyle { orangeGradient, green };

// A long list of words as rounded tiles: the initial, the word with its part
// of speech, the definition on one line and a few icon buttons. Rows are
// painted, not built, so thousands of words cost no widget each. A click on a
// button emits buttonClicked; a click elsewhere on the tile, Enter or Space
// emits wordActivated. By keys, → and ← move between the row and its buttons
// (the ring follows), Space or Return on a button presses it, and Delete
// presses the row's delete button where it has one.
class WordListView : public QListView
{
    Q_OBJECT
public:
    static constexpr int rowHeight = 76;
    static constexpr int avatarSize = 44;
    static constexpr int buttonSize = 38;
    // As MaxWidthContent, with 16 on each side inside.
    static constexpr int maxContentWidth = 880;
    static constexpr int sidePadding = 16;

    WordListView(WordAvatarStyle avatar, const QList<WordRowButton> &buttons, QWidget *parent = nullptr);
    ~WordListView() override;

    void setWords(const QList<Word> &words);
    const QList<Word> &words() const;
    int count() const;

    void setButtonToolTip(WordRowButton button, const QString &toolTip);
    QString buttonToolTip(WordRowButton button) const { return m_toolTips.value(button); }

    // Where a button of `row` is drawn, in viewport coordinates; empty when the row has no such button.
    QRect buttonRect(int row, WordRowButton button) const;
    // The icon a button shows for `word` (filled or outlined by the word's flags).
    static QString iconName(WordRowButton button, const Word &word);
    // The first character of the text, upper-cased; empty for an empty text.
    static QString initialOf(const QString &text);

    WordAvatarStyle avatarStyle() const { return m_avatar; }
    const QList<WordRowButton> &buttons() const { return m_buttons; }
    // The button under the mouse, for the hover circle.
    int hoveredRow() const { return m_hoverRow; }
    std::optional<WordRowButton> hoveredButton() const { return m_hoverButton; }
    // The button of the current row the keyboard is on; none while it is on the row itself.
    std::optional<WordRowButton> keyboardButton() const { return m_keyButton; }

signals:
    void buttonClicked(const Word &word, WordRowButton button);
    void wordActivated(const Word &word);

protected:
    bool viewportEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<WordRowButton> buttonAt(int row, const QPoint &pos) const;
    void setHover(int row, std::optional<WordRowButton> button);

    WordListModel *m_model = nullptr;
    WordAvatarStyle m_avatar;
    QList<WordRowButton> m_buttons;
    QMap<WordRowButton, QString> m_toolTips;
    int m_hoverRow = -1;
    std::optional<WordRowButton> m_hoverButton;
    int m_pressRow = -1;
    std::optional<WordRowButton> m_pressButton;
    std::optional<WordRowButton> m_keyButton;
};
