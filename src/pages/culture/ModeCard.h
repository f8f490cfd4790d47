#pragma once

#include "widgets/LessonKit.h"

// One way into the culture module on the hub: a raised card with the mode's
// icon on its colour, the title, the tagline in that colour, a two-line
// description and a chevron. The whole card is one button.
class ModeCard : public TintBox
{
    Q_OBJECT
public:
    struct Spec
    {
        QString icon;
        QString title;
        QString tagline;
        QString description;
        QColor color;
    };

    explicit ModeCard(const Spec &spec, QWidget *parent = nullptr);

    QString title() const { return m_title; }

private:
    QString m_title;
};
