#pragma once

#include <QObject>

#include <optional>

// Tells whether the operating system currently uses a dark appearance, and
// says so when that changes while the app runs. Tests install a fake.
class SystemThemeDetector : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool isDark() const = 0;

signals:
    void darkChanged(bool dark);
};

// The platform's answer: on Windows the personalisation setting
// "AppsUseLightTheme"; elsewhere the lightness of the system palette's window
// colour (read before the app sets its own theme; afterwards the last answer
// stands). Re-reads on palette and theme change events of the application.
class PlatformThemeDetector : public SystemThemeDetector
{
    Q_OBJECT
public:
    explicit PlatformThemeDetector(QObject *parent = nullptr);

    bool isDark() const override { return m_dark; }
    // Reads the platform value again; emits darkChanged when it differs.
    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // None when the platform's answer cannot be read now.
    static std::optional<bool> readPlatformDark();

    bool m_dark = false;
};
