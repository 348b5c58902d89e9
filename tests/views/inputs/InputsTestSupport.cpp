/*
 * Builds the state that tests on InputsFixture share. The constructor fills a document with three
 * routes to one target and installs it in the controller. Tests then reach the routes by id:
 * host() looks the route up in the controller's document, builds a page from it and runs the event
 * loop before handing the page over.
 */
#include "InputsTestSupport.h"

#include "views/inputs/ModuleInspectorSection.h"

InputsFixture::InputsFixture()
{
    ApplicationLook::apply(*qApp);
    audio = makeRoute(
        ConnectionSource::make(SourceKind::audio, "*", 1, 0, QStringLiteral("/audio/level")),
        { oscDestination(target, "/audio") });
    beat = makeRoute(ConnectionSource::make(SourceKind::beatDetector, "*", 1, 0,
                         QStringLiteral("/audio/beat/every_beat")),
        { oscDestination(target, "/beat") });
    leap = makeRoute(ConnectionSource::make(SourceKind::leapMotion, "Leap Motion", 1, 0,
                         QStringLiteral("/leap/right/index/x")),
        { oscDestination(target, "/leap") });
    ConnectionDocument document = documentWith({ target }, { audio, beat, leap });
    document.inputConfig.enableAudio = true;
    document.inputConfig.enableBeatDetector = true;
    controller().setDocument(document);
    // Comes after setDocument, so whatever that call recorded is dropped and undoDepth() counts
    // only a test's own edits.
    controller().clearUndoHistory();
}

ConnectionRoute InputsFixture::documentRoute(const QUuid &id)
{
    for (const ConnectionRoute &route : controller().document().routes) {
        if (route.id == id)
            return route;
    }
    // An id the document does not hold gives a default route, not a failure.
    return {};
}

std::unique_ptr<SectionHost> InputsFixture::host(const QUuid &routeID)
{
    auto page = std::make_unique<SectionHost>(model, documentRoute(routeID));
    // Shown before settling, so layout and first paints are done when the caller gets the page.
    page->show();
    settle();
    return page;
}

void InputsFixture::settle(int milliseconds)
{
    runEventLoopFor(milliseconds);
}

QImage InputsFixture::saved(SectionHost &host, const QString &name)
{
    // Pending updates run first, or the image could show the state before the last change.
    settle(40);
    const QImage image = host.render();
    image.save(QStringLiteral(WIRLOOM_BINARY_DIR "/") + name + QStringLiteral(".png"));
    return image;
}
