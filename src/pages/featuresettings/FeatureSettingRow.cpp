/*
 * Lays out a fixed 72-pixel row for one feature, holding only the toggle switch pushed to the
 * right. paintEvent draws the card, the icon tile and the two lines of text around it. A switch
 * click emits toggleRequested with the feature's id. The row's own look changes only through
 * setFeatureVisible: a hidden feature gets a darker card, a grey tile and icon, and a grey title.
 */
#include "pages/featuresettings/FeatureSettingRow.h"

#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "widgets/IconTile.h"
#include "widgets/NavRow.h"
#include "widgets/ToggleSwitch.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kHeight = 72;
constexpr int kPadding = 14;
constexpr int kTile = 44;
} // namespace

FeatureSettingRow::FeatureSettingRow(const Feature &feature, QWidget *parent)
    : QWidget(parent)
    , m_feature(feature)
{
    setObjectName(QStringLiteral("featureSettingRow"));
    setProperty("featureId", feature.id);
    setFixedHeight(kHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(kPadding, 0, kPadding, 0);
    row->addStretch(1);
    m_switch = new ToggleSwitch(this);
    m_switch->setObjectName(QStringLiteral("featureSwitch"));
    m_switch->setAccessibleName(feature.title);
    m_switch->setOnColor(feature.color);
    // The switch starts checked until setFeatureVisible sets it.
    m_switch->setChecked(true);
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
    // The id is read from m_feature when the click happens.
    connect(m_switch, &ToggleSwitch::clicked, this, [this] { emit toggleRequested(m_feature.id); });
}

void FeatureSettingRow::setSubtitle(const QString &subtitle)
{
    // Only the row's copy of the feature changes, and the repaint shows the new subtitle.
    m_feature.subtitle = subtitle;
    update();
}

void FeatureSettingRow::setFeatureVisible(bool visible)
{
    m_visible = visible;
    m_switch->setChecked(visible);
    update();
}

void FeatureSettingRow::paintEvent(QPaintEvent *)
{
    const ColorScheme &scheme = AppTheme::schemeFor(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, 14, 14);
    painter.fillPath(path, m_visible ? scheme.surfaceContainer : scheme.surfaceContainerHighest);
    painter.setPen(QPen(scheme.outlineVariant, 1));
    painter.drawPath(path);

    // The tile is centred on the row. In a 72-pixel row the centre is about 36, so the tile starts
    // about 14 pixels from the top.
    const QRectF tile(kPadding, box.center().y() - kTile / 2.0, kTile, kTile);
    QColor tint = m_feature.color;
    // Alpha 26 of 255 gives a faint wash of the feature colour.
    tint.setAlpha(26);
    paintIconTile(painter, tile, 12, m_visible ? tint : scheme.outlineVariant, m_feature.icon, 24,
                  m_visible ? m_feature.color : scheme.onSurfaceVariant);

    QFont titleFont = font();
    titleFont.setPixelSize(15);
    titleFont.setWeight(QFont::DemiBold);
    QFont subtitleFont = font();
    subtitleFont.setPixelSize(12);
    const qreal left = tile.right() + 14;
    // The text ends 12 pixels before the switch, read from the switch's geometry at paint time.
    // For example, with the switch at x 300 the text starts at 72 and is 216 wide.
    const qreal textWidth = m_switch->geometry().left() - 12 - left;
    paintRowTitles(painter, left, textWidth, box.center().y(),
                   {m_feature.title, m_feature.subtitle, titleFont, subtitleFont,
                    m_visible ? scheme.onSurface : scheme.onSurfaceVariant, scheme.onSurfaceVariant});
}
