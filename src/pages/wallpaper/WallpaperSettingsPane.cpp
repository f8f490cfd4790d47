/*
 * Builds the settings pane of the wallpaper card and repaints it from the page's state. The
 * constructor puts a title row with its close button above a scroll area. The scroll area holds
 * three chips, the picture buttons, five stepped sliders and a swatch box, and each control only
 * emits a signal. refresh() restyles the labels and chips for the card's theme and writes the
 * current values into texts and sliders without re-emitting them. It then rebuilds the swatches
 * from the given colours. The slider lambdas and refresh() share one mapping between slider steps
 * and values, so the two must change together.
 */
#include "pages/wallpaper/WallpaperSettingsPane.h"

#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "theme/FillColors.h"
#include "widgets/FocusMarks.h"
#include "widgets/MaterialIcons.h"
#include "widgets/WheelGuard.h"
#include "widgets/wordcard/FlowLayout.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Colours go into style sheets as #AARRGGBB, so any alpha (a faint border or chip fill) carries
// into the sheet.
QString hexArgb(const QColor &color)
{
    return color.name(QColor::HexArgb);
}

// Rounds halves away from zero.
int rounded(double value)
{
    return int(std::round(value));
}

// Style sheet for a chip-like push button: rounded corners, padding and 13 px text, with the given
// fill, text and 1 px border colours.
QString chipStyle(const QColor &fill, const QColor &ink, const QColor &border)
{
    return QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 8px; "
                          "padding: 4px 12px; font-size: 13px; }")
        .arg(hexArgb(fill), hexArgb(ink), hexArgb(border));
}

// One colour option: a rounded square, bordered while it is the card's colour.
class Swatch : public QAbstractButton
{
public:
    // The square carries no text, so its accessible name is the colour's hex text. The fixed 30×30
    // size leaves a 2 px margin around the 26 px square painted below.
    Swatch(const QColor &color, bool selected, QWidget *parent)
        : QAbstractButton(parent)
        , m_color(color)
        , m_selected(selected)
    {
        setFixedSize(30, 30);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(color.name(QColor::HexArgb));
        setObjectName(QStringLiteral("wallpaperSwatch"));
    }
    QColor color() const { return m_color; }
    bool isSelected() const { return m_selected; }

protected:
    // An unselected square gets a faint 1 px border. A selected one gets a 2.5 px border, dark on
    // light colours and white on dark ones, so it shows on any fill. Where FocusMarks says focus
    // shows, a dashed ring is drawn 4 px inside the square.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
        QPen pen(QColor(0, 0, 0, 40), 1);
        if (m_selected)
            pen = QPen(WallpaperLook::isLightColor(m_color) ? QColor(0x21, 0x21, 0x21) : QColor(Qt::white), 2.5);
        painter.setPen(pen);
        painter.setBrush(m_color);
        painter.drawRoundedRect(box, 6, 6);
        if (FocusMarks::shows(this)) {
            painter.setPen(QPen(AppTheme::focusRing(AppTheme::schemeFor(this)), 1.5, Qt::DashLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(box.adjusted(4, 4, -4, -4), 3, 3);
        }
    }

private:
    QColor m_color;
    bool m_selected;
};

} // namespace

