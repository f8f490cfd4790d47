/*
 * Builds a sheet for picking a burger's bun, eyes, nose and mouth from rows of cards. The sheet
 * keeps one current look; each card paints that look with its own value put in its section, so it
 * previews what choosing it would give. A click or activation key on a card emits chosen; the
 * sheet stores the value, refreshes the large preview and every card, then calls that section's
 * callback. show opens the sheet in a bottom sheet over a host and returns a future completed when
 * the sheet is dismissed; showFor passes each change to a BurgerService's setters.
 */
#include "widgets/FaceCustomizerSheet.h"

#include "providers/BurgerService.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "utils/FutureWatch.h"
#include "widgets/BottomSheet.h"
#include "widgets/FocusMarks.h"
#include "widgets/Labels.h"
#include "widgets/LessonKit.h"
#include "widgets/OnceFuture.h"
#include "widgets/PressableWidget.h"

#include <QDebug>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QtMath>

namespace {

constexpr int kCardPadding = 8;
constexpr int kFaceLabelGap = 6;
constexpr int kLabelSize = 12;
constexpr int kCardSpacing = 10;
constexpr qreal kFaceCardRadius = 14;
constexpr int kLargePreview = 84;
constexpr int kFaceMaxContentWidth = 720;

// The look with `value` put in `section`'s slot.
FacePreviewPainter withValue(FacePreviewPainter look, FaceSection section, int value)
{
    // A card's value is its index in its section's label table, cast straight to the style enum;
    // the look comes by value, so the caller's copy is untouched.
    switch (section) {
    case FaceSection::Bun:
        look.bun = static_cast<BunStyle>(value);
        break;
    case FaceSection::Eye:
        look.eye = static_cast<EyeStyle>(value);
        break;
    case FaceSection::Nose:
        look.nose = static_cast<NoseStyle>(value);
        break;
    case FaceSection::Mouth:
        look.mouth = static_cast<MouthStyle>(value);
        break;
    }
    return look;
}

int valueIn(const FacePreviewPainter &look, FaceSection section)
{
    switch (section) {
    case FaceSection::Bun:
        return int(look.bun);
    case FaceSection::Eye:
        return int(look.eye);
    case FaceSection::Nose:
        return int(look.nose);
    case FaceSection::Mouth:
        return int(look.mouth);
    }
    // Reached only by a section outside the four cases.
    return 0;
}

QFont labelFont(const QWidget *widget, bool bold)
{
    QFont font = widget->font();
    font.setPixelSize(kLabelSize);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}

} // namespace

FaceStyleCard::FaceStyleCard(FaceSection section, int value, const QString &label, QWidget *parent)
    : QWidget(parent)
    , m_section(section)
    , m_value(value)
    , m_label(label)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(label);
    // The size is fixed from sizeHint, which measures the bold label and the selected preview, so
    // a card never changes size as it is chosen.
    setFixedSize(sizeHint());
    m_fade = new QVariantAnimation(this);
    m_fade->setDuration(180);
    // The fade drives m_highlight between 0 and 1, repainting each step; paintEvent blends colours
    // and border width from it.
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_highlight = value.toReal();
        update();
    });
}

QSize FaceStyleCard::sizeHint() const
{
    const qreal labelHeight = QFontMetricsF(labelFont(this, true)).height();
    return QSize(cardWidth, qCeil(kCardPadding + selectedPreview + kFaceLabelGap + labelHeight + kCardPadding));
}

void FaceStyleCard::setPreviewStyles(const FacePreviewPainter &styles)
{
    // Compared against the old look before it is replaced, so the card repaints only when the
    // preview would look different.
    const bool repaint = styles.shouldRepaint(m_preview);
    m_preview = styles;
    if (repaint)
        update();
}

void FaceStyleCard::setSelected(bool selected, bool animated)
{
    // Setting the same state again leaves a running fade alone.
    if (selected == m_selected)
        return;
    m_selected = selected;
    m_fade->stop();
    if (animated) {
        // The fade starts from where the highlight is now, so a card deselected halfway at 0.4
        // fades from 0.4 down to 0, not from 1.
        m_fade->setStartValue(m_highlight);
        m_fade->setEndValue(selected ? 1.0 : 0.0);
        m_fade->start();
    } else {
        m_highlight = selected ? 1.0 : 0.0;
    }
    update();
}

void FaceStyleCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    const QColor neutralFill = scheme.surfaceContainerHighest;
    const QColor selectedFill = AppColors::composite(AccentColors::materialOrange, 0.14, scheme.surface);
    const QColor border = AppColors::lerp(scheme.outlineVariant, AccentColors::materialOrange, m_highlight);
    // As the highlight goes from 0 to 1 the border runs from the outline colour to orange and from
    // 1 to 2 pixels wide; at 0.5 it is 1.5 wide.
    const qreal borderWidth = 1 + m_highlight;
    // Insetting by half the pen width keeps the whole stroke inside the widget.
    const QRectF box = QRectF(rect()).adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
    painter.setPen(QPen(border, borderWidth));
    painter.setBrush(AppColors::lerp(neutralFill, selectedFill, m_highlight));
    painter.drawRoundedRect(box, kFaceCardRadius, kFaceCardRadius);
    // The ring is drawn only when the card asks for a focus mark and FocusMarks::shows agrees for
    // this widget.
    if (showsFocusMark() && FocusMarks::shows(this)) {
        painter.setPen(QPen(AppTheme::focusRing(scheme), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kFaceCardRadius, kFaceCardRadius);
    }

    // The preview grows from its centre, so the label stays put.
    const qreal side = previewSize();
    // The centre stays at the middle of the largest preview's box whatever size previewSize gives.
    const qreal centreY = kCardPadding + selectedPreview / 2.0;
    painter.save();
    painter.translate(width() / 2.0 - side / 2, centreY - side / 2);
    m_preview.paint(painter, QSizeF(side, side));
    painter.restore();

    painter.setFont(labelFont(this, m_selected));
    painter.setPen(m_selected ? AccentColors::materialDeepOrange : scheme.onSurfaceVariant);
    // The label's box begins under the largest preview's space and keeps 2 pixels off each side.
    const QRectF labelBox(2, kCardPadding + selectedPreview + kFaceLabelGap, width() - 4,
                          height() - kCardPadding - selectedPreview - kFaceLabelGap);
    painter.drawText(labelBox, Qt::AlignHCenter | Qt::AlignTop, m_label);
}

void FaceStyleCard::mousePressEvent(QMouseEvent *event)
{
    // The press may give the focus (after this runs); either way it is the mouse's.
    m_keyboardFocus = false;
    update();
    QWidget::mousePressEvent(event);
}

void FaceStyleCard::focusInEvent(QFocusEvent *event)
{
    // Coming back to the window or from a popup keeps what the focus was.
    const Qt::FocusReason reason = event->reason();
    // Tab, shortcut and other non-mouse reasons mark keyboard focus; a mouse reason clears it;
    // window activation and popups keep the old value.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        m_keyboardFocus = reason != Qt::MouseFocusReason;
    update();
    QWidget::focusInEvent(event);
}

void FaceStyleCard::focusOutEvent(QFocusEvent *event)
{
    update();
    QWidget::focusOutEvent(event);
}

