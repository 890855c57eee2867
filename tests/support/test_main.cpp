// Test main: a home folder of the program's own, a QApplication on Qt's
// offscreen platform, then GoogleTest.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>

#include "db/access_file.h"
#include "platform/app_init.h"

#if defined(__SANITIZE_ADDRESS__)
// In a sanitizer build (-DQUARNEL_SANITIZE=ON) leaks are not reported: Qt
// keeps objects to the end of the process on purpose. Every other finding
// ends the test program, so it fails its test.
extern "C" const char *__asan_default_options() { return "detect_leaks=0"; }
extern "C" const char *__ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
#endif

namespace {

// Points the home folder and the XDG folders of settings, data, cache,
// state and run time into `home`. Qt's file dialog keeps its last folders in
// the user's settings, the statistics cache lies under the cache folder,
// and the printer's PDF files go to the documents folder: a test program
// writes all of them into a folder of its own, never into the home folder
// of whoever runs the suite. Programs the tests start inherit it.
bool Use_Own_Home(const QString &home)
{
    const QDir dir(home);
    const struct {
        const char *variable;
        const char *folder;
    } places[] = {
        {"HOME", ""},
        {"XDG_CONFIG_HOME", ".config"},
        {"XDG_DATA_HOME", ".local/share"},
        {"XDG_CACHE_HOME", ".cache"},
        {"XDG_STATE_HOME", ".local/state"},
        {"XDG_RUNTIME_DIR", "runtime"},
    };
    for (const auto &p : places) {
        const QString path = QDir::cleanPath(dir.filePath(QString::fromLatin1(p.folder)));
        if (!dir.mkpath(path))
            return false;
        qputenv(p.variable, QFile::encodeName(path));
    }
    // The run-time folder must be the user's alone.
    return QFile::setPermissions(dir.filePath(QStringLiteral("runtime")),
                                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/quarnel-test-home-XXXXXX"));
    if (!home.isValid() || !Use_Own_Home(home.path())) {
        std::fprintf(stderr, "cannot make a home folder for the tests under %s\n", qPrintable(QDir::tempPath()));
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    int result = 0;
    {
        QApplication app(argc, argv);
        Init_Application_Look();
        // The Access reader program lies in the build's program folder, not
        // beside the test program.
        Set_Access_Reader_Folder(QStringLiteral(QUARNEL_PROGRAM_DIR));
        result = RUN_ALL_TESTS();
    }
    return result;
}
