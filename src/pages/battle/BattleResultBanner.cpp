/*
 * Builds the result banner as a column of white labels over a painted two-colour gradient.
 * setResult chooses the gradient colours, icon and headline from the draw flag first and the win
 * flag second, then fills the mode line and both score cards; until setResult runs, the gradient
 * colours are default-constructed. Each score card comes from scoreColumn, which creates its three
 * labels and hands them back through reference parameters into the member pointers.
 */
#include "pages/battle/BattleResultBanner.h"

#include "models/Battle.h"
#include "theme/AppColors.h"
#include "widgets/Labels.h"
#include "widgets/MaterialIcons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr qreal kBannerRadius = 20;
constexpr int kBannerIconSize = 56;

// Text on the gradient is white in both themes, as on every filled banner.
QLabel *whiteLabel(const QString &name, int pixelSize, bool bold, qreal opacity = 1.0)
{
    auto *label = createNamedLabel(name, QString(), pixelSize, bold);
    // Opacity maps to the alpha byte through qRound: 0.9 gives 230, 0.85 gives 217, 0.92 gives
    // 235.
    label->setStyleSheet(
        QStringLiteral("color: rgba(255, 255, 255, %1); background: transparent;").arg(qRound(opacity * 255)));
    return label;
}

} // namespace

BattleResultBanner::BattleResultBanner(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("resultBanner"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 24, 20, 24);
    column->setSpacing(6);
    m_icon = new QLabel;
    m_icon->setObjectName(QStringLiteral("resultIcon"));
    m_icon->setAlignment(Qt::AlignCenter);
    m_icon->setFixedHeight(kBannerIconSize);
    column->addWidget(m_icon);
    m_headline = whiteLabel(QStringLiteral("resultHeadline"), 26, true);
    column->addWidget(m_headline);
    m_mode = whiteLabel(QStringLiteral("resultMode"), 14, false, 0.9);
    column->addWidget(m_mode);
    column->addSpacing(14);

    auto *scores = new QHBoxLayout;
    scores->setSpacing(12);
    // scoreColumn assigns m_playerName, m_playerScore and m_playerCorrect through its reference
    // parameters, so those pointers stay null until this call and can be used only after it.
    scores->addWidget(scoreColumn(QStringLiteral("player"), m_playerName, m_playerScore, m_playerCorrect), 1);
    auto *versus = whiteLabel(QStringLiteral("versusLabel"), 18, true, 0.85);
    versus->setText(QStringLiteral("VS"));
    scores->addWidget(versus);
    scores->addWidget(scoreColumn(QStringLiteral("opponent"), m_opponentName, m_opponentScore, m_opponentCorrect), 1);
    column->addLayout(scores);
    // The player's name is fixed here; only the opponent's name comes from each result.
    m_playerName->setText(QStringLiteral("你"));
}

QWidget *BattleResultBanner::scoreColumn(const QString &prefix, QLabel *&name, QLabel *&score, QLabel *&correct)
{
    auto *box = new QWidget;
    box->setObjectName(prefix + QStringLiteral("ScoreCard"));
    box->setAttribute(Qt::WA_StyledBackground);
    // The selector is scoped to the box's own object name, so the translucent white fill and
    // rounding do not cascade to the labels inside it.
    box->setStyleSheet(
        QStringLiteral("#%1 { background: rgba(255, 255, 255, 46); border-radius: 14px; }").arg(box->objectName()));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(2);
    name = whiteLabel(prefix + QStringLiteral("Name"), 15, false, 0.92);
    score = whiteLabel(prefix + QStringLiteral("Score"), 28, true);
    correct = whiteLabel(prefix + QStringLiteral("Correct"), 13, false, 0.9);
    column->addWidget(name);
    column->addWidget(score);
    column->addWidget(correct);
    return box;
}

void BattleResultBanner::setResult(const BattleResult &result)
{
    QString headline;
    // A draw is checked before playerWon, so a result with both flags set still shows as a draw.
    if (result.isDraw) {
        m_from = AccentColors::amber;
        m_to = AccentColors::orange;
        m_iconName = QStringLiteral("handshake");
        headline = QStringLiteral("平局！");
    } else if (result.playerWon) {
        m_from = AccentColors::green;
        m_to = AccentColors::teal;
        m_iconName = QStringLiteral("emoji_events");
        headline = QStringLiteral("你赢了！");
    } else {
        m_from = AccentColors::orange;
        m_to = AccentColors::red;
        m_iconName = QStringLiteral("sentiment_dissatisfied");
        headline = QStringLiteral("虽败犹荣");
    }
    // The icon is rendered at 56 px to match the label's fixed height.
    m_icon->setPixmap(MaterialIcons::pixmap(m_iconName, Qt::white, kBannerIconSize));
    m_headline->setText(headline);
    // Scores and correct counts get unit suffixes; a score of 80 shows as "80分".
    m_mode->setText(result.modeLabel + QStringLiteral("模式"));
    m_playerScore->setText(QString::number(result.playerScore) + QStringLiteral("分"));
    m_playerCorrect->setText(QString::number(result.playerCorrect) + QStringLiteral("题"));
    m_opponentName->setText(result.opponentName);
    m_opponentScore->setText(QString::number(result.opponentScore) + QStringLiteral("分"));
    m_opponentCorrect->setText(QString::number(result.opponentCorrect) + QStringLiteral("题"));
    update();
}

void BattleResultBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The gradient runs diagonally from the top-left to the bottom-right corner and is rebuilt on
    // each paint, so it follows resizes.
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    gradient.setColorAt(0, m_from);
    gradient.setColorAt(1, m_to);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(QRectF(rect()), kBannerRadius, kBannerRadius);
}
