/*
 * Builds the parts of the object detection page other than the picture: a large action card, the
 * result row for one detected entry, and the dialog that edits an entry's names.
 * DetectionResultRow lays out a number circle, the Chinese name with an optional source, the
 * English name or a dash, a confidence chip and four tool buttons. It forwards clicks as
 * searchRequested, placeToggled, editRequested and deleteRequested. Icons are tinted from the
 * current scheme and rebuilt whenever the palette changes. The edit dialog deletes itself when it
 * closes.
 */
#include "pages/objectdetection/DetectionParts.h"

#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "theme/ColorScheme.h"
#include "widgets/Dialogs.h"
#include "widgets/FocusMarks.h"
#include "widgets/MaterialIcons.h"

#include <QEnterEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr QRgb lightRed = 0xFFE57373;

QString rgba(const QColor &color)
{
    // A stylesheet colour needs its alpha, which QColor::name() drops, so all four channels are
    // spelled out with alpha on a 0 to 255 scale.
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

// The entry's number in a faint circle of its colour.
class NumberCircle : public QWidget
{
public:
    NumberCircle(int index, QWidget *parent)
        : QWidget(parent)
        , m_index(index)
    {
        setObjectName(QStringLiteral("rowNumber"));
        setFixedSize(32, 32);
        // Clicks pass through the circle to the row, which is clickable as a whole.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The colour comes from the same palette and index as the box on the picture, so row n
        // matches box n.
        const QColor color = DetectionText::paletteColor(m_index);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppColors::withOpacity(color, 0.10));
        painter.drawEllipse(QRectF(rect()));
        QFont f = font();
        f.setPixelSize(14);
        f.setBold(true);
        painter.setFont(f);
        painter.setPen(color);
        // The number is 1-based, like the badges on the picture.
        painter.drawText(rect(), Qt::AlignCenter, QString::number(m_index + 1));
    }

private:
    int m_index;
};

QToolButton *smallButton(const QString &name, const QString &tip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(tip);
    // Auto-raise keeps the button flat until the pointer is over it.
    button->setAutoRaise(true);
    button->setIconSize(QSize(20, 20));
    button->setFixedSize(32, 32);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

DetectionActionButton::DetectionActionButton(const QString &icon, const QString &label, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(icon)
{
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Fixing the size to its own hint keeps layouts from stretching the card.
    setFixedSize(sizeHint());
}

void DetectionActionButton::paintEvent(QPaintEvent *)
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(3, 2, -3, -4);
    // A soft shadow under the card, then the card itself.
    for (int i = 3; i >= 1; --i) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppColors::withOpacity(scheme.shadow, 0.05 * i));
        // With i = 3 the layer sits 1 px down at alpha 0.15, and with i = 1 it sits 3 px down at
        // 0.05, so the shadow fades away below the card.
        painter.drawRoundedRect(card.translated(0, 4 - i), 14, 14);
    }
    // A press outranks hover, and hover is read from m_hovered, which the enter and leave events
    // keep.
    painter.setBrush(isDown() ? scheme.surfaceContainerHigh
                              : (m_hovered ? scheme.surfaceContainerLow : scheme.surfaceContainerLowest));
    // The focus ring takes the outline's place only while FocusMarks says focus should show.
    painter.setPen(FocusMarks::shows(this) ? QPen(AppTheme::focusRing(scheme), 2) : QPen(scheme.outlineVariant, 1));
    painter.drawRoundedRect(card, 14, 14);
    MaterialIcons::paint(painter, QRectF(card.center().x() - 20, card.top() + 16, 40, 40), m_icon, AccentColors::blue);
    QFont f = font();
    f.setPixelSize(15);
    f.setWeight(QFont::DemiBold);
    painter.setFont(f);
    painter.setPen(scheme.onSurface);
    painter.drawText(QRectF(card.left(), card.top() + 62, card.width(), 26), Qt::AlignCenter, text());
}

void DetectionActionButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    // Setting the flag alone would not repaint, so update() follows each change.
    m_hovered = true;
    update();
}

void DetectionActionButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    m_hovered = false;
    update();
}

void DetectionActionButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    // A palette change means new scheme colours for paintEvent, so the card repaints.
    if (event->type() == QEvent::PaletteChange)
        update();
}

