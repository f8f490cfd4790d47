#pragma once

#include "models/Slang.h"
#include "widgets/Card.h"

class QLabel;

// One slang entry as a read-only card: a gradient header band with the
// "Sxx Eyy" badge and the episode title, the phrase, then up to four
// explanation blocks (meaning, scene, culture, characters) in a fixed order,
// each with its own colouring so the kinds tell apart at a glance. Blocks
// with no text are left out.
class SlangCard : public Card
{
    Q_OBJECT
public:
    // What the header band names besides the badge: the episode title alone
    // where the show is already chosen around the card, or the show's name in
    // front of it for a search hit, whose neighbours may come from any show.
    enum class Header {
        episode,
        showAndEpisode,
    };

    explicit SlangCard(const Slang &slang, QWidget *parent = nullptr, Header header = Header::episode);

    const Slang &slang() const { return m_slang; }

    // "S01 E02": season and episode, each at least two digits; "S01" for a
    // row of no episode (episode 0).
    static QString badgeText(int season, int episode);
    // The title beside the badge: "Show · Episode title" for a search hit
    // (either part alone when the other is empty), the episode title otherwise.
    static QString headerTitle(const Slang &slang, Header header);

private:
    QWidget *cardLabel();
    QWidget *phraseBlock();
    // The explanation blocks; null when their text is missing or empty.
    QWidget *meaningBlock();
    QWidget *contextBlock();
    QWidget *cultureBlock();
    QWidget *characterBlock();

    Slang m_slang;
    Header m_header;
};
