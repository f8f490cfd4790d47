/*
 * Builds the invitation to take the vocabulary test: an icon, a bold title above a wrapping line,
 * a filled start button and a flat dismiss button, all in one row. Their clicks are only forwarded
 * as signals. Every colour is set in applyStyle, which runs at the end of the constructor and
 * again from changeEvent whenever the theme's brightness differs from the one last applied.
 */
#include "pages/study/StudyTestNudge.h"

#include "pages/study/StudyPlanBanner.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "widgets/FocusMarks.h"
#include "widgets/MaterialIcons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
}

StudyTestNudge::StudyTestNudge(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("studyTestNudge"));
    setAttribute(Qt::WA_StyledBackground);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 8, 10);
    row->setSpacing(10);

    m_icon = new QLabel(this);
    row->addWidget(m_icon);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = new QLabel(QStringLiteral("还没测过词汇量？"), this);
    m_title->setObjectName(QStringLiteral("nudgeTitle"));
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(13);
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    texts->addWidget(m_title);
    // The line wraps and the text column takes the row's stretch, so in a narrow slot the text
    // wraps instead of squeezing the buttons.
    m_line = new QLabel(QStringLiteral("20~35 题出结果，自动推荐词书和学习计划"), this);
    m_line->setObjectName(QStringLiteral("nudgeLine"));
    QFont lineFont = m_line->font();
    lineFont.setPixelSize(11);
    m_line->setFont(lineFont);
    m_line->setWordWrap(true);
    texts->addWidget(m_line);
    row->addLayout(texts, 1);

    // Made with the banner's helper so it shares the banner's mini-button look, at 12 pixels here
    // against 11 on the banner.
    m_start = studyMiniButton(QStringLiteral("去测评"), true, AccentColors::indigo, 12, this);
    m_start->setObjectName(QStringLiteral("startTestButton"));
    connect(m_start, &QPushButton::clicked, this, &StudyTestNudge::startTestRequested);
    row->addWidget(m_start);

    m_dismiss = new QToolButton(this);
    m_dismiss->setObjectName(QStringLiteral("nudgeDismissButton"));
    m_dismiss->setToolTip(QStringLiteral("不再提示"));
    m_dismiss->setAutoRaise(true);
    m_dismiss->setIconSize(QSize(16, 16));
    connect(m_dismiss, &QToolButton::clicked, this, &StudyTestNudge::dismissRequested);
    row->addWidget(m_dismiss);
    applyStyle();
}

void StudyTestNudge::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && int(AppTheme::schemeFor(this).brightness) != m_styledBrightness)
        applyStyle();
}

void StudyTestNudge::applyStyle()
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    m_styledBrightness = int(scheme.brightness);
    const QColor border = AppColors::withOpacity(AccentColors::indigo, 0.3);
    // The border is written as rgba from separate channels because QColor::name() drops the alpha;
    // the alpha is printed with two decimals, so 0.3 reads 0.30.
    setStyleSheet(QStringLiteral("#studyTestNudge { background: %1; border: 1px solid rgba(%2,%3,%4,%5);"
                                 " border-radius: 14px; }")
                      .arg(scheme.surfaceContainer.name())
                      .arg(border.red())
                      .arg(border.green())
                      .arg(border.blue())
                      .arg(QString::number(border.alphaF(), 'f', 2)));
    m_icon->setPixmap(MaterialIcons::icon(QStringLiteral("speed"), AccentColors::indigo).pixmap(26, 26));
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(scheme.onSurface.name()));
    m_line->setStyleSheet(QStringLiteral("color: %1;").arg(scheme.onSurfaceVariant.name()));
    m_dismiss->setIcon(MaterialIcons::icon(QStringLiteral("close"), scheme.onSurfaceVariant));
    m_dismiss->setStyleSheet(FocusMarks::flatIconButtonSheet(QStringLiteral("nudgeDismissButton"), scheme));
    // Restyled with the same fixed choice as at construction, because the tag colours depend on
    // the current theme.
    styleStudyMiniButton(m_start, true, AccentColors::indigo);
}
