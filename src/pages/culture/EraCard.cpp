/*
 * Draws one era card whose opening and closing are driven by a single progress value between 0 and
 * 1. toggle runs a QPropertyAnimation on the progress property, and each frame passes through
 * setProgress, which clamps the value and calls applyProgress. From that one value applyProgress
 * derives the arrow's turn, through an ease-in-out Bézier, and the body's height, through an
 * out-cubic curve. EraArrow only paints whatever turn it is given. Clicks reach the header alone
 * because every widget inside it ignores the mouse.
 */
#include "pages/culture/EraCard.h"

#include "pages/culture/TimelineEntry.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "widgets/LessonKit.h"
#include "widgets/MaterialIcons.h"
#include "widgets/ReadableAccent.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPropertyAnimation>
#include <QVBoxLayout>

// The round button of an era header: a down arrow in the era's colour that
// turns with the card.
class EraArrow : public QWidget
{
public:
    EraArrow(QColor color, QWidget *parent)
        : QWidget(parent)
        , m_color(std::move(color))
    {
        setFixedSize(34, 34);
        // The arrow never takes a press itself; a press on it goes to the header, which toggles
        // the card.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("eraArrow"));
        // Where the arrow is painted, for checks that measure it.
        setProperty("paintedIconRect", QRect(5, 5, 24, 24));
    }

    qreal turns() const { return m_turns; }
    // A turn is a fraction of a full circle, so 0.5 paints the arrow 180 degrees round, pointing
    // up.
    void setTurns(qreal turns)
    {
        m_turns = turns;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppColors::withOpacity(m_color, 0.14));
        painter.drawEllipse(rect());
        // Moving the origin to the centre before rotating spins the arrow about the middle of its
        // circle; the icon rect is then centred on that origin.
        painter.translate(width() / 2.0, height() / 2.0);
        painter.rotate(m_turns * 360.0);
        // The era's colour, moved as far as it needs to show on its tint (amber would not).
        const QColor fill = AppColors::composite(m_color, 0.14, SchemeColors::cardFill()(AppTheme::schemeFor(this)));
        MaterialIcons::paint(painter, QRectF(-12, -12, 24, 24), QStringLiteral("expand_more"),
                             AppColors::iconOn(m_color, fill));
    }

private:
    QColor m_color;
    qreal m_turns = 0;
};

EraCard::EraCard(const CultureEra &era, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("eraCard"));
    // Ease-in-out as a cubic Bézier (0.42, 0, 0.58, 1).
    m_rotateCurve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    // era.color is a QRgb value, read here with its alpha channel.
    const QColor tint = QColor::fromRgba(era.color);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *frame = new TintBox(this);
    frame->setFill(SchemeColors::cardFill());
    frame->setBorder(AppColors::withOpacity(tint, 0.35));
    frame->setRadius(16);
    column->addWidget(frame);
    auto *inner = new QVBoxLayout(frame);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);

    auto *header = new TintBox(frame);
    header->setObjectName(QStringLiteral("eraHeader"));
    header->setFill(QColor(Qt::transparent));
    header->setRadius(16);
    header->setClickable(true);
    connect(header, &TintBox::clicked, this, &EraCard::toggle);
    m_header = header;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(14);
    auto *tile = new TintBox(header);
    tile->setFill(AppColors::withOpacity(tint, 0.15));
    tile->setRadius(12);
    tile->setFixedSize(46, 46);
    auto *tileLayout = new QVBoxLayout(tile);
    tileLayout->setContentsMargins(0, 0, 0, 0);
    tileLayout->addWidget(
        new IconGlyph(era.icon, SchemeColors::readableAccent(tint, 0.15, AppColors::iconRatio), 26, tile), 0,
        Qt::AlignCenter);
    row->addWidget(tile);
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    auto *name = new SchemeLabel(era.name, 17, QFont::Bold, header);
    name->setObjectName(QStringLiteral("eraName"));
    names->addWidget(name);
    auto *period = new SchemeLabel(era.period, 12, QFont::Normal, header);
    period->setColor(SchemeColors::onSurfaceVariant());
    names->addWidget(period);
    row->addLayout(names, 1);
    m_arrow = new EraArrow(tint, header);
    row->addWidget(m_arrow);
    // Makes every header child transparent to the mouse so each press lands on the header TintBox
    // and emits clicked; it runs after all the children are added, since any child added later
    // would catch clicks.
    for (QWidget *child : header->findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    inner->addWidget(header);

    m_body = new QWidget(frame);
    m_body->setObjectName(QStringLiteral("eraBody"));
    auto *entries = new QVBoxLayout(m_body);
    entries->setContentsMargins(28, 0, 16, 8);
    entries->setSpacing(0);
    // i > 0 gives every entry except the first a line above its dot.
    for (int i = 0; i < era.entries.size(); ++i) {
        auto *entry = new TimelineEntry(era.entries[i], era.color, i > 0, m_body);
        entries->addWidget(entry);
        m_entries.append(entry);
    }
    inner->addWidget(m_body);

    // Animates the progress property declared on the class, so every frame goes through
    // setProgress and applyProgress.
    m_ctrl = new QPropertyAnimation(this, "progress", this);
    m_ctrl->setDuration(durationMs);
    // Applies progress 0 once, so the card starts closed: body hidden, arrow pointing down.
    applyProgress();
}

void EraCard::toggle()
{
    // m_expanded flips at once, while m_progress catches up over the course of the animation.
    m_expanded = !m_expanded;
    // Runs on from where it stands, so a second tap mid-way turns it back at the same pace.
    const qreal target = m_expanded ? 1.0 : 0.0;
    m_ctrl->stop();
    m_ctrl->setStartValue(m_progress);
    m_ctrl->setEndValue(target);
    // The duration scales with the distance left: turning back at progress 0.4 runs 0.4 × 300 =
    // 120 ms. qMax keeps it at 1 ms or more when the progress is already at the target.
    m_ctrl->setDuration(qMax(1, int(qAbs(target - m_progress) * durationMs)));
    m_ctrl->start();
}

void EraCard::setProgress(qreal progress)
{
    // Clamping keeps both easing curves within their 0 to 1 input range.
    m_progress = qBound(0.0, progress, 1.0);
    applyProgress();
}

qreal EraCard::revealed() const
{
    return m_expandCurve.valueForProgress(m_progress);
}

qreal EraCard::arrowTurns() const
{
    // Example: progress 0.5 gives 0.5 on the symmetric curve, so 0.25 of a turn, which is 90
    // degrees.
    return 0.5 * m_rotateCurve.valueForProgress(m_progress);
}

bool EraCard::isAnimating() const
{
    return m_ctrl->state() == QAbstractAnimation::Running;
}

void EraCard::applyProgress()
{
    m_arrow->setTurns(arrowTurns());
    // At 0 the body is hidden outright, so a closed card adds no height.
    if (m_progress <= 0) {
        m_body->setVisible(false);
        return;
    }
    m_body->setVisible(true);
    // Fully open, the body follows its topics as they open and close.
    if (m_progress >= 1) {
        m_body->setMaximumHeight(QWIDGETSIZE_MAX);
        return;
    }
    // Between the two ends the body is capped at the eased share of its natural height: with a
    // size hint of 200 px and progress 0.5, OutCubic gives 0.875, so the cap is 175 px.
    m_body->setMaximumHeight(int(m_body->sizeHint().height() * revealed()));
}
