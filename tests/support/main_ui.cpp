#include "services/MediaModule.h"
#include "services/media/QtMedia.h"
#include "support/NoSyncVfs.h"
#include "widgets/ButtonKeys.h"
#include "widgets/FocusMarks.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Before any database opens (see there).
    NoSyncVfs::install();
    // The media module's parts are linked into the tests: there is no module
    // file beside a test executable to load.
    MediaModule::use(&QtMedia::factory());
    FocusMarks::install();
    ButtonKeys::install();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
