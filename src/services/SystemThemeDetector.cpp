#include "services/SystemThemeDetector.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QSettings>

PlatformThemeDetector::PlatformThemeDetector(QObject *parent)
    : SystemThemeDetector(parent)
{
    m_dark = readPlatformDark().value_or(false);
    if (auto *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

void PlatformThemeDetector::refresh()
{
    const auto dark = readPlatformDark();
    if (!dark || *dark == m_dark)
        return;
    m_dark = *dark;
    emit darkChanged(m_dark);
}

bool PlatformThemeDetector::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sits on the application object and so sees every object's
    // events; only application-wide palette and theme changes matter here.
    const auto type = event->type();
    if (type == QEvent::ApplicationPaletteChange || type == QEvent::ThemeChange
        || (type == QEvent::PaletteChange && watched == QCoreApplication::instance()))
        refresh();
    return SystemThemeDetector::eventFilter(watched, event);
}

std::optional<bool> PlatformThemeDetector::readPlatformDark()
{
#ifdef Q_OS_WIN
    const QSettings personalize(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
        QSettings::NativeFormat);
    return personalize.value(QStringLiteral("AppsUseLightTheme"), 1).toInt() == 0;
#else
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    // Once the app has set its own theme on the application palette, that
    // palette says nothing about the platform any more: keep the last answer.
    const QPalette palette = QGuiApplication::palette();
    if (palette.resolveMask() != 0)
        return std::nullopt;
    return palette.color(QPalette::Window).lightness() < 128;
#endif
}
