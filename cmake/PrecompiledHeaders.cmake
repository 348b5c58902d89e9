# Precompiled headers. Most of a source file's compile time goes to parsing the same standard, Qt
# and GoogleTest headers again; each library precompiles the ones its sources use most, and the
# test executables, which are all compiled alike, share two precompiled sets (one for the plain
# tests, one for the widget tests). Only headers from outside the project go in, so that an edit
# to one of ours never rebuilds a precompiled set. -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds
# without them, which also shows a file that forgot an #include.
set(WIRLOOM_PCH_CORE
    <algorithm> <array> <atomic> <chrono> <cmath> <functional> <limits> <memory> <mutex>
    <optional> <span> <utility> <vector>
    <QByteArray> <QHash> <QJsonArray> <QJsonDocument> <QJsonObject> <QList> <QMap> <QObject>
    <QPointer> <QString> <QStringList> <QTimer> <QUrl> <QUuid>)
set(WIRLOOM_PCH_WIDGETS
    <QColor> <QComboBox> <QFont> <QFontMetricsF> <QHBoxLayout> <QKeyEvent> <QLabel> <QLineEdit>
    <QMenu> <QMouseEvent> <QPainter> <QPushButton> <QScrollArea> <QScrollBar> <QVBoxLayout>
    <QWidget>)
set(WIRLOOM_PCH_TESTS
    <gmock/gmock.h> <gtest/gtest.h> <QCoreApplication> <QDir> <QElapsedTimer> <QFile>
    <QHostAddress> <QProcess> <QRegularExpression> <QTcpServer> <QTcpSocket> <QTemporaryDir>
    <QUdpSocket>)
set(WIRLOOM_PCH_WIDGET_TESTS <QApplication> <QFontDatabase> <QImage> <QSignalSpy> <QTest>)

# wirloom_precompile_headers(<target> <set>...): precompiles the named sets for <target>, e.g.
# wirloom_precompile_headers(WirloomViews CORE WIDGETS).
function(wirloom_precompile_headers target)
    set(headers "")
    foreach(set IN LISTS ARGN)
        list(APPEND headers ${WIRLOOM_PCH_${set}})
    endforeach()
    target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
