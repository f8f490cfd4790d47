/*
 * Builds the study plan banner from the values it is given. StudyPlanBannerModel::make turns those
 * values into texts and flags once, in the constructor, and three rows are laid out from them: the
 * heading with days left and a close button, a progress bar with its text, and the reviews line
 * with its buttons. A reminder is added when a retest is due. Every colour comes from applyStyle,
 * which the constructor calls last and changeEvent calls again when the theme's brightness
 * changes. The two free functions make and restyle the small text buttons that the banner shares
 * with the test invitation.
 */
#include "pages/study/StudyPlanBanner.h"

#include "providers/study/StudyPlanSlotState.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "widgets/Labels.h"
#include "widgets/MaterialIcons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Resolution of the progress bar: the model's progress is multiplied by this and rounded, so a
// progress of 0.375 fills 375 of the 1000 steps.
constexpr int kPlanBarSteps = 1000;

} // namespace

QPushButton *studyMiniButton(const QString &label, bool filled, const QColor &accent, int pixelSize, QWidget *parent)
{
    auto *button = new QPushButton(label, parent);
    button->setFixedHeight(28);
    button->setCursor(Qt::PointingHandCursor);
    setSizedFont(button, pixelSize, QFont::Medium);
    // The fill choice and accent stay on the button, so a later restyle after a theme change can
    // read them back without keeping its own copy.
    button->setProperty("filled", filled);
    button->setProperty("accent", accent);
    styleStudyMiniButton(button, filled, accent);
    return button;
}

// Takes the text and background colours of the accent's tag from the host's theme; an unfilled
// button gets a transparent background. Every button carries a transparent 2-pixel border that
// takes the text colour while `focusMark` is true, so showing focus changes only a colour and
// never the button's size.
void styleStudyMiniButton(QPushButton *button, bool filled, const QColor &accent)
{
    // The host's theme: a transparent style sheet background would read as dark.
    const QWidget *host = button->parentWidget() ? button->parentWidget() : button;
    const TagColors colors = AppColors::tag(host, accent);
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2; border: 2px solid transparent; border-radius: 8px;"
                       " padding: 0px 6px; min-width: 0px; } QPushButton[focusMark=\"true\"] { border-color: %1; }")
            .arg(colors.text.name(), filled ? colors.background.name() : QStringLiteral("transparent")));
}

StudyPlanBanner::StudyPlanBanner(const StudyPlan &plan, int todayDone, int pendingReviews,
                                 std::optional<int> daysSinceLastTest, QWidget *parent)
    : QFrame(parent)
    , m_plan(plan)
    , m_todayDone(todayDone)
    , m_pendingReviews(pendingReviews)
    , m_daysSinceLastTest(daysSinceLastTest)
{
    setObjectName(QStringLiteral("studyPlanBanner"));
    setAttribute(Qt::WA_StyledBackground);
    // The texts are worked out once from the constructor's values and never again, so different
    // values need a new banner.
    const auto model = StudyPlanBannerModel::make(plan, todayDone, pendingReviews, daysSinceLastTest);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 10, 10, 10);
    column->setSpacing(6);

    auto *headRow = new QHBoxLayout;
    headRow->setSpacing(6);
    m_flag = new QLabel(this);
    headRow->addWidget(m_flag);
    m_heading = new QLabel(model.heading, this);
    m_heading->setObjectName(QStringLiteral("planHeading"));
    setSizedFont(m_heading, 14, QFont::DemiBold);
    headRow->addWidget(m_heading);
    headRow->addStretch(1);
    m_daysLeft = new QLabel(model.daysLeft, this);
    m_daysLeft->setObjectName(QStringLiteral("planDaysLeft"));
    setSizedFont(m_daysLeft, 12);
    // An empty days-left text hides the label, and the stretch before it takes its place.
    m_daysLeft->setVisible(!model.daysLeft.isEmpty());
    headRow->addWidget(m_daysLeft);
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("planBannerCloseButton"));
    m_close->setToolTip(QStringLiteral("隐藏"));
    m_close->setAutoRaise(true);
    m_close->setIconSize(QSize(16, 16));
    // The banner only forwards the click; hiding it is left to whoever connects closeRequested.
    connect(m_close, &QToolButton::clicked, this, &StudyPlanBanner::closeRequested);
    headRow->addWidget(m_close);
    column->addLayout(headRow);

    auto *progressRow = new QHBoxLayout;
    progressRow->setSpacing(10);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("planProgressBar"));
    m_bar->setRange(0, kPlanBarSteps);
    m_bar->setValue(qRound(model.progress * kPlanBarSteps));
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(6);
    // The reached flag is kept on the bar because applyStyle has no model; it reads the flag back
    // to choose green or indigo.
    m_bar->setProperty("reached", model.reached);
    progressRow->addWidget(m_bar, 1);
    m_progressText = new QLabel(model.progressText, this);
    m_progressText->setObjectName(QStringLiteral("planProgressText"));
    setSizedFont(m_progressText, 12, model.reached ? QFont::DemiBold : QFont::Normal);
    progressRow->addWidget(m_progressText);
    column->addLayout(progressRow);

    auto *reviewRow = new QHBoxLayout;
    reviewRow->setSpacing(6);
    m_reviewIcon = new QLabel(this);
    reviewRow->addWidget(m_reviewIcon);
    m_reviewText = new QLabel(model.reviewText, this);
    m_reviewText->setObjectName(QStringLiteral("planReviewText"));
    setSizedFont(m_reviewText, 12);
    reviewRow->addWidget(m_reviewText);
    reviewRow->addStretch(1);
    // The go-review button exists only when the model asks for it, so m_goReview stays null
    // otherwise and applyStyle has to check it.
    if (model.showGoReview) {
        m_goReview = studyMiniButton(QStringLiteral("去复习"), true, AccentColors::indigo, 11, this);
        m_goReview->setObjectName(QStringLiteral("goReviewButton"));
        connect(m_goReview, &QPushButton::clicked, this, &StudyPlanBanner::goReviewRequested);
        reviewRow->addWidget(m_goReview);
    }
    // The retest button always exists; its accent is amber when a retest is due and indigo
    // otherwise, and that accent is stored on it for later restyles.
    m_retest = studyMiniButton(model.retestLabel, false, model.retestDue ? AccentColors::amber : AccentColors::indigo,
                               11, this);
    m_retest->setObjectName(QStringLiteral("retestButton"));
    connect(m_retest, &QPushButton::clicked, this, &StudyPlanBanner::retestRequested);
    reviewRow->addWidget(m_retest);
    column->addLayout(reviewRow);

    // The reminder likewise exists only when a retest is due, so m_reminder may be null.
    if (model.retestDue) {
        m_reminder = new QLabel(model.reminder, this);
        m_reminder->setObjectName(QStringLiteral("planReminder"));
        m_reminder->setWordWrap(true);
        setSizedFont(m_reminder, 11);
        column->addWidget(m_reminder);
    }
    // Styling comes last because applyStyle touches every child made above.
    applyStyle();
}

