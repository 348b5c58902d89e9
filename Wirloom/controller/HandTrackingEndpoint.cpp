#include "HandTrackingEndpoint.h"

#include "EnvironmentPort.h"
#include "engines/LeapMotionEngine.h"

QUrl handTrackingEndpoint()
{
    QUrl endpoint = LeapMotionEngine::defaultEndpoint();
    // Port 0 names no service a client could reach.
    if (const quint16 port = environmentPort("WIRLOOM_LEAP_PORT", 0); port != 0)
        endpoint.setPort(port);
    return endpoint;
}
