#pragma once

#include "controller/DrawnPicture.h"
#include "protocols/http/HTTPRequest.h"
#include "protocols/http/HTTPResponse.h"

#include <QJsonObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class APIRequestMembers;
class ConnectionController;
class SnapshotQueue;

// The local HTTP API's answers: the root path as an OSCQuery server, the /v1 reads (state,
// presets, routes, OSCQuery, devices, help, pictures of the window) and the /v1 commands (preset,
// configuration, trigger, new route, devices). It reads and acts through the controller's public
// operations only, on the main thread; a command is the same operation the interface runs.
class HTTPAPIAnswers {
public:
    // The picture of the main window for a view name, drawn on the main thread and encoded
    // later, or none when drawing fails.
    using SnapshotRenderer = std::function<std::optional<DrawnPicture>(const QString &view)>;

    explicit HTTPAPIAnswers(ConnectionController &controller);
    ~HTTPAPIAnswers();

    void setSnapshotRenderer(SnapshotRenderer renderer)
    {
        m_snapshotRenderer = std::move(renderer);
    }
    QJsonObject buildStateJSON() const;
    // Answers one request at once, pictures included (drawn and encoded here).
    HTTPResponse answerAtOnce(const HTTPRequest &request);
    // Answers one request as the HTTP server hands it over: a picture waits its turn and is
    // encoded off the main thread, so `respond` may run later and on another thread.
    void answer(
        const HTTPRequest &request, const std::function<void(const HTTPResponse &)> &respond);

private:
    HTTPResponse answerQuery(const HTTPRequest &request);
    HTTPResponse answerCommand(const HTTPRequest &request);
    QJsonObject buildPresetsJSON() const;
    QJsonObject buildRoutesJSON();
    QJsonObject buildOSCQueryJSON(const QString &searchText) const;
    QJsonObject buildDevicesJSON() const;
    HTTPResponse answerSnapshot(const HTTPRequest &request) const;
    std::optional<DrawnPicture> drawSnapshot(const QString &view) const;
    HTTPResponse postPreset(const APIRequestMembers &members);
    HTTPResponse postConfig(const APIRequestMembers &members);
    HTTPResponse loadConfiguration(const QString &path);
    HTTPResponse postTrigger(const APIRequestMembers &members);
    HTTPResponse postRoute(const APIRequestMembers &members);
    HTTPResponse postDevices(const APIRequestMembers &members);

    ConnectionController &m_controller;
    SnapshotRenderer m_snapshotRenderer;
    // Made on the first picture asked for.
    std::unique_ptr<SnapshotQueue> m_snapshotQueue;
};
