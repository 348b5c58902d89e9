/*
 * Supplies the shared pieces of the intake tests: builders that turn a few arguments into events
 * and sources, and a fixture that joins a controller to a receiving sink. A test usually passes
 * its routes to the fixture, feeds events straight into the controller and then asks which
 * addresses came out. The fixture remembers how many messages it has already reported, so
 * successive checks in one test do not count the same message twice.
 */
#pragma once

#include "../controller/ControllerTestSupport.h"
#include "engines/SensorIncomingEvent.h"

#include <gtest/gtest.h>
#include <ostream>

// GoogleTest finds this overload through the argument's type, so failed comparisons show readable
// text instead of the string's raw contents.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// An empty device ID falls back to a default for the kind, and an empty name falls back to the ID.
// A beat event built from kind, path and value alone thus has "Beat Detector" as both; giving only
// an ID uses it for the name too.
inline SensorIncomingEvent sensorEvent(SourceKind kind, const QString &path, double value,
    const QString &deviceID = QString(), const QString &deviceName = QString())
{
    const auto defaultDevice = [&] {
        switch (kind) {
        case SourceKind::gamepad:
            return QStringLiteral("Xbox");
        case SourceKind::leapMotion:
            return QStringLiteral("Leap Motion");
        case SourceKind::mediaPipe:
            return QStringLiteral("MediaPipe");
        case SourceKind::beatDetector:
            return QStringLiteral("Beat Detector");
        default:
            return QStringLiteral("Audio In");
        }
    };
    const QString id = deviceID.isEmpty() ? defaultDevice() : deviceID;
    return SensorIncomingEvent { kind, id, deviceName.isEmpty() ? id : deviceName, path, value };
}

inline ConnectionSource sensorSource(
    SourceKind kind, const QString &path, const QString &device = QStringLiteral("*"))
{
    return ConnectionSource::make(kind, device, 1, 0, path);
}

// Leaves the path empty: the hand, joint and axis describe what the source listens to.
inline ConnectionSource leapSource(
    LeapHandSelection hand, LeapInputJoint joint, LeapAxisSelection axis)
{
    ConnectionSource source = sensorSource(SourceKind::leapMotion, QString());
    source.leapHand = hand;
    source.leapJoint = joint;
    source.leapAxis = axis;
    return source;
}

// A controller without services and one sink target: routes send to the sink at once, and the
// working document is committed at once.
class IntakeTest : public EnglishInterface, public testing::Test {
protected:
    ConnectionController controller { false, false };
    OSCSink sink;
    // Reads the sink's port while it is being initialised, so it must stay declared after the
    // sink.
    OSCTarget target = localTarget(sink.port());

    ConnectionRoute routeTo(const ConnectionSource &source, const QString &address)
    {
        return makeRoute(source, { oscDestination(target, address) });
    }
    void useRoutes(QList<ConnectionRoute> routes, InputSourcesConfiguration input = {})
    {
        ConnectionDocument document = documentWith({ target }, std::move(routes));
        document.inputConfig = input;
        controller.setDocument(document);
    }
    // The addresses the sink received since the last call.
    QStringList sentAddresses(int settleMs = 150)
    {
        // The sink returns its whole history, so only the part from m_seen on is new. After three
        // messages and then one more, the first call returns three addresses and the second
        // returns one.
        const QList<OSCCodec::Message> &messages = sink.settle(settleMs);
        QStringList addresses;
        for (qsizetype index = m_seen; index < messages.size(); ++index)
            addresses.append(messages.at(index).address);
        m_seen = messages.size();
        return addresses;
    }

private:
    qsizetype m_seen = 0;
};
