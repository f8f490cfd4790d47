#pragma once

#include "models/Phonics.h"

#include "widgets/LessonKit.h"

// One phonics item: the letters and IPA on the left, the tip and example chips
// in the middle, a speaker mark at the right. A tap on the card asks for its
// `speakText`; a tap on a chip asks for that word only.
class PhonicsCard : public TintBox
{
    Q_OBJECT
public:
    explicit PhonicsCard(const PhonicsItem &item, QWidget *parent = nullptr);

    const PhonicsItem &item() const { return m_item; }

signals:
    void speakRequested(const QString &text);

private:
    PhonicsItem m_item;
};