WallpaperSettingsPane::WallpaperSettingsPane(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("wallpaperSettingsPane"));
    auto *outer = new QVBoxLayout(this);
    // The scroll bar stays inside the resize handles on the card's rim.
    outer->setContentsMargins(0, 8, 8, 12);
    outer->setSpacing(4);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("wallpaperSettingsScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Keeps the scroll area and its viewport from painting a background, so the card shows
    // through. refresh() replaces this sheet with one that repeats the same rule.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    // Every label and control below is parented to m_content, the widget inside the scroll area.
    m_content = new QWidget(scroll);
    scroll->setWidget(m_content);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(20, 6, 12, 8);
    column->setSpacing(8);

    // The title and its ✕ stay in view above the settings, which scroll on a small card.
    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(20, 6, 12, 0);
    // addLabel also puts the title in m_labels. refresh() first gives it the common ink style and
    // then overrides that with the larger title style.
    m_title = addLabel(QStringLiteral("设置"), QStringLiteral("settingsTitle"));
    titleRow->addWidget(m_title, 1);
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("settingsCloseButton"));
    m_close->setAutoRaise(true);
    m_close->setToolTip(QStringLiteral("关闭设置"));
    m_close->setCursor(Qt::PointingHandCursor);
    titleRow->addWidget(m_close);
    outer->addLayout(titleRow);
    outer->addWidget(scroll, 1);
    connect(m_close, &QToolButton::clicked, this, &WallpaperSettingsPane::closeRequested);

    // Adds one line: a stretched label on the left and a push button on the right. The button is
    // written through `button`, so the member is set before the connects below use it.
    const auto row = [this, column](const QString &label, QPushButton **button, const QString &name) {
        auto *line = new QHBoxLayout;
        line->addWidget(addLabel(label), 1);
        *button = new QPushButton(m_content);
        (*button)->setObjectName(name);
        (*button)->setCursor(Qt::PointingHandCursor);
        line->addWidget(*button);
        column->addLayout(line);
    };
    row(QStringLiteral("主题模式"), &m_theme, QStringLiteral("themeModeButton"));
    row(QStringLiteral("内容模式"), &m_mode, QStringLiteral("contentModeButton"));
    row(QStringLiteral("窗口透明"), &m_transparency, QStringLiteral("transparencyButton"));
    connect(m_theme, &QPushButton::clicked, this, &WallpaperSettingsPane::themeToggled);
    connect(m_mode, &QPushButton::clicked, this, &WallpaperSettingsPane::contentModeToggled);
    connect(m_transparency, &QPushButton::clicked, this, &WallpaperSettingsPane::transparencyToggled);

    column->addWidget(addLabel(QStringLiteral("背景图片")));
    auto *pictureRow = new QHBoxLayout;
    m_pick = new QPushButton(m_content);
    m_pick->setObjectName(QStringLiteral("pickBackgroundButton"));
    m_pick->setCursor(Qt::PointingHandCursor);
    m_pick->setIcon(MaterialIcons::icon(QStringLiteral("image"), Qt::white));
    // The pick button keeps the brand colours whatever the card's theme, so it is styled once
    // here; refresh() only changes its text.
    m_pick->setStyleSheet(chipStyle(FillColors::brand(), FillColors::onBrand(), FillColors::brand()));
    pictureRow->addWidget(m_pick);
    m_clear = new QPushButton(QStringLiteral("移除"), m_content);
    m_clear->setObjectName(QStringLiteral("clearBackgroundButton"));
    m_clear->setFlat(true);
    m_clear->setCursor(Qt::PointingHandCursor);
    pictureRow->addWidget(m_clear);
    pictureRow->addStretch(1);
    column->addLayout(pictureRow);
    connect(m_pick, &QPushButton::clicked, this, &WallpaperSettingsPane::pickBackgroundRequested);
    connect(m_clear, &QPushButton::clicked, this, &WallpaperSettingsPane::clearBackgroundRequested);

    // One pointer is reused for each slider's value label. addSlider overwrites it, and each
    // lambda captures the pointer as it is at that moment, so every slider updates its own label.
    QLabel *value = nullptr;
    m_dimLabel = addLabel(QString(), QStringLiteral("dimLabel"));
    column->addWidget(m_dimLabel);
    // Dim uses steps 0 to 8. Each step is shown as step×10 percent and emitted as step/10, so step
    // 3 sends 0.3. Its heading text is set in refresh().
    m_dim = addSlider(QStringLiteral("dimSlider"), 8, &value);
    column->addWidget(m_dim->parentWidget());
    connect(m_dim, &QSlider::valueChanged, this, [this, value](int step) {
        value->setText(QStringLiteral("%1%").arg(step * 10));
        emit dimChanged(step / 10.0);
    });

    column->addLayout(
        headingWithValue(addLabel(QStringLiteral("卡片透明度")), m_opacityText, QStringLiteral("opacityText")));
    // Opacity steps 0 to 8 map to 0.1 to 0.9: step 5 shows 60% and emits 0.6.
    m_opacity = addSlider(QStringLiteral("opacitySlider"), 8, &value);
    column->addWidget(m_opacity->parentWidget());
    connect(m_opacity, &QSlider::valueChanged, this, [this, value](int step) {
        value->setText(QStringLiteral("%1%").arg(10 + step * 10));
        emit opacityChanged(0.1 + step / 10.0);
    });

    m_radiusLabel = addLabel(QString(), QStringLiteral("radiusLabel"));
    column->addWidget(m_radiusLabel);
    // Radius steps 0 to 15 go in 2 px steps: step 7 emits 14.0, and the largest emits 30.
    m_radius = addSlider(QStringLiteral("radiusSlider"), 15, &value);
    column->addWidget(m_radius->parentWidget());
    connect(m_radius, &QSlider::valueChanged, this, [this, value](int step) {
        value->setText(QString::number(step * 2));
        emit radiusChanged(step * 2.0);
    });

    column->addLayout(headingWithValue(addLabel(QStringLiteral("窗口宽度")), m_widthText, QStringLiteral("widthText")));
    // Width steps 0 to 16 map to 280 to 600 px in 20 px steps: step 6 emits 400.
    m_width = addSlider(QStringLiteral("widthSlider"), 16, &value);
    column->addWidget(m_width->parentWidget());
    connect(m_width, &QSlider::valueChanged, this, [this, value](int step) {
        value->setText(QStringLiteral("%1px").arg(280 + step * 20));
        emit widthChanged(280 + step * 20.0);
    });

    column->addLayout(
        headingWithValue(addLabel(QStringLiteral("窗口高度")), m_heightText, QStringLiteral("heightText")));
    // Height steps 0 to 19 map to 320 to 700 px: step 4 emits 400.
    m_height = addSlider(QStringLiteral("heightSlider"), 19, &value);
    column->addWidget(m_height->parentWidget());
    connect(m_height, &QSlider::valueChanged, this, [this, value](int step) {
        value->setText(QStringLiteral("%1px").arg(320 + step * 20));
        emit heightChanged(320 + step * 20.0);
    });

    column->addWidget(addLabel(QStringLiteral("颜色")));
    m_swatchBox = new QWidget(m_content);
    m_swatchBox->setObjectName(QStringLiteral("swatches"));
    // The FlowLayout becomes m_swatchBox's layout, and refresh() reaches it through layout() to
    // refill the swatches.
    new FlowLayout(m_swatchBox, 8, 8);
    column->addWidget(m_swatchBox);
    // The stretch keeps the settings at the top when the pane is taller than they are.
    column->addStretch(1);
}

