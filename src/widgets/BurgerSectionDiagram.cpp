/*
 * Builds the layer-by-layer section view of a burger, shown in a bottom sheet. BurgerSectionCanvas
 * wraps a labelled BurgerMascotPainter with larger bun and layer sizes. It fixes its own size from
 * a burger width derived from the space offered, plus the label column and room above for the
 * face. BurgerSectionSheet stacks a title with the layer count and a hint. Below them comes either
 * a calorie summary with the canvas in a scroll area, or an empty-state label, and then a done
 * button. An event filter on the scroll viewport passes its width to the canvas on every resize.
 * show() opens the sheet over a host and returns a future that completes on dismissal or
 * destruction, or at once when there is no host.
 */
#include "widgets/BurgerSectionDiagram.h"

#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "widgets/BottomSheet.h"
#include "widgets/Labels.h"
#include "widgets/LessonKit.h"
#include "widgets/OnceFuture.h"

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>

namespace {

const QColor kFire(0xFFFF7043);
constexpr qreal kSectionBun = 34;
constexpr qreal kSectionLayer = 22;
// Caps the sheet's content width.
constexpr int kMaxContentWidth = 640;
constexpr double kMaxHostFraction = 0.85;

SchemeLabel *greyLabel(const QString &text, int pixelSize, QWidget *parent)
{
    // A normal-weight label in the material grey accent, used for the secondary texts.
    auto *label = new SchemeLabel(text, pixelSize, QFont::Normal, parent);
    label->setColor(AccentColors::materialGrey);
    return label;
}

} // namespace

BurgerSectionCanvas::BurgerSectionCanvas(const BurgerState &burger, QWidget *parent)
    : QWidget(parent)
    , m_painter{burger, true, kSectionBun, kSectionBun, kSectionLayer, labelWidth}
{
    setObjectName(QStringLiteral("burgerSectionCanvas"));
    // The size is fixed so the surrounding layout cannot shrink the drawing; the scroll area
    // scrolls instead.
    setFixedSize(sizeHint());
}

qreal BurgerSectionCanvas::burgerWidthFor(qreal available)
{
    // Keeps 8 pixels spare besides the label column, then holds the width between 90 and 190; e.g.
    // an offer of labelWidth + 150 gives 142.
    return std::clamp(available - labelWidth - 8, 90.0, 190.0);
}

qreal BurgerSectionCanvas::canvasWidthFor(qreal available)
{
    return burgerWidthFor(available) + labelWidth;
}

void BurgerSectionCanvas::setAvailableWidth(qreal available)
{
    const qreal width = burgerWidthFor(available);
    // Any two offers that clamp to the same width skip the resize, such as every offer past the
    // 190 cap.
    if (qFuzzyCompare(width, m_burgerWidth))
        return;
    m_burgerWidth = width;
    // The size is fixed again because the top room also depends on the width, through
    // reachAbove().
    setFixedSize(sizeHint());
    update();
}

QSize BurgerSectionCanvas::sizeHint() const
{
    // The width covers the burger and its labels; the height adds the top room, which paintEvent
    // shifts the drawing down by.
    return QSize(qCeil(m_burgerWidth + labelWidth), qCeil(m_painter.totalHeight()) + topRoom());
}

int BurgerSectionCanvas::topRoom() const
{
    // Room above the stack for what a face draws over the bun (the sparkles).
    return qCeil(m_painter.reachAbove(m_burgerWidth)) + 2;
}

qreal BurgerSectionCanvas::drawingHeight() const
{
    return m_painter.totalHeight();
}

void BurgerSectionCanvas::paintEvent(QPaintEvent *)
{
    // The labels in the theme's text colours: the art's browns vanish on a dark sheet.
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    m_painter.labelNameColor = scheme.onSurface.rgba();
    m_painter.labelNoteColor = scheme.onSurfaceVariant.rgba();
    m_painter.labelKcalColor = AppColors::tag(scheme, AccentColors::materialOrange).text.rgba();
    QPainter painter(this);
    // Shifts the drawing down by the top room so the face can reach into the space above the
    // stack.
    painter.translate(0, topRoom());
    // paint() subtracts labelWidth from this width to get the burger's width back.
    m_painter.paint(painter, QSizeF(m_burgerWidth + labelWidth, m_painter.totalHeight()));
}

