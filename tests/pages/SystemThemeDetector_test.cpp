#include "services/SystemThemeDetector.h"
#include "support/ui/ScopedAppTheme.h"
#include "theme/AppTheme.h"

#include <QApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

// The app's own theme goes on the application palette; the detector must not
// mistake it for the system's appearance.
TEST(SystemThemeDetectorTest, IgnoresTheAppsOwnTheme)
{
    PlatformThemeDetector detector;
    const bool before = detector.isDark();
    QSignalSpy changed(&detector, &SystemThemeDetector::darkChanged);
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    const ScopedAppTheme look;
    AppTheme::apply(*app, before ? Brightness::Light : Brightness::Dark, QStringLiteral("system"));
    QCoreApplication::processEvents();
    EXPECT_EQ(detector.isDark(), before);
    EXPECT_TRUE(changed.isEmpty());
}
