#pragma once

#include "models/Slang.h"
#include "widgets/Card.h"

class QLabel;

// One slang entry as a card: the phrase, what it means and the show it was
// said in.
class SlangCard : public Card
{
    Q_OBJECT
public:
    explicit SlangCard(const Slang &slang, QWidget *parent = nullptr);

    const Slang &slang() const { return m_slang; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyStyle();

    // The theme the colours were taken from; setting them changes the palette again.
    int m_styledBrightness = -1;

    Slang m_slang;
    QLabel *m_phrase = nullptr;
    QLabel *m_meaning = nullptr;
    QLabel *m_show = nullptr;
};
