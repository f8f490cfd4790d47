#pragma once

#include "theme/AppTheme.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QString>

// Puts the application's look back as it was when made: the brightness
// AppTheme reports, the style sheet, the palette and the font. A test that
// applies a theme (or builds a view that does) keeps one, so the tests after
// it see the look they would see alone rather than a leftover dark theme or
// themed font.
class ScopedAppTheme
{
public:
    ScopedAppTheme()
        : m_brightness(AppTheme::currentBrightness())
        , m_styleSheet(qApp->styleSheet())
        , m_palette(QApplication::palette())
        , m_font(QApplication::font())
    {
    }
    ~ScopedAppTheme()
    {
        // Only a theme sets the brightness; the look it applies with it is
        // replaced by the one kept just below.
        if (AppTheme::currentBrightness() != m_brightness)
            AppTheme::apply(*qApp, m_brightness, QStringLiteral("system"));
        qApp->setStyleSheet(m_styleSheet);
        QApplication::setPalette(m_palette);
        QApplication::setFont(m_font);
    }
    ScopedAppTheme(const ScopedAppTheme &) = delete;
    ScopedAppTheme &operator=(const ScopedAppTheme &) = delete;

private:
    Brightness m_brightness;
    QString m_styleSheet;
    QPalette m_palette;
    QFont m_font;
};
