/*
 * Builds the grammar page: an app bar above a stack of two scroll areas, the topic list built once
 * in the constructor and a lesson area filled on demand. openTopic fills the lesson area with new
 * section tiles for one topic, switches the stack, retitles the bar and swaps the bar's back
 * control for m_lessonBack. showTopicList undoes each of those steps and schedules the lesson
 * content for deletion. m_selected points into the list grammarTopics returns and is null while
 * the list is shown.
 */
#include "pages/GrammarPage.h"

#include "models/GrammarLesson.h"
#include "pages/grammar/GrammarSectionTile.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "widgets/AppBar.h"
#include "widgets/LessonKit.h"
#include "widgets/MaterialIcons.h"
#include "widgets/MaxWidthContent.h"
#include "widgets/ReadableAccent.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

namespace {

// Cycled by card position, so each topic keeps the same accent as long as its place in
// grammarTopics stays the same.
constexpr std::array<QColor, 8> kAccents{AccentColors::indigo, AccentColors::pink,   AccentColors::teal,
                                         AccentColors::amber,  AccentColors::violet, AccentColors::blue,
                                         AccentColors::red,    AccentColors::green};

QScrollArea *makeScroll(QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // With the content resizable and no horizontal bar, the content's width follows the viewport.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return scroll;
}

} // namespace

GrammarPage::GrammarPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("grammarPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_bar = new AppBar(title(), this);
    // The lesson view's own back arrow stands where the usual one does and
    // only returns to the list.
    m_lessonBack = new QToolButton;
    m_lessonBack->setObjectName(QStringLiteral("lessonBackButton"));
    m_lessonBack->setToolTip(QStringLiteral("返回"));
    m_lessonBack->setAutoRaise(true);
    m_lessonBack->setIconSize(QSize(24, 24));
    m_lessonBack->setFocusPolicy(Qt::StrongFocus);
    connect(m_lessonBack, &QToolButton::clicked, this, &GrammarPage::showTopicList);
    m_bar->setLeadingWidget(m_lessonBack);
    m_lessonBack->hide();
    // The arrow's color comes from the current scheme, so it is set here and again on every
    // palette change.
    refreshLessonBackIcon();
    column->addWidget(m_bar);

    m_stack = new QStackedWidget(this);
    m_listScroll = makeScroll(m_stack);
    m_listScroll->setObjectName(QStringLiteral("topicList"));
    // The topic cards are built once and live as long as the page.
    m_listScroll->setWidget(new MaxWidthContent(buildTopicList(), QMargins(12, 8, 12, 24)));
    m_stack->addWidget(m_listScroll);
    m_lessonScroll = makeScroll(m_stack);
    m_lessonScroll->setObjectName(QStringLiteral("topicDetail"));
    // The lesson area starts empty; openTopic fills it.
    m_stack->addWidget(m_lessonScroll);
    column->addWidget(m_stack, 1);
}

QString GrammarPage::title()
{
    return QStringLiteral("语法学习");
}

QString GrammarPage::topicIcon(const QString &id)
{
    // An exact, case-sensitive linear lookup. For example, "passive" gives "swap_horiz", while any
    // id not in the table falls through to "menu_book".
    static const std::array<std::pair<const char16_t *, const char16_t *>, 8> icons{{
        {u"tenses", u"timer"},
        {u"clauses", u"account_tree"},
        {u"passive", u"swap_horiz"},
        {u"subjunctive", u"psychology"},
        {u"nonfinite", u"transform"},
        {u"inversion", u"flip"},
        {u"agreement", u"link"},
        {u"articles", u"title"},
    }};
    for (const auto &[key, icon] : icons) {
        if (id == QStringView(key))
            return QString::fromUtf16(icon);
    }
    return QStringLiteral("menu_book");
}

QColor GrammarPage::topicAccent(int position)
{
    // Wraps around the eight accents: positions 0 to 7 take them in order, and position 9 gives 9
    // % 8 = 1, the pink accent.
    return kAccents[std::size_t(position) % kAccents.size()];
}

QWidget *GrammarPage::buildTopicList()
{
    auto *list = new QWidget;
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(10);
    const QList<GrammarTopic> &topics = grammarTopics();
    // The card's position is its index in grammarTopics, the same index openTopic looks up.
    for (int i = 0; i < topics.size(); ++i)
        rows->addWidget(buildTopicCard(topics[i], i, list));
    rows->addStretch(1);
    return list;
}

