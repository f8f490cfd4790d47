#include "pages/StatsPage.h"

#include "pages/MasteredWordsPage.h"
#include "providers/ProviderRegistry.h"
#include "providers/WordProvider.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "utils/FutureWatch.h"
#include "widgets/AppBar.h"
#include "widgets/MaxWidthContent.h"
#include "widgets/Navigator.h"

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QColor kGreen(0xFF22C55E);
} // namespace

StatsPage::StatsPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("statsPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new AppBar(title(), this));

    m_masteredTile = new QPushButton;
    m_masteredTile->setObjectName(QStringLiteral("masteredTile"));
    m_masteredTile->setCursor(Qt::PointingHandCursor);
    m_masteredTile->setFixedSize(160, 110);
    auto *tileColumn = new QVBoxLayout(m_masteredTile);
    tileColumn->setContentsMargins(12, 14, 12, 14);
    tileColumn->setSpacing(4);
    m_masteredCount = new QLabel(QStringLiteral("0"), m_masteredTile);
    m_masteredCount->setObjectName(QStringLiteral("masteredCount"));
    m_masteredCount->setAlignment(Qt::AlignCenter);
    m_masteredCount->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont countFont = m_masteredCount->font();
    countFont.setPixelSize(30);
    countFont.setBold(true);
    m_masteredCount->setFont(countFont);
    tileColumn->addWidget(m_masteredCount);
    m_masteredLabel = new QLabel(QStringLiteral("已掌握"), m_masteredTile);
    m_masteredLabel->setObjectName(QStringLiteral("masteredLabel"));
    m_masteredLabel->setAlignment(Qt::AlignCenter);
    m_masteredLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    tileColumn->addWidget(m_masteredLabel);
    connect(m_masteredTile, &QPushButton::clicked, this, [this] {
        if (Navigator *navigator = Navigator::of(this))
            navigator->push(new MasteredWordsPage);
    });

    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_masteredTile);
    row->addStretch(1);
    column->addWidget(new MaxWidthContent(content, QMargins(16, 16, 16, 16)));
    column->addStretch(1);

    restyle();
    connect(&ProviderRegistry::instance().wordProvider(), &WordProvider::changed, this, &StatsPage::loadMasteredCount);
    loadMasteredCount();
}

QString StatsPage::title()
{
    return QStringLiteral("学习统计");
}

void StatsPage::loadMasteredCount()
{
    whenFinished(ProviderRegistry::instance().wordProvider().getMasteredCount(), this, [this](QFuture<int> done) {
        if (const auto failure = futureFailure(done)) {
            qWarning().noquote() << "Counting the mastered words failed:" << failureText(failure);
            return;
        }
        m_masteredCount->setText(QString::number(done.result()));
    });
}

void StatsPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Back from the mastered list, where words may have been taken out.
    loadMasteredCount();
}

void StatsPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (m_masteredTile && (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange))
        restyle();
}

void StatsPage::restyle()
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    const TagColors colors = AppColors::tag(scheme, kGreen);
    m_masteredTile->setStyleSheet(
        QStringLiteral(
            "QPushButton#masteredTile { background: %1; border: 2px solid transparent; border-radius: 16px; }"
            "QPushButton#masteredTile:hover { background: %2; }"
            "QPushButton#masteredTile:focus { border-color: %3; }")
            .arg(colors.background.name(), AppColors::composite(kGreen, 0.26, scheme.surface).name(),
                 AppTheme::focusRing(scheme).name()));
    m_masteredCount->setStyleSheet(QStringLiteral("color: %1;").arg(colors.text.name()));
    m_masteredLabel->setStyleSheet(QStringLiteral("color: %1;").arg(scheme.onSurfaceVariant.name()));
}
