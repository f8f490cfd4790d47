/*
 * Draws the logo square. paintEvent may first draw a cached, brand-coloured blurred shadow, then
 * clips to a rounded rectangle and draws the picture cropped to cover it. When the picture cannot
 * be read, it draws a brand-to-violet gradient with a white school icon instead. The picture is
 * read lazily on paint at the shown size and pixel ratio, kept in mutable members and read again
 * when the ratio changes; reload, run on construction and on a dark-logo switch, only clears that
 * cache. The shadow is built once by rasterising a rounded rectangle into an alpha mask, blurring
 * it with two one-dimensional Gaussian passes and tinting the result.
 */
#include "widgets/AppLogo.h"

#include "core/AppPaths.h"
#include "theme/AppColors.h"
#include "theme/AppTheme.h"
#include "widgets/MaterialIcons.h"
#include "widgets/PictureRead.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <vector>

namespace {

const QString kLogo = QStringLiteral("assets/images/logo.jpg");
const QString kDarkLogo = QStringLiteral("assets/images/logo_dark.png");
constexpr qreal kFallbackIconSize = 36;
constexpr qreal kShadowBlur = 20;
constexpr qreal kShadowOffset = 8;
constexpr qreal kShadowOpacity = 0.3;

// One pass of a Gaussian blur over a single-channel image, along x or y.
void blurPass(std::vector<float> &values, int width, int height, const std::vector<float> &kernel, bool horizontal)
{
    // The kernel has odd length 2r+1, so integer division yields r.
    const int radius = int(kernel.size() / 2);
    std::vector<float> out(values.size(), 0.0f);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float sum = 0;
            for (int k = -radius; k <= radius; ++k) {
                const int sx = horizontal ? x + k : x;
                const int sy = horizontal ? y : y + k;
                // Samples beyond the edge are skipped rather than clamped, so they count as zero
                // alpha.
                if (sx < 0 || sy < 0 || sx >= width || sy >= height)
                    continue;
                sum += values[size_t(sy) * size_t(width) + size_t(sx)] * kernel[size_t(k + radius)];
            }
            out[size_t(y) * size_t(width) + size_t(x)] = sum;
        }
    }
    // The swap leaves the blurred values in the caller's vector.
    values.swap(out);
}

} // namespace