BurgerSectionSheet::BurgerSectionSheet(const BurgerState &burger, QWidget *parent)
    : QWidget(parent)
    , m_burger(burger)
{
    setObjectName(QStringLiteral("burgerSectionSheet"));
    setMaximumWidth(kMaxContentWidth);
    // Chooses between the calorie box with the drawing and the empty-state label.
    const bool hasLayers = !burger.fillings.isEmpty();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 0, 20, 10);
    column->setSpacing(0);

    auto *titleRow = new QHBoxLayout;
    QLabel *title = createSizedLabel(QStringLiteral("配料剖面图"), 18, QFont::Bold, this);
    title->setObjectName(QStringLiteral("sectionTitle"));
    titleRow->addWidget(title, 1);
    QLabel *count = greyLabel(countText(), 13, this);
    count->setObjectName(QStringLiteral("layerCount"));
    // The count stays on one line beside the title, which takes the spare width.
    count->setWordWrap(false);
    titleRow->addWidget(count);
    column->addLayout(titleRow);
    column->addSpacing(4);

    QLabel *hint = greyLabel(hintText(), 12, this);
    hint->setObjectName(QStringLiteral("sectionHint"));
    hint->setAlignment(Qt::AlignLeft);
    column->addWidget(hint);
    column->addSpacing(12);

    if (hasLayers) {
        auto *box = new TintBox(this);
        box->setObjectName(QStringLiteral("calorieBox"));
        box->setFill([](const ColorScheme &scheme) {
            return AppColors::composite(AccentColors::materialOrange, 0.12, scheme.surface);
        });
        box->setRadius(14);
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(14, 10, 14, 10);
        row->setSpacing(10);
        row->addWidget(new IconGlyph(QStringLiteral("local_fire_department"), SchemeColors::fixed(kFire), 24, box));
        auto *lines = new QVBoxLayout;
        lines->setSpacing(2);
        auto *total = new SchemeLabel(totalText(), 15, QFont::Bold, box);
        total->setObjectName(QStringLiteral("calorieTotal"));
        lines->addWidget(total);
        auto *breakdown = new SchemeLabel(breakdownText(), 11, QFont::Normal, box);
        breakdown->setObjectName(QStringLiteral("calorieBreakdown"));
        breakdown->setColor(SchemeColors::onSurfaceVariant());
        lines->addWidget(breakdown);
        row->addLayout(lines, 1);
        column->addWidget(box);
        column->addSpacing(12);

        // Asks for the whole drawing; the sheet's ceiling squeezes it into a scroll.
        auto *holder = new QWidget;
        auto *centring = new QHBoxLayout(holder);
        centring->setContentsMargins(0, 4, 0, 4);
        m_canvas = new BurgerSectionCanvas(burger, holder);
        centring->addWidget(m_canvas, 0, Qt::AlignHCenter | Qt::AlignTop);
        m_area = new SheetScrollArea(holder, this);
        m_area->setObjectName(QStringLiteral("sectionDrawing"));
        m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // Each resize of the viewport is passed on to the canvas by eventFilter().
        m_area->viewport()->installEventFilter(this);
        column->addWidget(m_area, 1);
    } else {
        QLabel *empty = greyLabel(QStringLiteral("空的汉堡"), 15, this);
        empty->setObjectName(QStringLiteral("emptyBurger"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setMinimumHeight(120);
        column->addWidget(empty, 1);
    }

    column->addSpacing(6);
    auto *done = new QPushButton(QStringLiteral("完成"), this);
    done->setObjectName(QStringLiteral("doneButton"));
    done->setFlat(true);
    done->setCursor(Qt::PointingHandCursor);
    connect(done, &QPushButton::clicked, this, &BurgerSectionSheet::doneRequested);
    column->addWidget(done, 0, Qt::AlignHCenter);
}

QString BurgerSectionSheet::countText() const
{
    return QStringLiteral("共 ") + QString::number(m_burger.fillings.size()) + QStringLiteral(" 层");
}

QString BurgerSectionSheet::hintText() const
{
    if (m_burger.fillings.isEmpty())
        return QStringLiteral("还没有配料，先去「我的汉堡」添加一层");
    return QStringLiteral("每收集 300 个单词解锁一层 · 从上面包往下数");
}

QString BurgerSectionSheet::totalText() const
{
    if (m_burger.fillings.isEmpty())
        return {};
    // The total counts the bun style as well as the fillings.
    const qint64 total = burgerCalories(m_burger.fillings, m_burger.bunStyle);
    return QStringLiteral("约 ") + QString::number(total) + QStringLiteral(" kcal · ") + calorieGradeLabel(total);
}

QString BurgerSectionSheet::breakdownText() const
{
    if (m_burger.fillings.isEmpty())
        return {};
    // Lists the bun and filling calories separately, each from its own helper.
    return QStringLiteral("面包 ") + QString::number(bunCaloriesOf(m_burger.bunStyle)) + QStringLiteral(" + 馅料 ")
        + QString::number(fillingsCalories(m_burger.fillings)) + QStringLiteral(" kcal （按常见分量估算）");
}

bool BurgerSectionSheet::eventFilter(QObject *watched, QEvent *event)
{
    // m_area is null for an empty burger, so this check also keeps m_canvas from being used when
    // there is none.
    if (m_area && watched == m_area->viewport() && event->type() == QEvent::Resize)
        m_canvas->setAvailableWidth(m_area->viewport()->width());
    // The event is passed on, so the viewport still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

QFuture<void> BurgerSectionDiagram::show(QWidget *host, const BurgerState &burger)
{
    OnceFuture<void> closed;
    // Without a host the future is returned already finished, so callers waiting on it are not
    // left pending.
    if (!host) {
        qWarning() << "BurgerSectionDiagram: no host to open over";
        closed.complete();
        return closed.future();
    }
    auto *content = new BurgerSectionSheet(burger);
    QWidget *centred = centredInSheet(content);

    BottomSheet *sheet = BottomSheet::openFitted(host, centred, kMaxHostFraction);
    // The done button dismisses the sheet.
    QObject::connect(content, &BurgerSectionSheet::doneRequested, sheet, &BottomSheet::dismiss);
    // The future completes on dismissal, or if the sheet is destroyed without being dismissed,
    // whichever comes first.
    QObject::connect(sheet, &BottomSheet::dismissed, sheet, [closed] { closed.complete(); });
    closed.completeWhenDestroyed(sheet);
    return closed.future();
}
