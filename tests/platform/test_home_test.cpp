// Test programs run with a home folder of their own (tests/support/
// test_main.cpp): what Qt and the program keep for the user — the file
// dialog's last folders, the statistics cache, printed PDF files — goes
// there, never into the home folder of whoever runs the suite.
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <gtest/gtest.h>

TEST(TestHome, TheUsersFoldersLieInTheTestProgramsOwnHome)
{
    const QString home = QDir::homePath();
    EXPECT_TRUE(home.startsWith(QDir::tempPath() + QStringLiteral("/quarnel-test-home-"))) << home.toStdString();
    for (const auto location :
         {QStandardPaths::GenericConfigLocation, QStandardPaths::ConfigLocation, QStandardPaths::GenericCacheLocation,
          QStandardPaths::CacheLocation, QStandardPaths::GenericDataLocation, QStandardPaths::AppDataLocation,
          QStandardPaths::DocumentsLocation, QStandardPaths::RuntimeLocation}) {
        const QString folder = QStandardPaths::writableLocation(location);
        EXPECT_TRUE(folder.startsWith(home + QLatin1Char('/'))) << int(location) << " " << folder.toStdString();
    }
    // Where the file dialog keeps its last folders.
    EXPECT_TRUE(
        QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName().startsWith(home + QLatin1Char('/')));
}
