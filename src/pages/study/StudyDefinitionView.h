#pragma once

#include <QScrollArea>

class QLabel;

// The definition on the study card: as tall as its text while the card has
// the room, and no taller than the room it is given; the rest of a long
// definition scrolls inside the card, so the card stays whole in its view.
// It takes no focus and passes clicks on to the card. The host sets the
// room once the layout has settled (never from inside a resize: a room that
// changed there would resize the card's view again and again).
class StudyDefinitionView : public QScrollArea
{
    Q_OBJECT
public:
    StudyDefinitionView(QLabel *label, QWidget *parent = nullptr);

    // The most height the view may take; at least one line of the text.
    void setRoom(int room);
    int room() const { return m_room; }
    // The height the whole text wants at the view's width.
    int fullHeight() const;
    // Sizes the text again, after a new text or font.
    void relayout();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void sizeText();

    QLabel *m_label;
    int m_room = QWIDGETSIZE_MAX;
};