DetectionResultRow::DetectionResultRow(const DetectionEntry &entry, int index, bool placing, QWidget *parent)
    : TintBox(parent)
    , m_placing(placing)
{
    setObjectName(QStringLiteral("resultRow"));
    setRadius(10);
    // A row that is being placed gets a faint orange wash; every other row stays transparent.
    setFill(placing ? AppColors::withOpacity(AccentColors::materialOrange, 0.08) : QColor(Qt::transparent));
    setClickable(true);
    // A click anywhere on the row asks for a search, just like the search button and the English
    // name.
    connect(this, &TintBox::clicked, this, &DetectionResultRow::searchRequested);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 4, 8);
    row->setSpacing(10);
    // The circle takes the list index, so its number and colour match the box and badge on the
    // picture.
    row->addWidget(new NumberCircle(index, this), 0, Qt::AlignVCenter);

    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    auto *cn = new SchemeLabel(entry.nameCn, 16, QFont::Bold, this);
    cn->setObjectName(QStringLiteral("rowNameCn"));
    cn->setWordWrap(false);
    cn->setAttribute(Qt::WA_TransparentForMouseEvents);
    names->addWidget(cn);
    // The source line appears only when the entry names a source.
    if (!entry.object.source.isEmpty()) {
        auto *source = new SchemeLabel(entry.object.source, 12, QFont::Normal, this);
        source->setObjectName(QStringLiteral("rowSource"));
        source->setColor(AccentColors::materialGrey);
        source->setAttribute(Qt::WA_TransparentForMouseEvents);
        names->addWidget(source);
    }
    row->addLayout(names, 1);

    // Without an English name, a grey dash fills the same slot under the same object name, with
    // nothing to click.
    if (entry.nameEn.isEmpty()) {
        auto *dash = new SchemeLabel(QStringLiteral("—"), 15, QFont::Normal, this);
        dash->setObjectName(QStringLiteral("rowEnglish"));
        dash->setColor(AccentColors::materialGrey);
        dash->setWordWrap(false);
        dash->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(dash);
    } else {
        auto *english = new QPushButton(entry.nameEn, this);
        english->setObjectName(QStringLiteral("rowEnglish"));
        english->setCursor(Qt::PointingHandCursor);
        english->setFlat(true);
        // The #rowEnglish selector limits the style to this button, which reads as an underlined,
        // italic blue word.
        english->setStyleSheet(QStringLiteral("QPushButton#rowEnglish { color: %1; font-size: 15px; font-style: "
                                              "italic; text-decoration: underline; background: transparent; "
                                              "border: 1px solid transparent; padding: 2px 4px; min-height: 0; }")
                                   .arg(AccentColors::blue.name()));
        connect(english, &QPushButton::clicked, this, &DetectionResultRow::searchRequested);
        row->addWidget(english);
    }

    const QColor confidence = DetectionText::confidenceColor(entry.object.confidence);
    auto *chip = new QLabel(DetectionText::confidenceText(entry.object.confidence), this);
    chip->setObjectName(QStringLiteral("rowConfidence"));
    chip->setAlignment(Qt::AlignCenter);
    chip->setAttribute(Qt::WA_TransparentForMouseEvents);
    chip->setStyleSheet(QStringLiteral("QLabel#rowConfidence { color: %1; background: %2; border-radius: 9px; "
                                       "padding: 2px 8px; font-size: 12px; font-weight: 600; }")
                            .arg(confidence.name(), rgba(AppColors::withOpacity(confidence, 0.10))));
    row->addWidget(chip, 0, Qt::AlignVCenter);

    m_search = smallButton(QStringLiteral("rowSearchButton"), QStringLiteral("查词"), this);
    m_place = smallButton(QStringLiteral("rowPlaceButton"), QStringLiteral("放置在图片上"), this);
    m_edit = smallButton(QStringLiteral("rowEditButton"), QStringLiteral("编辑"), this);
    m_delete = smallButton(QStringLiteral("rowDeleteButton"), QStringLiteral("删除"), this);
    // The four buttons follow the chip in this order, at the row's right end.
    for (QToolButton *button : {m_search, m_place, m_edit, m_delete})
        row->addWidget(button);
    connect(m_search, &QToolButton::clicked, this, &DetectionResultRow::searchRequested);
    connect(m_place, &QToolButton::clicked, this, &DetectionResultRow::placeToggled);
    connect(m_edit, &QToolButton::clicked, this, &DetectionResultRow::editRequested);
    connect(m_delete, &QToolButton::clicked, this, &DetectionResultRow::deleteRequested);
    // Icons are set once here and again on every palette change.
    refreshIcons();
}

void DetectionResultRow::changeEvent(QEvent *event)
{
    TintBox::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        refreshIcons();
}

void DetectionResultRow::refreshIcons()
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    m_search->setIcon(MaterialIcons::icon(QStringLiteral("open_in_new"), scheme.onSurfaceVariant));
    // The place icon shows whether the row is being placed: filled orange when it is, outlined
    // grey when it is not.
    m_place->setIcon(m_placing
                         ? MaterialIcons::icon(QStringLiteral("location_on"), AccentColors::materialOrange)
                         : MaterialIcons::icon(QStringLiteral("location_on_outlined"), AccentColors::materialGrey));
    m_edit->setIcon(MaterialIcons::icon(QStringLiteral("edit"), scheme.onSurfaceVariant));
    m_delete->setIcon(MaterialIcons::icon(QStringLiteral("delete_outline"), QColor::fromRgba(lightRed)));
}

AppDialog *makeEditAnnotationDialog(QWidget *parent, const QString &nameCn, const QString &nameEn)
{
    // The dialog frees itself when it closes, so the caller must not keep or delete it afterwards.
    auto *dialog = new AppDialog(parent);
    dialog->setObjectName(QStringLiteral("editAnnotationDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setTitle(QStringLiteral("编辑标注"));
    auto *fields = new QWidget;
    auto *form = new QFormLayout(fields);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(10);
    auto *cn = new QLineEdit(nameCn, fields);
    cn->setObjectName(QStringLiteral("editNameCn"));
    auto *en = new QLineEdit(nameEn, fields);
    en->setObjectName(QStringLiteral("editNameEn"));
    cn->setMinimumWidth(240);
    form->addRow(QStringLiteral("中文"), cn);
    form->addRow(QStringLiteral("英文"), en);
    dialog->addContent(fields);
    dialog->addButton(QStringLiteral("取消"), QDialog::Rejected, QStringLiteral("flat"));
    dialog->addButton(QStringLiteral("确定"), QDialog::Accepted, QString());
    // Focus is asked for on the Chinese field, so typing goes straight into it.
    cn->setFocus();
    return dialog;
}