// Each label made here lands in m_labels, so refresh() recolours it with the card's ink. A
// non-empty name becomes its object name, and plain text format keeps the text from being read as
// rich text.
QLabel *WallpaperSettingsPane::addLabel(const QString &text, const QString &name)
{
    auto *label = new QLabel(text, m_content);
    label->setTextFormat(Qt::PlainText);
    if (!name.isEmpty())
        label->setObjectName(name);
    m_labels.append(label);
    return label;
}

// A slider's heading with its value at the line's end, as "圆角" and "压暗"
// carry theirs in their text.
QHBoxLayout *WallpaperSettingsPane::headingWithValue(QLabel *heading, QLabel *&value, const QString &name)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(heading, 1);
    value = addLabel(QString(), name);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(value);
    return row;
}

// Builds a row with a slider of integer positions 0..steps and a hidden value label. The row is
// its own widget, so callers add or hide the whole row through the slider's parentWidget(). A page
// step of 1 makes a click on the groove move one step.
QSlider *WallpaperSettingsPane::addSlider(const QString &name, int steps, QLabel **valueLabel)
{
    auto *line = new QWidget(m_content);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    auto *slider = new QSlider(Qt::Horizontal, line);
    slider->setObjectName(name);
    slider->setRange(0, steps);
    slider->setPageStep(1);
    slider->setCursor(Qt::PointingHandCursor);
    // The wheel scrolls the pane unless the slider was chosen first.
    WheelGuard::onlyWhenFocused(slider);
    row->addWidget(slider, 1);
    auto *value = new QLabel(line);
    value->setObjectName(name + QStringLiteral("Value"));
    value->setMinimumWidth(44);
    value->setVisible(false);
    row->addWidget(value);
    // The value shows while the handle is held.
    connect(slider, &QSlider::sliderPressed, value, [value] { value->setVisible(true); });
    connect(slider, &QSlider::sliderReleased, value, [value] { value->setVisible(false); });
    // Collected so refresh() can paint every value label in the accent colour.
    m_valueLabels.append(value);
    *valueLabel = value;
    return slider;
}

