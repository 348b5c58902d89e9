#include <QDir>
#include <QStandardPaths>
#include <gtest/gtest.h>

#ifdef WIRLOOM_TEST_WITH_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

// Every test binary runs inside a Qt application so that event loops, sockets and timers work:
// a QApplication on the offscreen platform for the widget tests, a QCoreApplication elsewhere.
// Tests never touch the user's real settings or runtime folder.
int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString runtime = QDir::tempPath() + "/wirloom-test-runtime";
        QDir().mkpath(runtime);
        QFile::setPermissions(
            runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    }
    // A run with services checks for updates 2.5 s after it starts: the feed is a closed loopback
    // port, so that nothing leaves the machine, for the programs a test starts too. Tests of the
    // updater serve their own and put this one back.
    if (qEnvironmentVariableIsEmpty("TAMSEL_UPDATE_URL"))
        qputenv("TAMSEL_UPDATE_URL", "http://127.0.0.1:9/no-update-feed");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication app(argc, argv);
    QCoreApplication::setOrganizationName("WirloomTests");
    QCoreApplication::setApplicationName("WirloomTests");
    return RUN_ALL_TESTS();
}
