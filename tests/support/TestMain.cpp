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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication app(argc, argv);
    QCoreApplication::setOrganizationName("WirloomTests");
    QCoreApplication::setApplicationName("WirloomTests");
    return RUN_ALL_TESTS();
}
