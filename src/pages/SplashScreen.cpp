/*
 * Builds the first screen of a start: a rounded logo, or a mark on blue when the picture cannot be
 * read, then the app name, a progress bar, a status line and a counter line, all in one centred
 * column between two stretches. setProgress turns a reported status and a progress/total pair into
 * the three changing pieces through splashStatusText, splashCounterText and
 * splashProgressFraction. It hides the counter whenever its text comes back empty. The first paint
 * emits initRequested once, through a zero timer, so the start-up routine runs after that paint
 * has returned rather than inside it.
 */
#include "pages/SplashScreen.h"

#include "core/AppPaths.h"
#include "providers/AppInitializer.h"
#include "theme/AppColors.h"
#include "widgets/AppMark.h"
#include "widgets/PictureRead.h"

#include <QDebug>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Side of the logo in logical pixels, for both the picture and the fallback mark.
constexpr int logoSize = 90;
// Corner radius used both for the picture's clip and for the fallback mark.
constexpr qreal logoRadius = 20;
} // namespace

// The bar: a 200 × 8 track with a blue fill over the given fraction.
class SplashBar : public QWidget
{
public:
    explicit SplashBar(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        // The object name lets style sheets and lookups find the bar.
        setObjectName(QStringLiteral("splashProgressBar"));
        // The radius of 4 used in paintEvent is half of this 8 px height, so both ends of the
        // track and the fill come out as round caps.
        setFixedSize(200, 8);
    }

    double fraction() const { return m_fraction; }
    void setFraction(double fraction)
    {
        // One is added to both sides because qFuzzyCompare cannot compare values near zero; a
        // change too small to show skips the repaint.
        if (qFuzzyCompare(1.0 + fraction, 1.0 + m_fraction))
            return;
        m_fraction = fraction;
        update();
    }

protected:
    // The track is painted first at 18% of the accent, then the fill over the same height; for
    // example, a fraction of 0.25 fills 50 of the 200 px.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF track(rect());
        QPainterPath trackPath;
        trackPath.addRoundedRect(track, 4, 4);
        painter.fillPath(trackPath, AppColors::withOpacity(AccentColors::blue, 0.18));
        // A fraction of zero or less leaves only the empty track.
        if (m_fraction <= 0)
            return;
        QPainterPath fill;
        fill.addRoundedRect(QRectF(0, 0, track.width() * m_fraction, track.height()), 4, 4);
        painter.fillPath(fill, AccentColors::blue);
    }

private:
    double m_fraction = 0;
};

namespace {
// The shipped logo picture with rounded corners; the mark on blue when the
// picture cannot be loaded.
QWidget *makeLogo(QWidget *parent)
{
    // Reading the picture at the screen's ratio keeps it sharp; at a ratio of 2 the 90 × 90 logo
    // is decoded as 180 × 180 pixels. Without a parent the ratio is 1.
    const qreal ratio = parent ? parent->devicePixelRatioF() : 1.0;
    const QImage picture = readPictureCovering(AppPaths::asset(QStringLiteral("images/logo.jpg")),
                                               QSizeF(logoSize, logoSize), ratio);
    // A null image, from a missing or unreadable file, falls back to the drawn mark.
    if (picture.isNull()) {
        auto *mark = new AppMark(logoSize, logoRadius, parent);
        mark->setBackground(AccentColors::blue);
        mark->setObjectName(QStringLiteral("splashLogoFallback"));
        return mark;
    }
    // The pixmap is sized in physical pixels and tagged with the ratio, so it lays out at 90 × 90
    // logical pixels.
    QPixmap rounded(QSize(logoSize, logoSize) * ratio);
    rounded.setDevicePixelRatio(ratio);
    // Clearing to transparent first keeps the corners outside the rounded clip see-through.
    rounded.fill(Qt::transparent);
    {
        // The painter lives in its own block so it has finished with the pixmap before the label
        // is given that pixmap.
        QPainter painter(&rounded);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(0, 0, logoSize, logoSize), logoRadius, logoRadius);
        painter.setClipPath(clip);
        painter.drawImage(QRectF(0, 0, logoSize, logoSize), picture);
    }
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("splashLogo"));
    label->setFixedSize(logoSize, logoSize);
    label->setPixmap(rounded);
    return label;
}
} // namespace

SplashScreen::SplashScreen(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("splashScreen"));

    auto *name = new QLabel(QStringLiteral("岚序单词"), this);
    name->setObjectName(QStringLiteral("splashTitle"));
    QFont nameFont = name->font();
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.6);
    nameFont.setBold(true);
    name->setFont(nameFont);
    name->setStyleSheet(QStringLiteral("color: %1;").arg(AccentColors::blue.name()));

    m_bar = new SplashBar(this);
    // The status line starts from the text for an empty status; the counter stays hidden until a
    // report brings counter text.
    m_status = new QLabel(splashStatusText({}), this);
    m_status->setObjectName(QStringLiteral("splashStatus"));
    m_status->setAlignment(Qt::AlignCenter);
    m_counter = new QLabel(this);
    m_counter->setObjectName(QStringLiteral("splashCounter"));
    m_counter->setAlignment(Qt::AlignCenter);
    m_counter->setVisible(false);

    auto *column = new QVBoxLayout(this);
    column->addStretch(1);
    column->addWidget(makeLogo(this), 0, Qt::AlignHCenter);
    column->addSpacing(20);
    column->addWidget(name, 0, Qt::AlignHCenter);
    column->addSpacing(28);
    column->addWidget(m_bar, 0, Qt::AlignHCenter);
    column->addSpacing(14);
    column->addWidget(m_status, 0, Qt::AlignHCenter);
    column->addSpacing(4);
    column->addWidget(m_counter, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

void SplashScreen::setProgress(const QString &status, int progress, int total)
{
    // Every report replaces all three pieces, so a report without a counter hides the counter line
    // again.
    m_status->setText(splashStatusText(status));
    const QString counter = splashCounterText(progress, total);
    m_counter->setText(counter);
    m_counter->setVisible(!counter.isEmpty());
    m_bar->setFraction(splashProgressFraction(progress, total));
}

QString SplashScreen::statusText() const
{
    return m_status->text();
}

QString SplashScreen::counterText() const
{
    return m_counter->text();
}

bool SplashScreen::isCounterShown() const
{
    // isHidden reads the label's own hide flag, so the answer holds even while the splash itself
    // is not on screen.
    return !m_counter->isHidden();
}

double SplashScreen::barFraction() const
{
    return m_bar->fraction();
}

void SplashScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The palette's window colour goes down first, so the 12% blue tint follows light or dark
    // palettes.
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.fillRect(rect(), AppColors::withOpacity(AccentColors::blue, 0.12));
    // The flag limits the signal to the first paint; later repaints only paint.
    if (!m_initRequested) {
        m_initRequested = true;
        // One line per splash: the moment a learner first sees the app (the
        // interface bench counts the stalls before home from here).
        qInfo().noquote() << "splash: first frame shown";
        QTimer::singleShot(0, this, &SplashScreen::initRequested);
    }
}
