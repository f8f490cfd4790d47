#include "core/QtTranslations.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>

// The standard buttons and the file picker speak Chinese like the rest of the window.
TEST(QtTranslations, QtsOwnTextsTurnChinese)
{
    const QString before = QCoreApplication::translate("QPlatformTheme", "Cancel");
    ASSERT_EQ(before, QStringLiteral("Cancel"));
    QObject owner;
    QTranslator *translator = QtTranslations::installChinese(&owner);
    ASSERT_NE(translator, nullptr) << "Qt's Chinese translations are missing (scripts/setup installs them)";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Save"), QStringLiteral("保存"));
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
    // The picker's type column, which the shipped catalogue leaves in English.
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms"),
              QStringLiteral("文件夹"));
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "%1 File").arg(u"png"),
              QStringLiteral("png 文件"));
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "File"), QStringLiteral("文件"));
    QCoreApplication::removeTranslator(translator);
}
