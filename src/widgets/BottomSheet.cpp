/*
 * Implements a modal sheet laid over a host. It holds a surface frame with a drag-handle strip
 * above the content, and place() sets that surface at the host's bottom, centred. A free sheet's
 * height is a fraction that handle drags change through setFraction. A fitted sheet computes its
 * height from the surface's layout and is placed again whenever that layout asks for a relayout.
 * Handle mouse events reach this object's event filter, which keeps the drag state from press to
 * release. The open helpers tie dismissed to deleteLater.
 */
#include "widgets/BottomSheet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int kHandleAreaHeight = 24;
constexpr QSize kHandleSize(32, 4);
} // namespace

BottomSheet::BottomSheet(QWidget *host, QWidget *content, double initialFraction, BottomSheetLimits limits)
    : HostOverlay(host)
    , m_content(content)
    , m_limits(limits)
{
    // Clamped through the sheet's own limits before any child exists; the place() call at the end
    // of the constructor uses it.
    m_fraction = clampToLimits(initialFraction);
    setObjectName(QStringLiteral("bottomSheet"));

    m_surface = new QFrame(this);
    m_surface->setObjectName(QStringLiteral("bottomSheetSurface"));
    auto *column = new QVBoxLayout(m_surface);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_handleArea = new QWidget(m_surface);
    m_handleArea->setObjectName(QStringLiteral("dragHandleArea"));
    m_handleArea->setFixedHeight(kHandleAreaHeight);
    m_handleArea->setCursor(Qt::SizeVerCursor);
    // Presses, moves and releases on the strip reach eventFilter, which turns them into drags.
    m_handleArea->installEventFilter(this);
    auto *handleRow = new QVBoxLayout(m_handleArea);
    handleRow->setContentsMargins(0, 10, 0, 10);
    auto *handle = new QWidget(m_handleArea);
    handle->setObjectName(QStringLiteral("dragHandle"));
    handle->setAttribute(Qt::WA_StyledBackground);
    // The visible bar lets mouse events through, so a press on it lands on the handle area and its
    // filter.
    handle->setAttribute(Qt::WA_TransparentForMouseEvents);
    handle->setFixedSize(kHandleSize);
    handleRow->addWidget(handle, 0, Qt::AlignHCenter);
    column->addWidget(m_handleArea);

    if (m_content) {
        // Reparenting gives the surface ownership, and stretch factor 1 gives the content all the
        // height left under the 24 px handle strip.
        m_content->setParent(m_surface);
        column->addWidget(m_content, 1);
    }

    // A fitted sheet follows its content's height as the content changes.
    m_surface->installEventFilter(this);
    place();
}

BottomSheet *BottomSheet::open(QWidget *host, QWidget *content, double initialFraction, BottomSheetLimits limits)
{
    auto *sheet = new BottomSheet(host, content, initialFraction, limits);
    // The sheet deletes itself through the event loop, so it is still alive while dismissed is
    // being emitted.
    connect(sheet, &BottomSheet::dismissed, sheet, &QObject::deleteLater);
    sheet->present();
    return sheet;
}

BottomSheet *BottomSheet::openFitted(QWidget *host, QWidget *content, double maxHostFraction)
{
    // Limits of 0 up to the clamped maximum. The fraction passed here only seeds m_fraction, since
    // place() recomputes it for a fitted sheet.
    auto *sheet = new BottomSheet(host, content, maxHostFraction, {0.0, std::clamp(maxHostFraction, 0.0, 1.0)});
    sheet->m_fitted = true;
    // The constructor placed the sheet as a free one before m_fitted was set, so it is placed
    // again with its content's height.
    sheet->place();
    connect(sheet, &BottomSheet::dismissed, sheet, &QObject::deleteLater);
    sheet->present();
    return sheet;
}

double BottomSheet::clampFraction(double fraction)
{
    return std::clamp(fraction, minFraction, maxFraction);
}

double BottomSheet::clampToLimits(double fraction) const
{
    // Taking the larger bound keeps std::clamp's lower bound at or below its upper one; with
    // limits {0.6, 0.5} every fraction becomes 0.6.
    return std::clamp(fraction, m_limits.minFraction, std::max(m_limits.minFraction, m_limits.maxFraction));
}

void BottomSheet::setFraction(double fraction)
{
    if (m_fitted)
        return;
    fraction = clampToLimits(fraction);
    // An unchanged fraction neither moves the surface nor emits fractionChanged.
    if (qFuzzyCompare(fraction, m_fraction))
        return;
    m_fraction = fraction;
    place();
    emit fractionChanged(m_fraction);
}

void BottomSheet::dismiss()
{
    // Scrim taps, Escape and a long drag may all end here; the guard lets dismissed be emitted
    // only once.
    if (m_dismissed)
        return;
    m_dismissed = true;
    hide();
    emit dismissed();
}

QWidget *BottomSheet::panel() const
{
    return m_surface;
}

