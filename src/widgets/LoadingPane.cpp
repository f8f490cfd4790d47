/*
 * Builds the app's indeterminate loading bar and a pane that centres it, and tints a bar in an
 * accent colour by giving that bar its own style sheet.
 */
#include "widgets/LoadingPane.h"

#include "theme/AppColors.h"

#include <QProgressBar>
#include <QVBoxLayout>
#include <QWidget>

QProgressBar *createLoadingBar(QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(QStringLiteral("loadingIndicator"));
    // Equal minimum and maximum make Qt show a busy animation instead of a percentage.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedSize(160, 6);
    return bar;
}

QWidget *createLoadingPane(QWidget *parent)
{
    auto *pane = new QWidget(parent);
    auto *column = new QVBoxLayout(pane);
    column->addWidget(createLoadingBar(pane), 0, Qt::AlignCenter);
    return pane;
}

void tintLoadingBar(QProgressBar *bar, const QColor &accent)
{
    // The hex ARGB name keeps the track's alpha.
    bar->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 3px; }"
                                      " QProgressBar::chunk { background: %2; border-radius: 3px; }")
                           .arg(AppColors::withOpacity(accent, 0.2).name(QColor::HexArgb), accent.name()));
}
