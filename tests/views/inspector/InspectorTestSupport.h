/*
 * Builds one document in the constructor and hands it to the controller, so a test starts from
 * known routes and servers. A test then usually selects a route, creates the column with openView
 * and calls settle after a change that replaces widgets. The targets and routes stay as members
 * for their ids and starting values; they are not updated when the view edits the document, so the
 * current state is read back through documentRoute.
 */
#pragma once

// The inspector column on the offscreen platform over a view model without services, with a
// small show: two targets, a MIDI route sending to two destinations, an OSC route and an audio
// route, and two OSCQuery servers.
#include "../../app/appmodel/AppModelTestSupport.h"
#include "views/inspector/InspectorView.h"
#include "views/kit/ApplicationLook.h"

#include <QApplication>
#include <QTest>

struct InspectorFixture : AppModelFixture {
    OSCTarget millumin = namedTarget(1, QStringLiteral("Millumin"));
    OSCTarget resolume
        = namedTarget(2, QStringLiteral("Resolume"), QStringLiteral("127.0.0.1"), 9100);
    ConnectionRoute fader;
    ConnectionRoute oscRoute;
    ConnectionRoute audio;
    std::unique_ptr<InspectorView> view;

    InspectorFixture()
    {
        ApplicationLook::apply(*qApp);
        fader = labelledRoute(kindSource(SourceKind::midiCC, QStringLiteral("*"), 7, 1), millumin,
            QStringLiteral("/millumin/layer/opacity"), QStringLiteral("Master #lumiere"));
        // A MIDI controller value runs from 0 to 127, so the input range ends there.
        fader.destinations.first().inMax = 127;
        ConnectionDestination second
            = oscDestination(resolume, QStringLiteral("/composition/master"));
        // The output runs backwards, from 1 down to 0; an outMin of 1 lets a test recognise this
        // destination once it becomes the primary.
        second.outMin = 1;
        second.outMax = 0;
        fader.destinations.append(second);
        oscRoute = labelledRoute(kindSource(SourceKind::osc), resolume,
            QStringLiteral("/composition/speed"), QStringLiteral("Speed"));
        audio = labelledRoute(kindSource(SourceKind::audio), millumin,
            QStringLiteral("/millumin/layer/scale"), QStringLiteral("Bass"));
        ConnectionDocument document;
        document.name = QStringLiteral("Velisse");
        document.targets = { millumin, resolume };
        document.routes = { fader, oscRoute, audio };
        show(document);
        controller().setOSCQueryServers({ server(QStringLiteral("Millumin"), 5010,
                                              { QStringLiteral("/millumin/layer/opacity"),
                                                  QStringLiteral("/millumin/layer/scale") }),
            server(QStringLiteral("Resolume"), 7000,
                { QStringLiteral("/composition/master"), QStringLiteral("/composition/speed"),
                    QStringLiteral("/composition/layers/1/position") }) });
    }
    ~InspectorFixture() override
    {
        // Releasing the view here, before the base fixture is torn down, lets the deletions it
        // leaves queued run on the next line while the model still exists.
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The id equals the name, so a selected server can be compared with its name. A path ending in
    // "position" gets three floats, any other path one.
    static OSCQueryServer server(const QString &name, quint16 port, const QStringList &paths)
    {
        OSCQueryServer result;
        result.id = name;
        result.name = name;
        result.oscPort = port;
        for (const QString &path : paths) {
            OSCQueryParameter parameter;
            parameter.path = path;
            parameter.typeTag = path.endsWith(QStringLiteral("position")) ? QStringLiteral("fff")
                                                                          : QStringLiteral("f");
            parameter.min = 0;
            parameter.max = 1;
            parameter.description = path.endsWith(QStringLiteral("opacity"))
                ? QStringLiteral("Layer <b>opacity</b>")
                : QString();
            result.parameters.append(parameter);
        }
        return result;
    }

    // The new view is built before the old one is deleted, and a reference from an earlier call
    // dies with the old one.
    InspectorView &openView(int height = 820)
    {
        view = std::make_unique<InspectorView>(*model);
        view->resize(326, height);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        settle();
        return *view;
    }
    // processEvents alone does not run deferred deletions here, so they are sent by hand between
    // two passes: the first lets queued updates happen, the last handles what the deletions
    // posted.
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // Returns a copy of the route as stored now, or nothing once its id has left the document; a
    // copy taken earlier does not follow later edits.
    std::optional<ConnectionRoute> documentRoute(const QUuid &id)
    {
        for (const ConnectionRoute &route : controller().document().routes) {
            if (route.id == id)
                return route;
        }
        return std::nullopt;
    }
};
