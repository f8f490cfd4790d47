/*
 * Builds one topic row on an era's timeline: a painted rail on the left and, on the right, a
 * clickable card whose details (a divider, the text and the keyword chips) show only while the
 * entry is open. A click on the card calls toggle, which flips m_expanded; applyState then shows
 * or hides the details and swaps the arrow glyph. Each entry starts closed. The rail and the
 * keyword chips are painted widgets local to this file, and both use the era's colour given to the
 * constructor.
 */
#include "pages/culture/TimelineEntry.h"

#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "theme/ColorScheme.h"
#include "widgets/LessonKit.h"
#include "widgets/wordcard/FlowLayout.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

// The rail beside an entry: a faint line above the dot (not for an era's
// first entry), the glowing dot level with the title, and a line below it
// down to the bottom of the row.
class TimelineRail : public QWidget
{
public:
    // Vertical centre of the dot in rail pixels. The dot's radius is 6, so the line above stops at
    // 22 and the line below starts at 34.
    static constexpr int dotCentre = 28;

    TimelineRail(QColor color, bool lineAbove, QWidget *parent)
        : QWidget(parent)
        , m_color(std::move(color))
        , m_lineAbove(lineAbove)
    {
        // A fixed 28 px width puts the dot's centre at x = 14.
        setFixedWidth(28);
    }

    bool lineAbove() const { return m_lineAbove; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal x = width() / 2.0;
        const QColor line = AppColors::withOpacity(m_color, 0.25);
        if (m_lineAbove)
            painter.fillRect(QRectF(x - 1, 0, 2, dotCentre - 6), line);
        // The line below runs from y = 34 to the bottom, height − 34 px long, so it continues
        // through the row's bottom gap.
        painter.fillRect(QRectF(x - 1, dotCentre + 6, 2, height() - dotCentre - 6), line);
        // A soft glow, then the dot.
        for (int ring = 3; ring >= 1; --ring) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(AppColors::withOpacity(m_color, 0.10 * (4 - ring) / 2.0));
            painter.drawEllipse(QPointF(x, dotCentre), 6.0 + ring * 2.0, 6.0 + ring * 2.0);
        }
        painter.setBrush(m_color);
        painter.drawEllipse(QPointF(x, dotCentre), 6.0, 6.0);
    }

private:
    QColor m_color;
    bool m_lineAbove;
};

namespace {

// A keyword in the era's colour; taps go through to the card.
class KeywordChip : public QWidget
{
public:
    KeywordChip(const QString &text, QColor color, QWidget *parent)
        : QWidget(parent)
        , m_text(text)
        , m_color(std::move(color))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("keywordChip"));
        QFont chipFont = font();
        chipFont.setPixelSize(12);
        chipFont.setWeight(QFont::Medium);
        setFont(chipFont);
        // The width is the text's advance plus 10 px of padding on each side, and the height is 24
        // px; with a 12 px corner radius both ends come out fully round.
        setFixedSize(QFontMetrics(chipFont).horizontalAdvance(m_text) + 20, 24);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The tag colours are looked up at paint time, so the chip follows the current scheme.
        const TagColors colors = AppColors::tag(this, m_color);
        painter.setPen(QPen(AppColors::withOpacity(m_color, 0.35), 1));
        painter.setBrush(colors.background);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        painter.setPen(colors.text);
        painter.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
    QColor m_color;
};

} // namespace

TimelineEntry::TimelineEntry(const CultureEntry &entry, QRgb color, bool lineAbove, QWidget *parent)
    : QWidget(parent)
    , m_chips(entry.keywords)
{
    setObjectName(QStringLiteral("timelineEntry"));
    const QColor tint = QColor::fromRgba(color);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_rail = new TimelineRail(tint, lineAbove, this);
    row->addWidget(m_rail);

    m_card = new TintBox(this);
    m_card->setObjectName(QStringLiteral("entryCard"));
    m_card->setFill(SchemeColors::cardFill());
    m_card->setBorder(AppColors::withOpacity(tint, 0.3));
    m_card->setRadius(12);
    m_card->setClickable(true);
    connect(m_card, &TintBox::clicked, this, &TimelineEntry::toggle);
    auto *cardColumn = new QVBoxLayout(m_card);
    cardColumn->setContentsMargins(14, 10, 10, 12);
    cardColumn->setSpacing(8);

    auto *head = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto *title = new SchemeLabel(entry.title, 15, QFont::Bold, m_card);
    title->setObjectName(QStringLiteral("entryTitle"));
    titles->addWidget(title);
    auto *subtitle = new SchemeLabel(entry.subtitle, 12, QFont::Medium, m_card);
    subtitle->setColor(tint);
    titles->addWidget(subtitle);
    head->addLayout(titles, 1);
    m_arrow = new IconGlyph(QStringLiteral("expand_more"), SchemeColors::onSurfaceVariant(), 22, m_card);
    head->addWidget(m_arrow, 0, Qt::AlignVCenter);
    cardColumn->addLayout(head);

    m_details = new QWidget(m_card);
    m_details->setObjectName(QStringLiteral("entryDetails"));
    auto *detailColumn = new QVBoxLayout(m_details);
    detailColumn->setContentsMargins(0, 0, 0, 0);
    detailColumn->setSpacing(10);
    auto *divider = new TintBox(m_details);
    divider->setFill(SchemeColors::outlineVariant());
    divider->setRadius(0);
    divider->setFixedHeight(1);
    detailColumn->addWidget(divider);
    auto *detail = new SchemeLabel(entry.detail, 14, QFont::Normal, m_details);
    detail->setObjectName(QStringLiteral("entryDetail"));
    detail->setColor(SchemeColors::onSurface());
    detailColumn->addWidget(detail);
    // An entry with no keywords gets no chip row, so no empty row is added below the detail text.
    if (!entry.keywords.isEmpty()) {
        auto *chips = new QWidget(m_details);
        chips->setObjectName(QStringLiteral("keywordRow"));
        auto *flow = new FlowLayout(chips, 6, 6);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const QString &keyword : entry.keywords)
            flow->addWidget(new KeywordChip(keyword, tint, chips));
        detailColumn->addWidget(chips);
    }
    cardColumn->addWidget(m_details);
    // After this runs, clicks anywhere on the card, including on its chips and text, reach m_card
    // and toggle the entry.
    for (QWidget *child : m_card->findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The gap below the card belongs to the row, so the rail runs on through it.
    auto *holder = new QVBoxLayout;
    holder->setContentsMargins(0, 0, 0, 10);
    holder->addWidget(m_card);
    row->addLayout(holder, 1);
    // Applies the closed state once, so the details start hidden and the arrow points down.
    applyState();
}

void TimelineEntry::toggle()
{
    m_expanded = !m_expanded;
    applyState();
}

void TimelineEntry::applyState()
{
    m_details->setVisible(m_expanded);
    m_arrow->setName(m_expanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more"));
}

bool TimelineEntry::hasLineAbove() const
{
    return m_rail->lineAbove();
}

bool TimelineEntry::hasLineBelow() const
{
    // Always true: every entry's rail paints a line from below the dot to the bottom of its row.
    return true;
}

QStringList TimelineEntry::chipTexts() const
{
    // While the entry is open this returns the keywords in their given order; while it is closed
    // the chips are hidden and the list is empty.
    return m_expanded ? m_chips : QStringList();
}
