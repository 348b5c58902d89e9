#pragma once

#include "../../app/controller/ControllerTestSupport.h"
#include "SectionHost.h"
#include "shell/AppModel.h"
#include "views/kit/ApplicationLook.h"

#include <QApplication>
#include <QFontDatabase>
#include <gtest/gtest.h>
#include <memory>

// A view model without services, in English, whose document holds one route of each module
// sending to a sink on 127.0.0.1, with the audio and beat modules switched on.
class InputsFixture : public EnglishInterface, public testing::Test {
protected:
    InputsFixture();

    ConnectionController &controller() { return model.controller(); }
    ConnectionRoute documentRoute(const QUuid &id);
    // A host showing the section of the route, on screen (offscreen), so that it follows live
    // state.
    std::unique_ptr<SectionHost> host(const QUuid &routeID);
    // Lets the shared repaint clock and queued work run.
    static void settle(int milliseconds = 40);
    qsizetype undoDepth() { return controller().undoStack().size(); }
    // Saves a render under the build folder for a look, and returns it.
    static QImage saved(SectionHost &host, const QString &name);

    AppModel model { false, false };
    OSCSink sink;
    OSCTarget target = localTarget(sink.port(), "Sink");
    ConnectionRoute audio;
    ConnectionRoute beat;
    ConnectionRoute leap;
};
