/*
 * Builds one clickable phonics card from a PhonicsItem. It lays out a fixed-width column of
 * letters over IPA, a stretching middle column with the tip and example chips in a flow layout,
 * and a speaker mark on the right. Taps leave the card only as speakRequested: the card as a whole
 * sends the item's speakText, and each chip sends its own word.
 */
#include "pages/phonics/PhonicsCard.h"

#include "theme/AppColors.h"
#include "widgets/TagChip.h"
#include "widgets/wordcard/FlowLayout.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
// Fixed width of the letters-and-IPA column, so the tip column of every card starts at the same x
// whatever the letters are.
constexpr int kLettersWidth = 88;
} // namespace

PhonicsCard::PhonicsCard(const PhonicsItem &item, QWidget *parent)
    : TintBox(parent)
    , m_item(item)
{
    setObjectName(QStringLiteral("phonicsCard"));
    // Letters, a space, then the IPA, so a screen reader announces both parts of the item.
    setAccessibleName(item.letters + QLatin1Char(' ') + item.ipa);
    setFill(SchemeColors::cardFill());
    setBorder(SchemeColors::outlineVariant());
    setRadius(14);
    setClickable(true);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 14, 14);
    row->setSpacing(14);

    auto *left = new QVBoxLayout;
    left->setSpacing(4);
    auto *letters = new SchemeLabel(item.letters, 26, QFont::Bold, this);
    letters->setObjectName(QStringLiteral("phonicsLetters"));
    letters->setColor(AccentColors::indigo);
    letters->setWordWrap(false);
    left->addWidget(letters);
    auto *ipa = new SchemeLabel(item.ipa, 15, QFont::Normal, this);
    ipa->setObjectName(QStringLiteral("phonicsIpa"));
    // IPA reads best in a monospace face that has the phonetic letters.
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The named family is tried first, and the system fixed font's own family is the fallback
    // where it is not installed.
    mono.setFamilies({QStringLiteral("DejaVu Sans Mono"), mono.family()});
    mono.setPixelSize(15);
    ipa->setFont(mono);
    ipa->setColor(SchemeColors::onSurfaceVariant());
    ipa->setWordWrap(false);
    left->addWidget(ipa);
    left->addStretch(1);
    auto *leftBox = new QWidget(this);
    // Presses on the letters pass through to the card beneath, so they count as a tap on the card.
    leftBox->setAttribute(Qt::WA_TransparentForMouseEvents);
    leftBox->setLayout(left);
    // Without zero margins the layout's default margins would eat into the 88-pixel column.
    left->setContentsMargins(0, 0, 0, 0);
    leftBox->setFixedWidth(kLettersWidth);
    row->addWidget(leftBox);

    auto *middle = new QVBoxLayout;
    middle->setSpacing(8);
    auto *tip = new SchemeLabel(item.tip, 13, QFont::Normal, this);
    tip->setObjectName(QStringLiteral("phonicsTip"));
    tip->setColor(SchemeColors::onSurfaceVariant());
    middle->addWidget(tip);
    auto *chips = new QWidget(this);
    chips->setObjectName(QStringLiteral("phonicsExamples"));
    // Chips wrap onto further lines when the middle column is narrower than they are.
    auto *flow = new FlowLayout(chips, 6, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const QString &word : item.examples) {
        auto *chip = new TagChip(word, AccentColors::indigo, chips);
        chip->setObjectName(QStringLiteral("exampleChip"));
        chip->setClickable(true);
        // The word is captured by value, so each chip keeps sending its own text after the loop
        // has moved on.
        connect(chip, &TagChip::clicked, this, [this, word] { emit speakRequested(word); });
        flow->addWidget(chip);
    }
    middle->addWidget(chips);
    // Stretch 1 gives the middle column all the width left over by the fixed letters column and
    // the 40-pixel speaker.
    row->addLayout(middle, 1);

    auto *speaker = new TintBox(this);
    speaker->setObjectName(QStringLiteral("speakerMark"));
    // The speaker is only a mark; mouse events go through it to the card, so tapping it speaks
    // speakText like the rest of the card.
    speaker->setAttribute(Qt::WA_TransparentForMouseEvents);
    speaker->setFill(AppColors::withOpacity(AccentColors::indigo, 0.12));
    speaker->setRadius(10);
    speaker->setFixedSize(40, 40);
    auto *speakerRow = new QHBoxLayout(speaker);
    speakerRow->setContentsMargins(0, 0, 0, 0);
    speakerRow->addWidget(
        new IconGlyph(QStringLiteral("volume_up"), SchemeColors::fixed(AccentColors::indigo), 22, speaker), 0,
        Qt::AlignCenter);
    row->addWidget(speaker, 0, Qt::AlignVCenter);

    // speakText is read from the stored copy in m_item when the click happens, not from the
    // constructor's argument.
    connect(this, &TintBox::clicked, this, [this] { emit speakRequested(m_item.speakText); });
}
