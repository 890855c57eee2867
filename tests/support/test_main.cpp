// Test main: a QApplication on Qt's offscreen platform, then GoogleTest.
#include <QApplication>
#include <gtest/gtest.h>

#include "platform/app_init.h"

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    Init_Application_Look();
    return RUN_ALL_TESTS();
}
