#include "HeadlessPlatform.h"

#include <QApplication>

#include <gtest/gtest.h>

// The window tests need a QApplication for the whole run. Without a display they draw offscreen,
// also when the test runner only lists the tests.
int main(int argc, char* argv[])
{
    ::testing::InitGoogleTest(&argc, argv);
    if (WithoutDisplay())
        UseOffscreenPlatform();
    QApplication application(argc, argv);
    // A closed test window must not end the event loops that later tests run.
    QApplication::setQuitOnLastWindowClosed(false);
    return RUN_ALL_TESTS();
}
