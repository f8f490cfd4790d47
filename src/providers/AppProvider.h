#pragma once

#include <QFuture>
#include <QObject>
#include <QString>

// The theme mode chosen for this run; not stored, every run starts light.
enum class AppThemeMode { Light, Dark, System };

// True when `mode` asks for the dark theme, given whether the operating
// system currently uses a dark appearance.
bool themeModeIsDark(AppThemeMode mode, bool systemIsDark);

// Application-wide display settings: the home tab shown, the theme mode, the
// dark logo choice and the font family. Only the last two are stored.
class AppProvider : public QObject
{
    Q_OBJECT
public:
    static constexpr int tabCount = 4;

    explicit AppProvider(QObject *parent = nullptr);

    int currentTabIndex() const { return m_currentTabIndex; }
    AppThemeMode themeMode() const { return m_themeMode; }
    bool useDarkLogo() const { return m_useDarkLogo; }
    QString fontFamily() const { return m_fontFamily; }
    bool initialized() const { return m_initialized; }

    // Reads the stored settings once; later calls do nothing.
    QFuture<void> init();
    // Clamped to the four home tabs.
    void setCurrentTabIndex(int index);
    // light → dark → system → light.
    void toggleTheme();
    void toggleDarkLogo();
    void setFontFamily(const QString &name);

signals:
    void currentTabIndexChanged(int index);
    void themeModeChanged(AppThemeMode mode);
    void useDarkLogoChanged(bool useDarkLogo);
    void fontFamilyChanged(const QString &fontFamily);
    void initializedChanged();

private:
    int m_currentTabIndex = 0;
    AppThemeMode m_themeMode = AppThemeMode::Light;
    bool m_useDarkLogo = false;
    QString m_fontFamily = QStringLiteral("system");
    bool m_initialized = false;
};
