// Test main: a QApplication on Qt's offscreen platform, then GoogleTest.
#include <QApplication>
#include <gtest/gtest.h>

#include "platform/app_init.h"

#if defined(__SANITIZE_ADDRESS__)
// In a sanitizer build (-DQUARNEL_SANITIZE=ON) leaks are not reported: Qt
// keeps objects to the end of the process on purpose. Every other finding
// ends the test program, so it fails its test.
extern "C" const char *__asan_default_options() { return "detect_leaks=0"; }
extern "C" const char *__ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
#endif

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    Init_Application_Look();
    return RUN_ALL_TESTS();
}