void StudyPlanBanner::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    // The style sheets that applyStyle sets raise palette changes of their own. Comparing the
    // scheme's brightness with the one last applied restyles only when it really differs, so those
    // echoes don't loop.
    if (event->type() == QEvent::PaletteChange && int(AppTheme::schemeFor(this).brightness) != m_styledBrightness)
        applyStyle();
}

void StudyPlanBanner::applyStyle()
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    m_styledBrightness = int(scheme.brightness);
    const bool reached = m_bar->property("reached").toBool();
    setStyleSheet(QStringLiteral("#studyPlanBanner { background: %1; border: 1px solid %2; border-radius: 14px; }")
                      .arg(scheme.surfaceContainerLow.name(), scheme.outlineVariant.name()));
    m_flag->setPixmap(MaterialIcons::icon(QStringLiteral("flag"), AccentColors::indigo).pixmap(18, 18));
    m_heading->setStyleSheet(QStringLiteral("color: %1;").arg(scheme.onSurface.name()));
    m_daysLeft->setStyleSheet(QStringLiteral("color: %1;").arg(scheme.onSurfaceVariant.name()));
    m_close->setIcon(MaterialIcons::icon(QStringLiteral("close"), scheme.onSurfaceVariant));
    // The chunk colour is also kept as a property on the bar, so it can be read without parsing
    // the style sheet.
    m_bar->setProperty("barColor", reached ? AccentColors::green : AccentColors::indigo);
    m_bar->setStyleSheet(
        QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 3px; }"
                       " QProgressBar::chunk { background: %2; border-radius: 3px; }")
            .arg(scheme.surfaceContainerHighest.name(), (reached ? AccentColors::green : AccentColors::indigo).name()));
    m_progressText->setStyleSheet(
        QStringLiteral("color: %1;").arg(reached ? AccentColors::green.name() : scheme.onSurfaceVariant.name()));
    // A single pending review is enough to turn the history icon amber; with none, it takes the
    // muted text colour.
    const bool due = m_pendingReviews >= 1;
    m_reviewIcon->setPixmap(
        MaterialIcons::icon(QStringLiteral("history"), due ? AccentColors::amber : scheme.onSurfaceVariant)
            .pixmap(16, 16));
    m_reviewText->setStyleSheet(QStringLiteral("color: %1;").arg(scheme.onSurfaceVariant.name()));
    // Each button is restyled with its own stored fill choice and accent; a missing go-review
    // button is skipped.
    for (QPushButton *button : {m_goReview, m_retest}) {
        if (button)
            styleStudyMiniButton(button, button->property("filled").toBool(),
                                 button->property("accent").value<QColor>());
    }
    // The reminder's text takes the indigo tag colour of the banner's current theme.
    if (m_reminder)
        m_reminder->setStyleSheet(
            QStringLiteral("color: %1;").arg(AppColors::tag(this, AccentColors::indigo).text.name()));
}
