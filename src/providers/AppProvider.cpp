/*
 * Holds the app-wide display settings and fills the two stored ones, the dark logo choice and the
 * font family, from the preference store on the first init that finds the store open. Init emits a
 * change signal only for a value that differs from the member's default, then initializedChanged.
 * The tab index and theme mode live only in memory. The dark logo and font setters also write to
 * the store whenever it is open.
 */
#include "providers/AppProvider.h"

#include "core/Preferences.h"

#include <QFuture>

#include <algorithm>

namespace {
// An older build shipped this family; it now means the platform font.
const QString retiredFontFamily = QStringLiteral("NotoSansSC");
} // namespace

bool themeModeIsDark(AppThemeMode mode, bool systemIsDark)
{
    // The final return is reached only for a value outside the three enumerators.
    switch (mode) {
    case AppThemeMode::Light:
        return false;
    case AppThemeMode::Dark:
        return true;
    case AppThemeMode::System:
        return systemIsDark;
    }
    return false;
}

AppProvider::AppProvider(QObject *parent)
    : QObject(parent)
{
}

QFuture<void> AppProvider::init()
{
    // When the store is not open, m_initialized stays false, so a later call still reads the
    // settings.
    if (m_initialized || !Preferences::isOpen())
        return QtFuture::makeReadyFuture();
    const auto &prefs = Preferences::instance();
    const bool darkLogo = prefs.get(PrefKeys::useDarkLogo);
    QString font = prefs.get(PrefKeys::fontFamily);
    // A stored retired family is shown as the key's default, and the retired value stays in the
    // store until the next setFontFamily call.
    if (font == retiredFontFamily)
        font = PrefKeys::fontFamily.defaultValue;

    // Set before the change signals are emitted, so their handlers already see initialized() as
    // true.
    m_initialized = true;
    if (m_useDarkLogo != darkLogo) {
        m_useDarkLogo = darkLogo;
        emit useDarkLogoChanged(m_useDarkLogo);
    }
    if (m_fontFamily != font) {
        m_fontFamily = font;
        emit fontFamilyChanged(m_fontFamily);
    }
    emit initializedChanged();
    return QtFuture::makeReadyFuture();
}

void AppProvider::setCurrentTabIndex(int index)
{
    // With tabCount 4 the index lands in 0 … 3: 7 gives 3 and -1 gives 0. The same index emits
    // nothing.
    const int clamped = std::clamp(index, 0, tabCount - 1);
    if (clamped == m_currentTabIndex)
        return;
    m_currentTabIndex = clamped;
    emit currentTabIndexChanged(m_currentTabIndex);
}

void AppProvider::toggleTheme()
{
    switch (m_themeMode) {
    case AppThemeMode::Light:
        m_themeMode = AppThemeMode::Dark;
        break;
    case AppThemeMode::Dark:
        m_themeMode = AppThemeMode::System;
        break;
    case AppThemeMode::System:
        m_themeMode = AppThemeMode::Light;
        break;
    }
    emit themeModeChanged(m_themeMode);
}

void AppProvider::toggleDarkLogo()
{
    m_useDarkLogo = !m_useDarkLogo;
    // The new value is still kept and signalled when the store is closed; it then lasts only for
    // this run.
    if (Preferences::isOpen())
        Preferences::instance().set(PrefKeys::useDarkLogo, m_useDarkLogo);
    emit useDarkLogoChanged(m_useDarkLogo);
}

void AppProvider::setFontFamily(const QString &name)
{
    // Stored before the comparison, so the store gets the name even when it matches the current
    // family and no signal follows.
    if (Preferences::isOpen())
        Preferences::instance().set(PrefKeys::fontFamily, name);
    if (name == m_fontFamily)
        return;
    m_fontFamily = name;
    emit fontFamilyChanged(m_fontFamily);
}