void FaceStyleCard::mouseReleaseEvent(QMouseEvent *event)
{
    // chosen fires only for a left release inside the card, so pressing and dragging out cancels.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        emit chosen();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void FaceStyleCard::keyPressEvent(QKeyEvent *event)
{
    if (PressableWidget::isActivationKey(event)) {
        // An activation key marks the focus as the keyboard's even if a mouse press gave it.
        m_keyboardFocus = true;
        event->accept();
        emit chosen();
        return;
    }
    QWidget::keyPressEvent(event);
}

FaceCustomizerSheet::FaceCustomizerSheet(BunStyle bun, EyeStyle eye, MouthStyle mouth, NoseStyle nose,
                                         Callbacks callbacks, QWidget *parent)
    : QWidget(parent)
    , m_choice{eye, nose, mouth, bun}
    , m_callbacks(std::move(callbacks))
{
    setObjectName(QStringLiteral("faceCustomizerSheet"));
    setMaximumWidth(kFaceMaxContentWidth);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 0, 20, 12);
    column->setSpacing(0);

    // The preview stands beside the title, so the four rows of choices fit
    // under them on a desktop window.
    auto *header = new QHBoxLayout;
    header->setSpacing(16);
    auto *previewBox = new TintBox(this);
    previewBox->setObjectName(QStringLiteral("largePreviewBox"));
    previewBox->setFill([](const ColorScheme &scheme) {
        return AppColors::composite(AccentColors::materialOrange, 0.10, scheme.surface);
    });
    previewBox->setRadius(20);
    auto *previewLayout = new QHBoxLayout(previewBox);
    previewLayout->setContentsMargins(14, 10, 14, 10);
    m_large = new FacePreview(m_choice, kLargePreview, previewBox);
    m_large->setObjectName(QStringLiteral("largeFacePreview"));
    previewLayout->addWidget(m_large);
    header->addWidget(previewBox);
    QLabel *title = createSizedLabel(QStringLiteral("装扮你的汉堡"), 18, QFont::Bold, this);
    title->setObjectName(QStringLiteral("customizerTitle"));
    header->addWidget(title, 1, Qt::AlignVCenter);
    column->addLayout(header);
    column->addSpacing(4);

    // Turns a style meta table into one label per style in table order, so a card's index in the
    // list is its style value.
    auto labels = [](const auto &table, auto text) {
        QStringList list;
        for (const auto &meta : table)
            list.append(text(meta).toString());
        return list;
    };
    // The sections scroll on a low window; the title, the preview and "完成" stay in view.
    auto *sections = new QWidget;
    sections->setObjectName(QStringLiteral("faceSections"));
    // One grid for every section: the cards of all four stand in the same
    // columns, and each section's row shows whole, none scrolls sideways.
    auto *grid = new QGridLayout(sections);
    grid->setContentsMargins(0, 0, 0, 2);
    grid->setHorizontalSpacing(kCardSpacing);
    grid->setVerticalSpacing(8);
    addSection(grid, FaceSection::Bun, QStringLiteral("汉堡胚"),
               labels(kBunStyleMeta, [](const BunStyleMeta &m) { return m.nameZh; }));
    addSection(grid, FaceSection::Eye, QStringLiteral("眼睛"),
               labels(kEyeStyleMeta, [](const FaceStyleMeta &m) { return m.label; }));
    addSection(grid, FaceSection::Nose, QStringLiteral("鼻子"),
               labels(kNoseStyleMeta, [](const FaceStyleMeta &m) { return m.label; }));
    addSection(grid, FaceSection::Mouth, QStringLiteral("嘴巴"),
               labels(kMouthStyleMeta, [](const FaceStyleMeta &m) { return m.label; }));
    // The extra column after the last card column takes the spare width, keeping the cards packed
    // to the left.
    grid->setColumnStretch(columns, 1);
    auto *scroll = new SheetScrollArea(sections, this);
    scroll->setObjectName(QStringLiteral("faceCustomizerScroll"));
    // Rows never scroll sideways; only the height scrolls.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(scroll, 1);
    column->addSpacing(8);

    auto *done = new QPushButton(QStringLiteral("完成"), this);
    done->setObjectName(QStringLiteral("doneButton"));
    done->setFlat(true);
    done->setCursor(Qt::PointingHandCursor);
    // The button only reports; show wires doneRequested to the bottom sheet's dismiss.
    connect(done, &QPushButton::clicked, this, &FaceCustomizerSheet::doneRequested);
    column->addWidget(done, 0, Qt::AlignHCenter);

    // The cards start in their final state; only later changes fade.
    refresh(false);
}

void FaceCustomizerSheet::addSection(QGridLayout *grid, FaceSection section, const QString &title,
                                     const QStringList &labels)
{
    // Each section starts below the rows the grid already has; its heading spans every card column
    // and the stretch column.
    int row = grid->rowCount();
    auto *heading = new QHBoxLayout;
    // The first heading gets 6 pixels above it, later ones 12 to part them from the cards before.
    heading->setContentsMargins(0, row == 0 ? 6 : 12, 0, 0);
    QLabel *name = addAccentHeading(heading, title, AccentColors::materialOrange, this);
    name->setObjectName(QStringLiteral("sectionTitle"));
    heading->setStretchFactor(name, 1);
    grid->addLayout(heading, row++, 0, 1, columns + 1);
    for (int value = 0; value < labels.size(); ++value) {
        auto *card = new FaceStyleCard(section, value, labels[value], this);
        card->setObjectName(QStringLiteral("faceStyleCard"));
        // The lambda keeps its own section and value, so each card reports exactly itself.
        connect(card, &FaceStyleCard::chosen, this, [this, section, value] { choose(section, value); });
        // Cards wrap at columns per row: were columns 4, values 0 to 3 fill the first card row and
        // value 4 starts the next at column 0.
        if (value > 0 && value % columns == 0)
            ++row;
        grid->addWidget(card, row, value % columns);
        // m_cards keeps every section's cards in one list, in the order they were added; cards()
        // and card() scan it.
        m_cards.append(card);
    }
}

