#include <QCoreApplication>

#include <gtest/gtest.h>

// The tests that start the program wait for it through QProcess, which wants an application.
int main(int argc, char* argv[])
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