// Call after each change of the page's state. Styles follow the card's theme and text colour,
// texts and slider positions follow the values, and the swatches are built anew each time.
void WallpaperSettingsPane::refresh(const WallpaperState &state, const QList<QColor> &colors)
{
    m_ink = state.textColor;
    const QColor accent = AccentColors::indigo;
    for (QLabel *label : std::as_const(m_labels))
        label->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(hexArgb(m_ink)));
    for (QLabel *label : std::as_const(m_valueLabels))
        label->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(hexArgb(accent)));
    m_title->setStyleSheet(QStringLiteral("color: %1; font-size: 17px; font-weight: 700;").arg(hexArgb(m_ink)));
    m_close->setIcon(MaterialIcons::icon(QStringLiteral("close"), m_ink));

    // Any theme mode other than the light one counts as dark here.
    const bool light = state.themeMode == QLatin1String("light");
    // The pane lies on the wallpaper card, whose theme is its own: the scroll
    // bar, the close button and the sliders follow the card, not the app.
    const ColorScheme &card = AppTheme::scheme(light ? Brightness::Light : Brightness::Dark);
    // setStyleSheet replaces the whole sheet, so the constructor's transparent rule is repeated
    // together with the handle colours of the card's scheme.
    if (auto *scroll = findChild<QScrollArea *>(QStringLiteral("wallpaperSettingsScroll"))) {
        scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
                                             "QScrollBar::handle:vertical { background: %1; }"
                                             "QScrollBar::handle:vertical:hover { background: %2; }")
                                  .arg(hexArgb(card.outlineVariant), hexArgb(card.outline)));
    }
    m_close->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: 2px solid transparent;"
                                          " border-radius: 14px; padding: 3px; }"
                                          "QToolButton:hover { background: %1; }"
                                          "QToolButton:focus { border-color: %2; }")
                               .arg(hexArgb(AppColors::withOpacity(card.onSurface, 0.08)), hexArgb(m_ink)));
    m_theme->setText(light ? QStringLiteral("浅色") : QStringLiteral("深色"));
    m_theme->setStyleSheet(light ? chipStyle(Qt::white, QColor(0x21, 0x21, 0x21), QColor(0, 0, 0, 40))
                                 : chipStyle(QColor(0x21, 0x21, 0x21), Qt::white, QColor(255, 255, 255, 60)));
    const bool words = state.contentMode == WallpaperMode::words;
    m_mode->setText(words ? QStringLiteral("单词") : QStringLiteral("美剧俚语"));
    m_mode->setStyleSheet(words ? chipStyle(Qt::white, QColor(0x21, 0x21, 0x21), QColor(0, 0, 0, 40))
                                : chipStyle(accent, Qt::white, accent));
    m_transparency->setText(state.isTransparent ? QStringLiteral("开") : QStringLiteral("关"));
    m_transparency->setStyleSheet(state.isTransparent
                                      ? chipStyle(accent, Qt::white, accent)
                                      : chipStyle(QColor(0x9E, 0x9E, 0x9E, 60), m_ink, QColor(0x9E, 0x9E, 0x9E)));

    // The remove button, the dim heading and the dim slider row show only while a background
    // picture is set.
    const bool picture = state.bgImagePath.has_value();
    m_pick->setText(picture ? QStringLiteral("换一张") : QStringLiteral("导入图片"));
    m_clear->setVisible(picture);
    m_clear->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; }").arg(hexArgb(m_ink)));
    // The dim heading carries the value in its own text; bgDim 0.4 gives 40%.
    m_dimLabel->setText(QStringLiteral("压暗 %1%").arg(rounded(state.bgDim * 100)));
    m_dimLabel->setVisible(picture);
    m_dim->parentWidget()->setVisible(picture);
    m_radiusLabel->setText(QStringLiteral("圆角  %1").arg(rounded(state.borderRadius)));
    m_opacityText->setText(QStringLiteral("%1%").arg(rounded(state.cardOpacity * 100)));
    m_widthText->setText(QStringLiteral("%1px").arg(rounded(state.cardWidth)));
    m_heightText->setText(QStringLiteral("%1px").arg(rounded(state.cardHeight)));

    const QString sliderStyle = QStringLiteral(
                                    "QSlider::groove:horizontal { height: 4px; background: %1; border-radius: 2px; }"
                                    "QSlider::sub-page:horizontal { background: %2; border-radius: 2px; }"
                                    "QSlider::handle:horizontal { background: %2; width: 14px; margin: -5px 0; "
                                    "border-radius: 7px; }")
                                    .arg(hexArgb(card.outlineVariant), hexArgb(accent));
    // The signal blocker keeps valueChanged from firing, so showing the state sends no change back
    // to the page. A slider whose handle is held keeps its position, so a drag is not pulled back
    // mid-way. Its style is still set.
    const auto place = [&sliderStyle](QSlider *slider, int step) {
        const QSignalBlocker block(slider);
        slider->setStyleSheet(sliderStyle);
        if (!slider->isSliderDown())
            slider->setValue(step);
    };
    place(m_dim, rounded(state.bgDim * 10));
    // These are the inverse of the slider lambdas. cardOpacity 0.6 gives step 5. cardWidth 410
    // gives 6.5, which rounds to step 7. A value outside the range is clamped by QSlider.
    place(m_opacity, rounded((state.cardOpacity - 0.1) * 10));
    place(m_radius, rounded(state.borderRadius / 2));
    place(m_width, rounded((state.cardWidth - 280) / 20));
    place(m_height, rounded((state.cardHeight - 320) / 20));

    auto *flow = static_cast<FlowLayout *>(m_swatchBox->layout());
    // Later: the tapped swatch may still be inside its click.
    while (QLayoutItem *item = flow->takeAt(0)) {
        // Hiding at once keeps the old squares out of view until their deferred deletion. Deleting
        // the item frees only the layout's holder, not the widget.
        item->widget()->hide();
        item->widget()->deleteLater();
        delete item;
    }
    m_colors = colors;
    for (const QColor &color : colors) {
        // A swatch is marked when its colour equals the card's colour exactly, alpha included.
        // With no match, none is marked.
        auto *swatch = new Swatch(color, color.rgba() == state.cardColor.rgba(), m_swatchBox);
        // Each swatch emits the colour it was built with, captured by value.
        connect(swatch, &QAbstractButton::clicked, this, [this, color] { emit colorChosen(color); });
        flow->addWidget(swatch);
    }
}