int BottomSheet::sheetWidth() const
{
    // On a wide window the sheet keeps a readable width, centred.
    const QWidget *host = this->host();
    // Example: a 1000 px host gives 760, a 500 px host gives 500; with no host the overlay's own
    // width is used.
    return std::min(host ? host->width() : width(), maxSheetWidth);
}

int BottomSheet::fittedHeight() const
{
    // Example: an 800 px host with a maximum of 0.95 caps the sheet at 760 px.
    const int ceiling = qRound(host()->height() * m_limits.maxFraction);
    QLayout *column = m_surface->layout();
    // A layout with height-for-width, such as wrapped text, is asked at the sheet's real width;
    // other layouts use their size hint.
    const int wanted = column->hasHeightForWidth() ? column->totalHeightForWidth(sheetWidth())
                                                   : column->totalSizeHint().height();
    return std::min(wanted, ceiling);
}

void BottomSheet::place()
{
    QWidget *host = this->host();
    if (!host)
        return;
    HostOverlay::place();
    int sheetHeight = 0;
    if (m_fitted) {
        sheetHeight = fittedHeight();
        // The fraction is derived back from the fitted height so fraction() reports the shown
        // share; a host of zero height gives 0 instead of dividing by it.
        m_fraction = host->height() > 0 ? double(sheetHeight) / host->height() : 0;
    } else {
        sheetHeight = qRound(host->height() * m_fraction);
    }
    const int sheetWide = sheetWidth();
    // Example: an overlay of 1000 × 800 with a 760 × 400 sheet puts the surface at (120, 400);
    // m_dragDown pushes a fitted sheet lower while it is dragged.
    m_surface->setGeometry((width() - sheetWide) / 2, height() - sheetHeight + m_dragDown, sheetWide, sheetHeight);
}

bool BottomSheet::eventFilter(QObject *watched, QEvent *event)
{
    // A fitted sheet follows its content's height; a free sheet keeps its fraction and ignores
    // this.
    if (watched == m_surface && event->type() == QEvent::LayoutRequest) {
        if (m_fitted)
            place();
    } else if (watched == m_handleArea) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton) {
                m_dragging = true;
                // Global coordinates, because the surface moves under the cursor during the drag
                // and local positions would shift with it.
                m_dragStartY = mouse->globalPosition().y();
                m_dragStartFraction = m_fraction;
                return true;
            }
            break;
        }
        case QEvent::MouseMove:
            if (m_dragging && host() && host()->height() > 0) {
                auto *mouse = static_cast<QMouseEvent *>(event);
                // Positive when the pointer has moved up. For a free sheet on an 800 px host, 80
                // px up adds 0.1 to the starting fraction.
                const qreal moved = m_dragStartY - mouse->globalPosition().y();
                if (m_fitted) {
                    // Only downward travel counts, so a fitted sheet never rises above its place.
                    m_dragDown = std::max(0, qRound(-moved));
                    place();
                } else {
                    setFraction(m_dragStartFraction + moved / host()->height());
                }
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (m_dragging) {
                m_dragging = false;
                if (m_fitted) {
                    // Example: a 400 px surface is dismissed once it is dragged more than 120 px
                    // down; otherwise it snaps back.
                    const bool away = m_dragDown > dismissDragShare * m_surface->height();
                    m_dragDown = 0;
                    if (away)
                        dismiss();
                    else
                        place();
                }
                // Only handled drag events are consumed; a press with another button and moves
                // without a drag fall through to the base filter.
                return true;
            }
            break;
        default:
            break;
        }
    }
    return HostOverlay::eventFilter(watched, event);
}

void BottomSheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Only the scrim is painted here; the surface frame and its children paint themselves.
    paintScrim(painter, scrimOpacity);
}

void BottomSheet::dismissRequested()
{
    dismiss();
}

bool BottomSheet::keepsPress(const QPointF &position) const
{
    // A press on the sheet's surface that its children left alone; the rest hit the scrim.
    return m_holdsScrimTaps || m_surface->geometry().contains(position.toPoint());
}

SheetScrollArea::SheetScrollArea(QWidget *content, QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    // A resizable widget makes the content's width track the viewport, so only vertical scrolling
    // is needed.
    setWidgetResizable(true);
    setWidget(content);
    // The sheet's own surface shows through.
    content->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
}

QSize SheetScrollArea::sizeHint() const
{
    if (!widget())
        return QScrollArea::sizeHint();
    const QSize content = widget()->sizeHint();
    // The vertical bar's width is added so the content is not squeezed sideways when the bar
    // appears; the height is the content's full wish.
    const int bar = verticalScrollBar()->sizeHint().width();
    return QSize(content.width() + bar, content.height());
}

QWidget *centredInSheet(QWidget *content)
{
    // The wrapper has no parent; whoever adds it owns it, as a sheet does when it reparents its
    // content.
    auto *centred = new QWidget;
    auto *row = new QHBoxLayout(centred);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The content's factor outweighs the margins', so it grows first, up to its maximum.
    row->addStretch(1);
    row->addWidget(content, 1000);
    row->addStretch(1);
    return centred;
}
