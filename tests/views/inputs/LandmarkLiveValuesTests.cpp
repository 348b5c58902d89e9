// Landmarks arrive as OSC on the routing port the landmarks tab names: its rows show their live
// values as they come, sent as datagrams to the running receiver.
#include "../../app/controller/ControllerTestSupport.h"
#include "EventLoopWait.h"
#include "shell/AppModel.h"
#include "views/inputs/InputsConfigSheet.h"
#include "views/inputs/SensorChannelRow.h"
#include "views/inputs/SensorChannelTable.h"

#include <QLabel>
#include <QUdpSocket>
#include <gtest/gtest.h>

namespace {
SensorChannelRow *rowOf(InputsConfigSheet &sheet, const QString &path)
{
    for (SensorChannelRow *row : sheet.channelTable()->rows()) {
        if (row->channel().path == path)
            return row;
    }
    return nullptr;
}
} // namespace

TEST(LandmarksOverOSC, TheLandmarksTabShowsTheValuesArrivingOnItsPort)
{
    EnglishInterface english;
    AppModel model(servicesOnPrivatePorts(), false);
    ConnectionController &controller = model.controller();
    ASSERT_TRUE(controller.hasRoutingOSCServer());
    InputsConfigSheet sheet(model, InputTab::mediaPipe, [] {});
    sheet.resize(InputsConfigSheet::sheetSize);
    sheet.show();
    runEventLoopFor(50);
    ASSERT_EQ(sheet.selectedTab(), InputTab::mediaPipe);
    SensorChannelRow *x = rowOf(sheet, QStringLiteral("/mediapipe/hand/right/x"));
    SensorChannelRow *yaw = rowOf(sheet, QStringLiteral("/mediapipe/face/headYaw"));
    ASSERT_TRUE(x && yaw);
    EXPECT_FALSE(controller.isMediaPipeActive());

    QUdpSocket sender;
    const auto send = [&](const char *address, QList<OSCCodec::Value> arguments) {
        sender.writeDatagram(
            OSCCodec::encode(oscMessage(QString::fromLatin1(address), std::move(arguments))),
            QHostAddress::LocalHost, controller.routingPort());
    };
    send("/mediapipe/hand/right/x", { OSCCodec::Value(0.42f) });
    // Upper case, and a value as an integer, as some senders write them.
    send("/MediaPipe/face/headYaw", { OSCCodec::Value(qint32 { -35 }) });
    EXPECT_TRUE(waitUntil([&] {
        return x->valueText()->text() == QStringLiteral("0.42")
            && yaw->valueText()->text() == QStringLiteral("-35");
    })) << x->valueText()->text().toStdString()
        << ' ' << yaw->valueText()->text().toStdString();
    EXPECT_TRUE(controller.isMediaPipeActive());

    // What is no landmark value changes nothing: text, no value, an address outside the catalog.
    send("/mediapipe/hand/right/x", { OSCCodec::Value(QStringLiteral("left")) });
    send("/mediapipe/hand/right/x", {});
    send("/mediapipe/hand/right/elbow", { OSCCodec::Value(0.9f) });
    // With the module switched off, landmarks are not taken.
    ConnectionDocument off = controller.document();
    off.inputConfig.enableMediaPipe = false;
    controller.setDocument(off);
    send("/mediapipe/hand/right/x", { OSCCodec::Value(0.8f) });
    runEventLoopFor(300);
    EXPECT_EQ(x->valueText()->text(), QStringLiteral("0.42"));
    EXPECT_FALSE(controller.sensorChannelValues().contains("/mediapipe/hand/right/elbow"));
}
