/*
 * Builds the sheet that picks the loop quiz's word source. LoopSourceSheet stacks a bold heading
 * over one LoopSourceRow per entry of LoopSources::all(), in that order, and re-emits each row's
 * click as chosen() with that row's source. Each row paints itself: a rounded wash for hover,
 * press or keyboard focus, its label, and a radio mark. The mark is filled in indigo only for the
 * row whose source equalled the active one when the sheet was built. A row's active flag is fixed
 * at construction, so a different choice shows only in a newly built sheet.
 */
#include "pages/loopquiz/LoopSourceSheet.h"

#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "widgets/FocusMarks.h"
#include "widgets/MaterialIcons.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
constexpr int kSourceRowHeight = 52;
constexpr int kSourceMarkSize = 24;
} // namespace

LoopSourceRow::LoopSourceRow(LoopSource source, bool active, QWidget *parent)
    : QAbstractButton(parent)
    , m_source(source)
    , m_active(active)
{
    setText(LoopSources::label(source));
    setCursor(Qt::PointingHandCursor);
    // StrongFocus lets Tab reach each row, which is why paintEvent draws a focus ring whenever
    // FocusMarks says it should show.
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize LoopSourceRow::sizeHint() const
{
    return {240, kSourceRowHeight};
}

void LoopSourceRow::paintEvent(QPaintEvent *)
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 8 px side inset keeps the rounded wash off the sheet's edges; the label and the mark are
    // both placed relative to this box.
    const QRectF box = QRectF(rect()).adjusted(8, 2, -8, -2);
    if (underMouse() || isDown() || FocusMarks::shows(this)) {
        QPainterPath path;
        path.addRoundedRect(box, 10, 10);
        QColor hover = scheme.onSurface;
        // A press doubles the wash to 0.10 of the text colour, against 0.05 for hover or focus.
        hover.setAlphaF(isDown() ? 0.10f : 0.05f);
        painter.fillPath(path, hover);
        if (FocusMarks::shows(this)) {
            painter.setPen(QPen(AppTheme::focusRing(scheme), 2));
            painter.drawPath(path);
        }
    }
    QFont labelFont = font();
    labelFont.setPixelSize(16);
    labelFont.setWeight(m_active ? QFont::DemiBold : QFont::Normal);
    painter.setFont(labelFont);
    painter.setPen(scheme.onSurface);
    // The 56 px right inset covers the 24 px mark plus its 16 px margin, so a long label cannot
    // run under the mark.
    painter.drawText(box.adjusted(16, 0, -56, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
    const QRectF mark(box.right() - 16 - kSourceMarkSize, box.center().y() - kSourceMarkSize / 2.0, kSourceMarkSize,
                      kSourceMarkSize);
    MaterialIcons::paint(painter, mark,
                         m_active ? QStringLiteral("radio_button_checked") : QStringLiteral("radio_button_unchecked"),
                         m_active ? AccentColors::indigo : scheme.onSurfaceVariant);
}

LoopSourceSheet::LoopSourceSheet(LoopSource active, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("loopSourceSheet"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 4, 8, 16);
    column->setSpacing(2);
    auto *heading = new QLabel(QStringLiteral("选择要循环背的词"), this);
    heading->setObjectName(QStringLiteral("sourceSheetHeading"));
    QFont headingFont = heading->font();
    headingFont.setPixelSize(17);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    heading->setContentsMargins(16, 4, 16, 8);
    column->addWidget(heading);
    const QList<LoopSource> sources = LoopSources::all();
    for (int i = 0; i < sources.size(); ++i) {
        const LoopSource source = sources[i];
        auto *row = new LoopSourceRow(source, source == active, this);
        // Each name carries the row's position in LoopSources::all(), so the first row is
        // sourceRow0.
        row->setObjectName(QStringLiteral("sourceRow%1").arg(i));
        // Capturing source by value gives each lambda its own row's source, not whatever the loop
        // variable last held.
        connect(row, &QAbstractButton::clicked, this, [this, source] { emit chosen(source); });
        column->addWidget(row);
    }
    column->addStretch(1);
}