AppLogo::AppLogo(qreal size, bool showShadow, QWidget *parent)
    : QWidget(parent)
    , m_size(size)
    , m_showShadow(showShadow)
{
    setObjectName(QStringLiteral("appLogo"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    reload();
}

void AppLogo::setUseDarkLogo(bool dark)
{
    if (m_useDarkLogo == dark)
        return;
    m_useDarkLogo = dark;
    reload();
}

void AppLogo::reload()
{
    m_picturePath = AppPaths::asset(m_useDarkLogo ? kDarkLogo : kLogo);
    // Only clears the cache; picture() reads the new path on the next paint.
    m_picture = QImage();
    m_pictureRead = false;
    update();
}

const QImage &AppLogo::picture() const
{
    // Read at the size it is shown (the shipped picture is far larger), and
    // again when the widget moves to a screen of another pixel ratio.
    const qreal ratio = devicePixelRatioF();
    // Reuses the cached read only when the pixel ratio is the one it was read at.
    if (m_pictureRead && ratio == m_pictureRatio)
        return m_picture;
    // Set even when the read fails, so a missing file is not retried on each paint until the ratio
    // changes or reload runs.
    m_pictureRead = true;
    m_pictureRatio = ratio;
    QString error;
    m_picture = readPictureCovering(m_picturePath, QSizeF(m_size, m_size), ratio, &error);
    if (m_picture.isNull())
        qWarning().noquote() << "logo: showing the fallback;" << m_picturePath << "could not be read:" << error;
    return m_picture;
}

QMargins AppLogo::shadowMargins() const
{
    if (!m_showShadow)
        return {};
    // Room for most of the blur, shifted down by the shadow's offset.
    const int spread = int(std::ceil(kShadowBlur));
    // With blur 20 and offset 8: left and right 20, top 12, bottom 28; a 72 px logo then hints 112
    // x 112.
    return QMargins(spread, spread - int(kShadowOffset), spread, spread + int(kShadowOffset));
}

QSize AppLogo::sizeHint() const
{
    const QMargins m = shadowMargins();
    const int side = int(std::ceil(m_size));
    return QSize(side + m.left() + m.right(), side + m.top() + m.bottom());
}

QRectF AppLogo::logoRect() const
{
    const QMargins m = shadowMargins();
    const qreal x = (width() - m_size) / 2.0;
    // Centred horizontally; vertically, any height beyond sizeHint is split evenly above the top
    // shadow margin.
    const qreal y = m.top() + (height() - sizeHint().height()) / 2.0;
    return QRectF(x, y, m_size, m_size);
}

const QImage &AppLogo::shadowImage()
{
    // Built once and then kept for the widget's life.
    if (!m_shadow.isNull())
        return m_shadow;
    // A blur radius r is drawn as a Gaussian of sigma r * 0.57735 + 0.5, the usual
    // conversion for box shadows.
    const double sigma = kShadowBlur * 0.57735 + 0.5;
    // Three sigmas hold nearly all of the Gaussian: radius ceil(36.1) = 37, so a 72 px logo needs
    // a 72 + 74 = 146 px square.
    const int radius = int(std::ceil(sigma * 3));
    const int side = int(std::ceil(m_size)) + 2 * radius;

    QImage mask(side, side, QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        // Corner 24 matches cornerRadius() when the shadow is shown.
        p.drawRoundedRect(QRectF(radius, radius, m_size, m_size), 24, 24);
    }
    std::vector<float> alpha(size_t(side) * size_t(side));
    for (int y = 0; y < side; ++y) {
        const uchar *line = mask.constScanLine(y);
        for (int x = 0; x < side; ++x)
            alpha[size_t(y) * size_t(side) + size_t(x)] = line[x] / 255.0f;
    }
    std::vector<float> kernel(size_t(2 * radius + 1));
    float total = 0;
    for (int k = -radius; k <= radius; ++k) {
        const float v = float(std::exp(-(k * k) / (2.0 * sigma * sigma)));
        kernel[size_t(k + radius)] = v;
        total += v;
    }
    // Normalised to sum 1, so the fully covered interior keeps alpha 1 after blurring.
    for (float &v : kernel)
        v /= total;
    // The Gaussian is separable, so a horizontal pass then a vertical pass equals the 2D blur at
    // far lower cost.
    blurPass(alpha, side, side, kernel, true);
    blurPass(alpha, side, side, kernel, false);

    const QColor color = AppTheme::brand();
    m_shadow = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < side; ++y) {
        auto *line = reinterpret_cast<QRgb *>(m_shadow.scanLine(y));
        for (int x = 0; x < side; ++x) {
            const float a = alpha[size_t(y) * size_t(side) + size_t(x)] * float(kShadowOpacity);
            // The image format is premultiplied, so the colour channels are scaled by alpha before
            // being stored.
            line[x] = qPremultiply(qRgba(color.red(), color.green(), color.blue(), qRound(a * 255)));
        }
    }
    return m_shadow;
}

void AppLogo::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF rect = logoRect();
    const qreal radius = cornerRadius();

    if (m_showShadow) {
        const QImage &shadow = shadowImage();
        // pad equals the blur radius (37 in the example), which lines the mask's rectangle up with
        // the logo before the downward offset.
        const qreal pad = (shadow.width() - m_size) / 2.0;
        painter.drawImage(QPointF(rect.x() - pad, rect.y() - pad + kShadowOffset), shadow);
    }

    QPainterPath clip;
    clip.addRoundedRect(rect, radius, radius);
    // The clip gives both the picture and the fallback gradient their rounded corners.
    painter.setClipPath(clip);

    if (const QImage &picture = this->picture(); !picture.isNull()) {
        // Cover the square: scale to fill it and crop the overflow evenly.
        const QSizeF source = picture.size();
        // Cover scaling. Example: a 100x50 picture in a 72 px square gives scale max(0.72, 1.44) =
        // 1.44, so the shown part is 50x50 taken from x = 25, cropping 25 px from each side.
        const qreal scale = qMax(rect.width() / source.width(), rect.height() / source.height());
        const QSizeF shown(rect.width() / scale, rect.height() / scale);
        const QRectF sourceRect((source.width() - shown.width()) / 2.0, (source.height() - shown.height()) / 2.0,
                                shown.width(), shown.height());
        painter.drawImage(rect, picture, sourceRect);
        return;
    }

    // Fallback used when the picture could not be read.
    QLinearGradient gradient(rect.topLeft(), rect.topRight());
    gradient.setColorAt(0, AppTheme::brand());
    gradient.setColorAt(1, AccentColors::violet);
    painter.fillRect(rect, gradient);
    // The fallback mark is white on the brand gradient in both themes.
    const QRectF icon(rect.center().x() - kFallbackIconSize / 2, rect.center().y() - kFallbackIconSize / 2,
                      kFallbackIconSize, kFallbackIconSize);
    MaterialIcons::paint(painter, icon, QStringLiteral("school"), QColor(255, 255, 255));
}
