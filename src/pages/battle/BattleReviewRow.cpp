/*
 * Lays out one reviewed question as a row: a coloured check or cross, then a column with the word,
 * the right answer and, for a wrong answer with a recorded choice, that choice in red, and finally
 * the seconds on the right. The card behind it is painted from the current scheme on each paint,
 * while the labels' colours are left to style sheets matched by object name.
 */
#include "pages/battle/BattleReviewRow.h"

#include "models/Battle.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "widgets/Labels.h"
#include "widgets/MaterialIcons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Colours come from the page's style sheet by object name, so a theme switch
// reaches rows already shown; only the wrong choice is always red.
QLabel *plainLabel(const QString &name, const QString &text, int pixelSize, bool bold)
{
    return createNamedLabel(name, text, pixelSize, bold, Qt::AlignLeft | Qt::AlignVCenter);
}

} // namespace

BattleReviewRow::BattleReviewRow(const QString &word, const QuestionResult &result, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("reviewRow"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 16, 12);
    row->setSpacing(12);

    auto *icon = new QLabel;
    // The icon's object name follows correctness, so style sheets can tell right rows from wrong
    // ones.
    icon->setObjectName(result.isCorrect ? QStringLiteral("reviewRight") : QStringLiteral("reviewWrong"));
    icon->setPixmap(MaterialIcons::pixmap(result.isCorrect ? QStringLiteral("check_circle") : QStringLiteral("cancel"),
                                          result.isCorrect ? AccentColors::green : AccentColors::red, 24));
    icon->setFixedSize(24, 24);
    row->addWidget(icon, 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(3);
    column->addWidget(plainLabel(QStringLiteral("reviewWord"), word, 16, true));
    column->addWidget(
        plainLabel(QStringLiteral("reviewCorrect"), QStringLiteral("正确答案: ") + result.correctAnswer, 13, false));
    // chosenAnswer is optional; a wrong result with no chosen answer shows only the right answer,
    // with no chosen line.
    if (!result.isCorrect && result.chosenAnswer) {
        auto *chosen = plainLabel(QStringLiteral("reviewChosen"), QStringLiteral("你的答案: ") + *result.chosenAnswer,
                                  13, false);
        // A style sheet set on the label itself takes precedence over inherited rules, so this red
        // wins over the page's colour for reviewChosen.
        chosen->setStyleSheet(QStringLiteral("color: %1;").arg(AccentColors::red.name()));
        column->addWidget(chosen);
    }
    row->addLayout(column, 1);
    row->addWidget(plainLabel(QStringLiteral("reviewSeconds"), secondsText(result.seconds), 13, false), 0,
                   Qt::AlignTop);
}

QString BattleReviewRow::secondsText(double seconds)
{
    // One decimal is always shown: 7 becomes "7.0s" and 12.34 becomes "12.3s".
    return QString::number(seconds, 'f', 1) + u's';
}

void BattleReviewRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    painter.setPen(QPen(scheme.outlineVariant, 1));
    painter.setBrush(scheme.isDark() ? scheme.surfaceContainerHigh : scheme.surfaceContainerLowest);
    // The half-pixel inset centres the 1 px outline on whole pixels inside the widget, so it draws
    // crisply and is not clipped at the edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}