QWidget *GrammarPage::buildTopicCard(const GrammarTopic &topic, int position, QWidget *parent)
{
    const QColor accent = topicAccent(position);
    auto *card = new TintBox(parent);
    card->setObjectName(QStringLiteral("topicCard_") + topic.id);
    card->setFill(SchemeColors::cardFill());
    card->setBorder(SchemeColors::outlineVariant());
    card->setRadius(16);
    card->setClickable(true);
    card->setAccessibleName(topic.title);
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(16, 14, 12, 14);
    row->setSpacing(14);

    auto *tile = new TintBox(card);
    // The tile is filled with the accent at 10% opacity, and the icon color is asked of
    // readableAccent with that same 0.10, so the glyph keeps contrast on the tinted tile.
    tile->setFill(AppColors::withOpacity(accent, 0.10));
    tile->setRadius(12);
    tile->setFixedSize(48, 48);
    auto *tileRow = new QHBoxLayout(tile);
    tileRow->setContentsMargins(0, 0, 0, 0);
    auto *icon = new IconGlyph(topicIcon(topic.id), SchemeColors::readableAccent(accent, 0.10, AppColors::iconRatio),
                               26, tile);
    icon->setObjectName(QStringLiteral("topicIcon"));
    icon->setProperty("iconName", icon->name());
    tileRow->addWidget(icon, 0, Qt::AlignCenter);
    row->addWidget(tile, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto *titleLabel = new SchemeLabel(topic.title, 16, QFont::Bold, card);
    titleLabel->setObjectName(QStringLiteral("topicTitle"));
    texts->addWidget(titleLabel);
    auto *subtitle = new SchemeLabel(topic.subtitle, 13, QFont::Normal, card);
    subtitle->setObjectName(QStringLiteral("topicSubtitle"));
    subtitle->setColor(SchemeColors::onSurfaceVariant());
    texts->addWidget(subtitle);
    // The count is the number of sections, the same number of tiles buildTopicDetail makes.
    auto *count = new SchemeLabel(QString::number(topic.sections.size()) + QStringLiteral(" 节"), 12, QFont::Medium,
                                  card);
    count->setObjectName(QStringLiteral("topicSectionCount"));
    count->setColor(SchemeColors::readableAccent(accent));
    texts->addWidget(count);
    row->addLayout(texts, 1);

    row->addWidget(new IconGlyph(QStringLiteral("chevron_right"), SchemeColors::onSurfaceVariant(), 24, card), 0,
                   Qt::AlignVCenter);
    // The lambda captures only the position; openTopic looks the topic up again and checks its
    // bounds.
    connect(card, &TintBox::clicked, this, [this, position] { openTopic(position); });
    return card;
}

QWidget *GrammarPage::buildTopicDetail(const GrammarTopic &topic)
{
    auto *list = new QWidget;
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(10);
    for (int i = 0; i < topic.sections.size(); ++i)
        rows->addWidget(new GrammarSectionTile(topic.sections[i], i, list));
    rows->addStretch(1);
    return list;
}

void GrammarPage::openTopic(int position)
{
    const QList<GrammarTopic> &topics = grammarTopics();
    // An out-of-range position is ignored, and the current view and m_selected stay as they were.
    if (position < 0 || position >= topics.size())
        return;
    m_selected = &topics[position];
    // A fresh lesson each time: sections fold back and exercises start unanswered.
    m_lessonScroll->setWidget(new MaxWidthContent(buildTopicDetail(*m_selected), QMargins(12, 8, 12, 24)));
    m_stack->setCurrentWidget(m_lessonScroll);
    m_bar->setTitle(m_selected->title);

    m_lessonBack->show();
    // Turning off the bar's usual back control leaves only m_lessonBack in its place, so the arrow
    // returns to the list instead of leaving the page.
    m_bar->setBackAllowed(false);
    refreshLessonBackIcon();
}

void GrammarPage::showTopicList()
{
    m_selected = nullptr;
    m_lessonBack->hide();
    m_bar->setBackAllowed(true);
    m_bar->setTitle(title());
    m_stack->setCurrentWidget(m_listScroll);
    // takeWidget returns null when no lesson is held, for example on a second call. A lesson that
    // is held is deleted later, not at once.
    if (QWidget *lesson = m_lessonScroll->takeWidget())
        lesson->deleteLater();
}

void GrammarPage::refreshLessonBackIcon()
{
    m_lessonBack->setIcon(MaterialIcons::icon(QStringLiteral("arrow_back"), AppTheme::schemeFor(this).onSurface));
}

void GrammarPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The arrow is redrawn on a palette change because its color is taken from the scheme.
    if (event->type() == QEvent::PaletteChange)
        refreshLessonBackIcon();
}
