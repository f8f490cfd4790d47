#include "pages/roots/RootParts.h"

#include "models/WordRoot.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "theme/ColorScheme.h"
#include "widgets/Labels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

QLabel *RootParts::chip(const QString &text, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QStringLiteral("partChip"));
    label->setMinimumWidth(28);
    label->setAlignment(Qt::AlignCenter);
    const QColor background = AppColors::composite(color, 0.2, AppTheme::schemeFor(parent).surface);
    label->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 8px; padding: 4px 10px;"
                                        " font-weight: 700; font-size: 15pt; }")
                             .arg(background.name(), color.name()));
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
    if (chips == 0)
        layout->addWidget(plainLabel(word.word(), row, 15, true));
    layout->addStretch(1);
    return row;
}

QLabel *RootParts::plainLabel(const QString &text, QWidget *parent, qreal points, bool bold)
{
    auto *label = createPlainTextLabel(text, parent);
    QFont font = label->font();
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
}

void ClickableFrame::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}
