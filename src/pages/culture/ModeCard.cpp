/*
 * Builds a hub card that acts as one button: a clickable TintBox with the card fill, an outline,
 * an 18 px radius and a soft drop shadow. Inside it are a 60 px tile with a white glyph, the
 * title, a tagline in the mode's colour, a description and a chevron. In the last step every child
 * is made transparent to the mouse, so a press anywhere on the card reaches the TintBox and its
 * clicked signal.
 */
#include "pages/culture/ModeCard.h"

#include "theme/AppColors.h"
#include "theme/FillColors.h"
#include "widgets/ReadableAccent.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QVBoxLayout>

ModeCard::ModeCard(const Spec &spec, QWidget *parent)
    : TintBox(parent)
    , m_title(spec.title)
{
    setFill(SchemeColors::cardFill());
    setBorder(SchemeColors::outlineVariant());
    setRadius(18);
    setClickable(true);
    // Shadow: 18 px blur, offset 3 px downward, black at alpha 40 of 255.
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(18);
    shadow->setOffset(0, 3);
    shadow->setColor(QColor(0, 0, 0, 40));
    setGraphicsEffect(shadow);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 20, 16, 20);
    row->setSpacing(16);

    auto *tile = new TintBox(this);
    // The white glyph carries the mode: the tile deepened as far as it needs to show.
    tile->setFill(FillColors::behind(spec.color, Qt::white, AppColors::iconRatio));
    tile->setRadius(16);
    tile->setFixedSize(60, 60);
    auto *tileLayout = new QVBoxLayout(tile);
    tileLayout->setContentsMargins(0, 0, 0, 0);
    tileLayout->addWidget(new IconGlyph(spec.icon, SchemeColors::fixed(Qt::white), 32, tile), 0, Qt::AlignCenter);
    row->addWidget(tile, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *title = new SchemeLabel(spec.title, 19, QFont::Bold, this);
    title->setObjectName(QStringLiteral("modeTitle"));
    texts->addWidget(title);
    auto *tagline = new SchemeLabel(spec.tagline, 13, QFont::DemiBold, this);
    // readableAccent adjusts spec.color so the tagline text stays legible on the card.
    tagline->setColor(SchemeColors::readableAccent(spec.color));
    texts->addWidget(tagline);
    auto *description = new SchemeLabel(spec.description, 13, QFont::Normal, this);
    description->setColor(SchemeColors::onSurfaceVariant());
    texts->addSpacing(2);
    texts->addWidget(description);
    row->addLayout(texts, 1);

    row->addWidget(new IconGlyph(QStringLiteral("chevron_right"), SchemeColors::onSurfaceVariant(), 26, this), 0,
                   Qt::AlignVCenter);
    // This must stay after every child is added; a widget added later would catch clicks instead
    // of the card.
    for (QWidget *child : findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}
