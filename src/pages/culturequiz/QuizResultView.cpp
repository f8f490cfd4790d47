/*
 * Builds the end-of-quiz page once in the constructor: a gradient banner with icon, score and
 * count of right answers, a review panel, and back and retry buttons. Each showResult call picks a
 * tier from the game's correct count. It maps the tier through gradientFor to the banner colours
 * and icon, rewrites the labels and rebuilds the review rows from the game's questions and
 * answers. The buttons only pass their clicks on as backRequested and retryRequested. A palette
 * change repaints the back icon in the scheme's primary colour.
 */
#include "pages/culturequiz/QuizResultView.h"

#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "theme/ColorScheme.h"
#include "widgets/Labels.h"
#include "widgets/LessonKit.h"
#include "widgets/MaterialIcons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One reviewed question: the mark, the question, the learner's answer and,
// when wrong, the right one.
QWidget *reviewRow(const CultureQuestion &question, int answer, QWidget *parent)
{
    // An answer index that is not answerIndex, such as one out of range, counts as wrong.
    const bool right = answer == question.answerIndex;
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("reviewRow"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->setSpacing(10);
    layout->addWidget(new IconGlyph(right ? QStringLiteral("check_circle") : QStringLiteral("cancel"),
                                    SchemeColors::fixed(right ? AccentColors::green : AccentColors::red), 22, row),
                      0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto *q = new SchemeLabel(question.question, 14, QFont::DemiBold, row);
    texts->addWidget(q);
    // An index outside the options, for example -1, shows the placeholder text and is not used to
    // index the list.
    const QString chosen = answer >= 0 && answer < question.options.size() ? question.options[answer]
                                                                           : QStringLiteral("未作答");
    auto *yours = new SchemeLabel(QStringLiteral("你的答案: ") + chosen, 13, QFont::Normal, row);
    yours->setObjectName(QStringLiteral("yourAnswer"));
    if (right)
        yours->setColor([](const ColorScheme &scheme) { return AppColors::tag(scheme, AccentColors::green).text; });
    else
        yours->setColor([](const ColorScheme &scheme) { return scheme.error; });
    texts->addWidget(yours);
    if (!right) {
        // QList::value returns an empty string when answerIndex is out of range, so this cannot
        // index past the list.
        auto *correct = new SchemeLabel(QStringLiteral("正确答案: ") + question.options.value(question.answerIndex), 13,
                                        QFont::Normal, row);
        correct->setObjectName(QStringLiteral("rightAnswer"));
        correct->setColor([](const ColorScheme &scheme) { return AppColors::tag(scheme, AccentColors::green).text; });
        texts->addWidget(correct);
    }
    layout->addLayout(texts, 1);
    return row;
}

} // namespace

QuizResultView::QuizResultView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("quizResult"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    m_banner = new TintBox(this);
    m_banner->setObjectName(QStringLiteral("resultBanner"));
    m_banner->setRadius(20);
    auto *bannerColumn = new QVBoxLayout(m_banner);
    bannerColumn->setContentsMargins(20, 24, 20, 24);
    bannerColumn->setSpacing(8);
    // The banner starts with this icon and no gradient; showResult sets both.
    m_bannerIcon = new IconGlyph(QStringLiteral("school"), SchemeColors::fixed(Qt::white), 56, m_banner);
    bannerColumn->addWidget(m_bannerIcon, 0, Qt::AlignHCenter);
    // The score and count labels stay empty until showResult fills them.
    m_score = createSizedLabel(QString(), 28, QFont::Bold, m_banner);
    m_score->setObjectName(QStringLiteral("scoreLabel"));
    m_score->setAlignment(Qt::AlignCenter);
    m_score->setStyleSheet(QStringLiteral("color: white;"));
    bannerColumn->addWidget(m_score);
    m_correct = createSizedLabel(QString(), 16, QFont::Medium, m_banner);
    m_correct->setObjectName(QStringLiteral("correctLabel"));
    m_correct->setAlignment(Qt::AlignCenter);
    m_correct->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 230);"));
    bannerColumn->addWidget(m_correct);
    column->addWidget(m_banner);

    auto *panel = new TintBox(this);
    panel->setFill(SchemeColors::cardFill());
    panel->setBorder(SchemeColors::outlineVariant());
    panel->setRadius(16);
    auto *panelColumn = new QVBoxLayout(panel);
    panelColumn->setContentsMargins(16, 14, 16, 10);
    panelColumn->setSpacing(4);
    panelColumn->addWidget(new SchemeLabel(QStringLiteral("答题回顾"), 16, QFont::Bold, panel));
    m_review = new QWidget(panel);
    m_review->setObjectName(QStringLiteral("reviewList"));
    m_reviewRows = new QVBoxLayout(m_review);
    m_reviewRows->setContentsMargins(0, 4, 0, 0);
    m_reviewRows->setSpacing(0);
    panelColumn->addWidget(m_review);
    column->addWidget(panel);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    auto *back = new QPushButton(QStringLiteral("返回"), this);
    back->setObjectName(QStringLiteral("backButton"));
    // The quiet partner of the filled retry button: outlined in the theme's colours.
    back->setProperty("variant", QStringLiteral("outlined"));
    // m_back must be set before restyleBack, which uses it.
    m_back = back;
    restyleBack();
    back->setMinimumHeight(46);
    back->setCursor(Qt::PointingHandCursor);
    connect(back, &QPushButton::clicked, this, &QuizResultView::backRequested);
    // The stretch factors of 1 and 2 give the retry button twice the back button's share of the
    // row's width.
    buttons->addWidget(back, 1);
    auto *retry = new QPushButton(QStringLiteral("再来一次"), this);
    retry->setObjectName(QStringLiteral("retryButton"));
    retry->setIcon(MaterialIcons::icon(QStringLiteral("replay"), Qt::white));
    retry->setMinimumHeight(46);
    retry->setCursor(Qt::PointingHandCursor);
    // The retry button keeps a fixed violet fill that darkens on hover, with a white border when
    // the focusMark property is true.
    retry->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 12px;"
                                        " font-weight: 600; } QPushButton:hover { background: %2; }"
                                        " QPushButton[focusMark=\"true\"] { border: 2px solid white; }")
                             .arg(AccentColors::violet.name(), AccentColors::violet.darker(110).name()));
    connect(retry, &QPushButton::clicked, this, &QuizResultView::retryRequested);
    buttons->addWidget(retry, 2);
    column->addLayout(buttons);
    // The stretch keeps the content at the top when the page is taller than it.
    column->addStretch(1);
}

