#include "services/MediaModule.h"
#include "services/media/QtMedia.h"
#include "support/NoSyncVfs.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Before any database opens (see there).
    NoSyncVfs::install();
    // The media module's parts are linked into the tests: there is no module
    // file beside a test executable to load.
    MediaModule::use(&QtMedia::factory());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