QList<FaceStyleCard *> FaceCustomizerSheet::cards(FaceSection section) const
{
    QList<FaceStyleCard *> found;
    for (FaceStyleCard *card : m_cards)
        if (card->section() == section)
            found.append(card);
    return found;
}

FaceStyleCard *FaceCustomizerSheet::card(FaceSection section, int value) const
{
    for (FaceStyleCard *card : m_cards)
        if (card->section() == section && card->value() == value)
            return card;
    // No card for that section and value gives null.
    return nullptr;
}

void FaceCustomizerSheet::choose(FaceSection section, int value)
{
    // The choice is stored and shown before the callback runs, so a callback sees the sheet
    // already updated.
    m_choice = withValue(m_choice, section, value);
    refresh(true);
    switch (section) {
    case FaceSection::Bun:
        if (m_callbacks.onBunChanged)
            m_callbacks.onBunChanged(m_choice.bun);
        break;
    case FaceSection::Eye:
        if (m_callbacks.onEyeChanged)
            m_callbacks.onEyeChanged(m_choice.eye);
        break;
    case FaceSection::Nose:
        if (m_callbacks.onNoseChanged)
            m_callbacks.onNoseChanged(m_choice.nose);
        break;
    case FaceSection::Mouth:
        if (m_callbacks.onMouthChanged)
            m_callbacks.onMouthChanged(m_choice.mouth);
        break;
    }
}

void FaceCustomizerSheet::refresh(bool animated)
{
    m_large->setStyles(m_choice);
    for (FaceStyleCard *card : std::as_const(m_cards)) {
        // Every card, not just this section's, is refreshed, since each card's preview carries the
        // other sections' current styles.
        card->setPreviewStyles(withValue(m_choice, card->section(), card->value()));
        // A card is selected exactly when its value is the look's value for its section.
        card->setSelected(card->value() == valueIn(m_choice, card->section()), animated);
    }
}

QFuture<void> FaceCustomizerSheet::show(QWidget *host, BunStyle bun, EyeStyle eye, MouthStyle mouth, NoseStyle nose,
                                        std::function<void(BunStyle)> onBunChanged,
                                        std::function<void(EyeStyle)> onEyeChanged,
                                        std::function<void(MouthStyle)> onMouthChanged,
                                        std::function<void(NoseStyle)> onNoseChanged)
{
    OnceFuture<void> closed;
    // With no host the future is completed at once, so callers waiting on it go on.
    if (!host) {
        qWarning() << "FaceCustomizerSheet: no host to open over";
        closed.complete();
        return closed.future();
    }
    auto *content = new FaceCustomizerSheet(
        bun, eye, mouth, nose,
        {std::move(onBunChanged), std::move(onEyeChanged), std::move(onMouthChanged), std::move(onNoseChanged)});
    // Asks for the whole content; on a low window the sheet's ceiling makes its sections scroll.
    BottomSheet *sheet = BottomSheet::openFitted(host, centredInSheet(content), BottomSheet::maxFraction);
    connect(content, &FaceCustomizerSheet::doneRequested, sheet, &BottomSheet::dismiss);
    // The lambda holds its own copy of closed, so the sheet can complete it after show has
    // returned.
    connect(sheet, &BottomSheet::dismissed, sheet, [closed] { closed.complete(); });
    closed.completeWhenDestroyed(sheet);
    return closed.future();
}

QFuture<void> FaceCustomizerSheet::showFor(QWidget *host, BurgerService &service)
{
    const BurgerState &state = service.state();
    // The callbacks keep only a pointer to the service, so it must outlive the sheet.
    BurgerService *target = &service;
    return show(
        host, state.bunStyle, state.eyeStyle, state.mouthStyle, state.noseStyle,
        [target](BunStyle style) { detachLogged(target->setBunStyle(style), target, "Saving the bun failed:"); },
        [target](EyeStyle style) { detachLogged(target->setEyeStyle(style), target, "Saving the eyes failed:"); },
        [target](MouthStyle style) { detachLogged(target->setMouthStyle(style), target, "Saving the mouth failed:"); },
        [target](NoseStyle style) { detachLogged(target->setNoseStyle(style), target, "Saving the nose failed:"); });
}
