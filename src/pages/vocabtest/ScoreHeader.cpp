/*
 * Builds the result header as one centred column: a large score label, the tier name and
 * description, an optional change chip against the previous result, and a footnote. The score
 * counts up from 0 to the result's vocabulary over countUpMs on an ease-out curve, or shows the
 * final number at once when no time is given.
 */
#include "pages/vocabtest/ScoreHeader.h"

#include "providers/vocabtest/VocabTestText.h"
#include "widgets/Labels.h"
#include "widgets/TagChip.h"

#include <QEasingCurve>
#include <QLabel>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace {

QLabel *mutedLabel(const QString &name, const QString &text, int pixelSize)
{
    QLabel *label = createSizedLabel(text, pixelSize, QFont::Normal, nullptr, true);
    label->setObjectName(name);
    label->setProperty("role", QStringLiteral("muted"));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

ScoreHeader::ScoreHeader(const VocabTestResult &result, const std::optional<VocabTestResult> &previous, int countUpMs,
                         QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("scoreHeader"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(6);

    m_score = new QLabel(QStringLiteral("0"));
    m_score->setObjectName(QStringLiteral("scoreLabel"));
    m_score->setAlignment(Qt::AlignCenter);
    m_score->setStyleSheet(QStringLiteral("color: %1;").arg(VocabTestText::indigo.name()));
    setSizedFont(m_score, 64, QFont::Bold);
    column->addWidget(m_score);

    column->addWidget(mutedLabel(QStringLiteral("tierLabel"), QStringLiteral("词 · ") + result.tierName, 16));
    column->addWidget(mutedLabel(QStringLiteral("tierDescription"), result.tierDesc, 14));
    // The chip is added only when diffChip yields one; otherwise the column goes straight on to
    // the footnote.
    if (const auto chip = VocabTestText::diffChip(result, previous)) {
        auto *diff = new TagChip(chip->text, chip->color, this);
        diff->setObjectName(QStringLiteral("diffChip"));
        diff->setProperty("up", chip->up);
        QFont chipFont = diff->font();
        chipFont.setPointSize(12);
        diff->setFont(chipFont);
        column->addSpacing(4);
        column->addWidget(diff, 0, Qt::AlignHCenter);
    }
    column->addSpacing(4);
    column->addWidget(mutedLabel(QStringLiteral("footnoteLabel"), VocabTestText::footnote(), 12));

    const qint64 target = result.vocabulary;
    // A zero or negative duration skips the animation and leaves m_countUp null.
    if (countUpMs <= 0) {
        m_score->setText(QString::number(target));
        return;
    }
    m_countUp = new QVariantAnimation(this);
    m_countUp->setStartValue(0.0);
    m_countUp->setEndValue(double(target));
    m_countUp->setDuration(countUpMs);
    m_countUp->setEasingCurve(QEasingCurve::OutCubic);
    // Each frame rounds the eased value to a whole number. With OutCubic, halfway through the time
    // the progress is 1 − 0.5³ = 0.875, so a target of 8000 already reads 7000.
    connect(m_countUp, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { m_score->setText(QString::number(std::llround(value.toDouble()))); });
    // On finish the label is set to the exact target, so it ends on the true figure whatever the
    // last frame showed.
    connect(m_countUp, &QVariantAnimation::finished, this,
            [this, target] { m_score->setText(QString::number(target)); });
    m_countUp->start();
}