// Tier::low and any value the switch does not name fall through to red into orange.
QPair<QColor, QColor> QuizResultView::gradientFor(CultureQuizGame::Tier tier)
{
    switch (tier) {
    case CultureQuizGame::Tier::high:
        return {AccentColors::green, AccentColors::teal};
    case CultureQuizGame::Tier::middle:
        return {AccentColors::orange, AccentColors::amber};
    case CultureQuizGame::Tier::low:
        break;
    }
    return {AccentColors::red, AccentColors::orange};
}

void QuizResultView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Only the back button needs restyling on a palette change, because its icon is drawn in the
    // scheme's primary colour.
    if (event->type() == QEvent::PaletteChange)
        restyleBack();
}

void QuizResultView::restyleBack()
{
    m_back->setIcon(MaterialIcons::icon(QStringLiteral("home"), AppTheme::schemeFor(this).primary));
}

QString QuizResultView::bannerIcon() const
{
    return m_bannerIcon->name();
}

void QuizResultView::showResult(const CultureQuizGame &game)
{
    const CultureQuizGame::Tier tier = CultureQuizGame::tierFor(game.correctCount());
    m_gradient = gradientFor(tier);
    // The gradient is kept in m_gradient so bannerColors can report it.
    m_banner->setGradient(m_gradient.first, m_gradient.second);
    m_bannerIcon->setName(tier == CultureQuizGame::Tier::high ? QStringLiteral("emoji_events")
                                                              : QStringLiteral("school"));
    m_score->setText(QStringLiteral("得分: ") + QString::number(game.score()));
    // The total is the fixed CultureQuizGame::questionCount, not the length of questions().
    m_correct->setText(QStringLiteral("答对 ") + QString::number(game.correctCount()) + QStringLiteral("/")
                       + QString::number(CultureQuizGame::questionCount) + QStringLiteral(" 题"));
    // The old rows are taken out one by one, and each widget and its layout item are deleted, so
    // showing a second result does not stack rows.
    while (QLayoutItem *item = m_reviewRows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The loop stops at the shorter of the two lists. For example, 3 answers to 10 questions give
    // 3 rows.
    for (int i = 0; i < game.answers().size() && i < game.questions().size(); ++i)
        m_reviewRows->addWidget(reviewRow(game.questions()[i], game.answers()[i], m_review));
}
