/*
 * Draws one self-assessment choice as a button whose face is a layout of the name, a tag chip, the
 * description and a radio icon; the rounded background and border are painted by hand. setChosen
 * drives the chosen look: a 2 px indigo border, a tinted background and a checked radio. The
 * button is not made checkable, so a click never changes m_chosen; the owner has to call
 * setChosen. Palette changes redraw the radio in the new scheme.
 */
#include "pages/vocabtest/SelfLevelCard.h"

#include "providers/vocabtest/VocabTestText.h"
#include "services/VocabTestService.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "widgets/FocusMarks.h"
#include "widgets/Labels.h"
#include "widgets/MaterialIcons.h"
#include "widgets/TagChip.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

SelfLevelCard::SelfLevelCard(const SelfAssessLevel &level, QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("selfLevelCard_") + level.id);
    setText(level.name);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // A fixed vertical policy keeps the card at its layout's height inside a taller column.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // WA_Hover repaints the card on hover enter and leave, so the underMouse tint in paintEvent
    // follows the pointer.
    setAttribute(Qt::WA_Hover);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    auto *name = new QLabel(level.name);
    name->setObjectName(QStringLiteral("selfLevelName"));
    setSizedFont(name, 16, QFont::Bold);
    titleRow->addWidget(name);
    auto *tag = new TagChip(level.tag, VocabTestText::indigo);
    tag->setObjectName(QStringLiteral("selfLevelTag"));
    QFont tagFont = tag->font();
    tagFont.setPointSize(11);
    tag->setFont(tagFont);
    titleRow->addWidget(tag, 0, Qt::AlignVCenter);
    titleRow->addStretch(1);
    texts->addLayout(titleRow);
    auto *description = new QLabel(level.description);
    description->setObjectName(QStringLiteral("selfLevelDescription"));
    description->setProperty("role", QStringLiteral("muted"));
    description->setWordWrap(true);
    texts->addWidget(description);
    row->addLayout(texts, 1);
    m_radio = new QLabel;
    m_radio->setObjectName(QStringLiteral("selfLevelRadio"));
    m_radio->setFixedSize(24, 24);
    row->addWidget(m_radio, 0, Qt::AlignVCenter);
    // The child labels and the tag let mouse events through, so a press anywhere on the card
    // reaches the button and emits clicked.
    for (QLabel *label : {name, description, m_radio})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    tag->setAttribute(Qt::WA_TransparentForMouseEvents);
    refreshRadio();
}

void SelfLevelCard::setChosen(bool chosen)
{
    // Setting the value it already has does nothing, so no pixmap is rebuilt and no repaint is
    // queued.
    if (chosen == m_chosen)
        return;
    m_chosen = chosen;
    refreshRadio();
    update();
}

QColor SelfLevelCard::borderColor() const
{
    if (m_chosen)
        return VocabTestText::indigo;
    return AppColors::withOpacity(AppTheme::schemeFor(this).outlineVariant, 0.4);
}

// Both size hints come from the child layout, so the card is as tall as its wrapped text needs.
QSize SelfLevelCard::sizeHint() const
{
    return layout()->sizeHint();
}

QSize SelfLevelCard::minimumSizeHint() const
{
    return layout()->minimumSize();
}

void SelfLevelCard::refreshRadio()
{
    // The pixmap is baked in one colour when this is called, so it is rebuilt whenever the choice
    // or the palette changes.
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    m_radio->setPixmap(MaterialIcons::pixmap(m_chosen ? QStringLiteral("radio_button_checked")
                                                      : QStringLiteral("radio_button_unchecked"),
                                             m_chosen ? VocabTestText::indigo : scheme.outline, 24));
}

void SelfLevelCard::paintEvent(QPaintEvent *)
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke is centred on the path, so insetting by half the border width keeps it inside the
    // widget; with the chosen 2 px border the inset is 1 and the stroke covers pixels 0 to 2.
    const double inset = borderWidth() / 2.0;
    QColor background = scheme.surfaceContainerLow;
    // Chosen blends indigo over the base colour, 12% in dark schemes and 6% in light ones;
    // otherwise hovering adds a 4% tint. Chosen wins over hover.
    if (m_chosen)
        background = AppColors::composite(VocabTestText::indigo, scheme.isDark() ? 0.12 : 0.06, background);
    else if (underMouse())
        background = AppColors::composite(scheme.onSurface, 0.04, background);
    QPen pen(borderColor(), borderWidth());
    // While focus marks show, a 2 px focus ring replaces the normal border.
    if (FocusMarks::shows(this))
        pen = QPen(AppTheme::focusRing(scheme), 2);
    painter.setPen(pen);
    painter.setBrush(background);
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 14, 14);
}

void SelfLevelCard::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    // A palette change can switch the scheme, and the unchecked radio is drawn in that scheme's
    // outline colour, so the radio is rebuilt.
    if (event->type() == QEvent::PaletteChange)
        refreshRadio();
}
