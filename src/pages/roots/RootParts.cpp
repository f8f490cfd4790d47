/*
 * Builds the widgets the learning page's tabs share: tinted part chips, a row of a word's prefix,
 * root and suffix chips, plain labels for dictionary text, and a frame that behaves like a button.
 * chip blends the part colour over the parent's surface; panel places its chips between two equal
 * stretches; ClickableFrame turns an accepted mouse release or activation key into one clicked
 * signal.
 */
#include "pages/roots/RootParts.h"

#include "models/WordRoot.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "theme/ColorScheme.h"
#include "widgets/FocusMarks.h"
#include "widgets/Labels.h"
#include "widgets/PressableWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

QLabel *RootParts::chip(const QString &text, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QStringLiteral("partChip"));
    label->setMinimumWidth(28);
    label->setAlignment(Qt::AlignCenter);
    // The tint is the part colour at 20 % over the surface of the parent's scheme, so the chip's
    // background matches the surface it sits on.
    const QColor background = AppColors::composite(color, 0.2, AppTheme::schemeFor(parent).surface);
    // The part's colour, as deep (or as light) as its tint needs for the text to read.
    label->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 8px; padding: 4px 10px;"
                                        " font-weight: 700; font-size: 15pt; }")
                             .arg(background.name(), AppColors::readable(color, background).name()));
    return label;
}

QWidget *RootParts::panel(const RootWord &word, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("morphPanel"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(6);
    layout->addStretch(1);
    int chips = 0;
    if (word.prefix()) {
        // The prefix is shown with a trailing hyphen: a prefix "re" becomes "re-".
        layout->addWidget(chip(*word.prefix() + u'-', prefixColor, row));
        ++chips;
    }
    if (word.root()) {
        layout->addWidget(chip(*word.root(), rootColor, row));
        ++chips;
    }
    if (word.suffix()) {
        layout->addWidget(chip(*word.suffix(), suffixColor, row));
        ++chips;
    }
    // When the word has no prefix, root or suffix, the whole word is shown instead, at 15 points
    // and bold.
    if (chips == 0)
        layout->addWidget(plainLabel(word.word(), row, 15, true));
    // Equal stretches on both sides keep the chips centred whatever the row's width.
    layout->addStretch(1);
    return row;
}

QLabel *RootParts::plainLabel(const QString &text, QWidget *parent, qreal points, bool bold)
{
    auto *label = createPlainTextLabel(text, parent);
    QFont font = label->font();
    // A size of 0 or less keeps the label's own font size; only boldness changes.
    if (points > 0)
        font.setPointSizeF(points);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

ClickableFrame::ClickableFrame(QWidget *parent)
    : QFrame(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void ClickableFrame::paintEvent(QPaintEvent *event)
{
    // The frame paints first so the focus ring, inset 3 pixels with radius 10, lies on top.
    QFrame::paintEvent(event);
    QPainter painter(this);
    FocusMarks::paintRing(painter, this, QRectF(rect()).adjusted(3, 3, -3, -3), 10);
}

void ClickableFrame::mouseReleaseEvent(QMouseEvent *event)
{
    // A release that takeClick does not accept goes on to QFrame's normal handling.
    if (PressableWidget::takeClick(this, event)) {
        emit clicked();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void ClickableFrame::keyPressEvent(QKeyEvent *event)
{
    // Keys not taken as activation fall through to QFrame's handling.
    if (PressableWidget::takeActivationKey(event, true)) {
        emit clicked();
        return;
    }
    QFrame::keyPressEvent(event);
}
