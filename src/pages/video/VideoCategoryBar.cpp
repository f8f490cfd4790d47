#include "pages/video/VideoCategoryBar.h"

#include "providers/VideoProvider.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

constexpr int kPillHeight = 32;

// One pill, painted so it reads over any video: blue at 85 % when selected,
// black at 40 % otherwise.
class CategoryPill : public QPushButton
{
public:
    CategoryPill(const QString &id, const QString &label, QWidget *parent)
        : QPushButton(label, parent)
    {
        setObjectName(QStringLiteral("categoryPill"));
        setProperty("categoryId", id);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(kPillHeight);
        setFocusPolicy(Qt::NoFocus);
    }

    QSize sizeHint() const override
    {
        QFont bold = font();
        bold.setBold(true);
        return {QFontMetrics(bold).horizontalAdvance(text()) + 32, kPillHeight};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = isChecked() ? QColor(0x21, 0x96, 0xF3) : QColor(0, 0, 0);
        fill.setAlphaF(isChecked() ? 0.85f : (underMouse() ? 0.55f : 0.4f));
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        painter.fillPath(shape, fill);
        QFont label = font();
        label.setPixelSize(14);
        label.setBold(isChecked());
        painter.setFont(label);
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

} // namespace

VideoCategoryBar::VideoCategoryBar(QWidget *parent)
    : QScrollArea(parent)
    , m_selected(VideoProvider::allCategory)
{
    setObjectName(QStringLiteral("videoCategoryBar"));
    setFixedHeight(barHeight);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));

    m_row = new QWidget;
    m_row->setObjectName(QStringLiteral("categoryRow"));
    m_row->setAttribute(Qt::WA_TranslucentBackground);
    m_layout = new QHBoxLayout(m_row);
    m_layout->setContentsMargins(12, 0, 12, 0);
    m_layout->setSpacing(8);
    setWidget(m_row);
    // setWidget turns the row's background filling on. With it on the row
    // counts as opaque, so what lies under it (the video) is not painted,
    // while its translucent background paints nothing: whatever the window
    // showed there before (another tab) would stay behind the pills.
    m_row->setAutoFillBackground(false);
    rebuild();
}

void VideoCategoryBar::setCategories(const QList<QPair<QString, QString>> &categories)
{
    if (categories == m_categories)
        return;
    m_categories = categories;
    rebuild();
}

void VideoCategoryBar::setSelected(const QString &id)
{
    m_selected = id;
    for (QPushButton *pill : std::as_const(m_pills))
        pill->setChecked(pill->property("categoryId").toString() == id);
}

QPushButton *VideoCategoryBar::pill(const QString &id) const
{
    for (QPushButton *pill : m_pills) {
        if (pill->property("categoryId").toString() == id)
            return pill;
    }
    return nullptr;
}

void VideoCategoryBar::wheelEvent(QWheelEvent *event)
{
    // A plain wheel scrolls the row sideways rather than turning the feed.
    const int delta = event->angleDelta().x() != 0 ? event->angleDelta().x() : event->angleDelta().y();
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - delta / 2);
    event->accept();
}

void VideoCategoryBar::rebuild()
{
    qDeleteAll(m_pills);
    m_pills.clear();
    while (QLayoutItem *item = m_layout->takeAt(0))
        delete item;
    QList<QPair<QString, QString>> entries{{VideoProvider::allCategory, QStringLiteral("全部")}};
    entries.append(m_categories);
    for (const auto &[id, label] : entries) {
        auto *pill = new CategoryPill(id, label, m_row);
        pill->setChecked(id == m_selected);
        connect(pill, &QPushButton::clicked, this, [this, id] {
            // The provider decides; the pill shows its choice when told.
            setSelected(m_selected);
            emit categoryTapped(id);
        });
        m_layout->addWidget(pill, 0, Qt::AlignVCenter);
        m_pills.append(pill);
    }
    m_layout->addStretch(1);
}
