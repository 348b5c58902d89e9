#pragma once

#include "controller/ExchangeLog.h"
#include "controller/RouteIndex.h"
#include "controller/RouteLiveTelemetry.h"
#include "controller/RouteSendPacer.h"
#include "engines/AudioSpectrumLevels.h"
#include "engines/SensorIncomingEvent.h"
#include "model/ConnectionDocument.h"
#include "model/ConnectionExchange.h"
#include "protocols/midi/MIDIIncomingEvent.h"
#include "protocols/osc/OSCCodec.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTimer>
#include <QUuid>
#include <functional>
#include <optional>

class ConnectionController;

// Turns matched input into OSC on the wire, and keeps what that leaves behind: the index of the
// active document's routes, each route's live values and their copy into the document, the send
// pacer and the values it holds back, and the console log. It works on the main thread for its
// controller, whose public interface gives it the active document, the own ports and the actions
// a destination may run (preset recall, configuration switch, built-in commands).
//
// Route execution is the hot path: an event costs a few index lookups, a copy-on-write working
// document shared with the caller, and one send per destination.
class Router : public QObject {
public:
    explicit Router(ConnectionController &controller);

    // The index of the active document, rebuilt on first use after its routes or targets change.
    const RouteIndex &routeIndex();
    void routesChanged() { m_routeIndexValid = false; }

    // Route matching for each kind of input; `working` starts as the active document and takes
    // the run-time values. Each returns whether any route ran (the caller then logs nothing).
    bool routeOSCMessage(const OSCCodec::Message &message, const QString &address,
        const ConnectionDocument &current, const QString &sourceLabel);
    bool routeMIDIEvent(
        const MIDIIncomingEvent &event, const QString &alias, const QString &sourceDescription);
    void routeSensorEvent(const SensorIncomingEvent &event);
    void routeAudioFrame(const AudioSpectrumLevels &levels, const ConnectionDocument &current,
        const QString &microphone);

    // Runs one route with an input value: smoothing, the send-rate cap, mapping and every
    // destination, the route's live values and one console line. A held-back value is sent when
    // the route's interval has passed; `bypassRateLimit` sends at once and without smoothing.
    void executeRoute(qsizetype index, ConnectionDocument &working, double inputValue,
        const QString &sourceDescription, const std::optional<OSCCodec::Message> &rawOSCMessage,
        bool bypassRateLimit);
    // Whether a soft-takeover route's control has come near enough to the route's last value.
    bool passesSoftTakeover(const ConnectionRoute &route, double value);
    // Nothing held back is sent any more (panic).
    void dropDeferredSends();
    // Sends at once the held values whose window has opened (between two batches of input).
    void serveOpenWindows() { m_sendPacer.serveOpenWindows(); }
    std::optional<qint64> nanosecondsToNextHeldSend() const
    {
        return m_sendPacer.nanosecondsToNextSend();
    }
    qint64 routedPacketCount() const { return m_routedPacketCount; }

    // Live route values: one observable object per route, copied into the document after a
    // pause (at once without services, or when forced).
    RouteLiveTelemetry *telemetry(const ConnectionRoute &route);
    void commitTelemetryUpdate(const ConnectionDocument &working, bool forceImmediate);
    void syncLiveTelemetryIntoActiveDocument();
    bool hasPendingTelemetryFlush() const { return m_uiTelemetryFlushTimer.isActive(); }

    // The console log.
    const QList<ConnectionExchange> &exchanges() const { return m_exchangeLog.entries(); }
    void appendExchange(const ConnectionExchange &exchange);
    void setExchanges(const QList<ConnectionExchange> &exchanges);
    bool isMonitorPaused() const { return m_isMonitorPaused; }
    void setMonitorPaused(bool paused);
    // One line for input no route took; built only when the log would keep it.
    void logUnassigned(ConnectionExchange::Direction direction, const QString &sourceLabel,
        const QString &address, const std::function<QString()> &valueSummary);

    // While one lives, the router tells the views nothing; what it would have told them is told
    // once the event loop turns again. Routing within widget work (a repaint, a sheet's show)
    // needs it: a view told of a change could rebuild or hide the widgets being painted or built.
    class NoticeDeferral {
    public:
        explicit NoticeDeferral(Router &router);
        ~NoticeDeferral();
        NoticeDeferral(const NoticeDeferral &) = delete;
        NoticeDeferral &operator=(const NoticeDeferral &) = delete;

    private:
        Router &m_router;
    };
    // True while the router runs routes or tells the views of a change. Routing must not start
    // again then: a view told of a change may lead to widget work, where input is read.
    bool isBusy() const { return m_busy > 0; }

private:
    // While one lives, the routes run tell the views once, when it ends, that live values changed:
    // a batch of held sends or the routes of one message. A notice per route would call every live
    // view's slot once per send, tens of thousands of times a second under load.
    class LiveNoticeHold {
    public:
        explicit LiveNoticeHold(Router &router);
        ~LiveNoticeHold();
        LiveNoticeHold(const LiveNoticeHold &) = delete;
        LiveNoticeHold &operator=(const LiveNoticeHold &) = delete;

    private:
        Router &m_router;
    };
    void noteLiveStateChanged();

    // What the router tells the views, through its controller's signals.
    enum Notice : unsigned {
        setlistNotice = 1,
        liveValuesNotice = 2,
        liveStateNotice = 4,
        exchangesNotice = 8,
        heldSendsNotice = 16,
    };
    void announce(Notice notice);
    void announceDeferred();
    // Counts the router's own frames on the stack (routes running, a notice being told).
    class BusyScope {
    public:
        explicit BusyScope(Router &router)
            : m_router(router)
        {
            ++m_router.m_busy;
        }
        ~BusyScope() { --m_router.m_busy; }
        BusyScope(const BusyScope &) = delete;
        BusyScope &operator=(const BusyScope &) = delete;

    private:
        Router &m_router;
    };

    // A routed value held back by the route's send rate, sent when its interval has passed.
    struct PendingRouteSend {
        double inputValue = 0;
        QString sourceDescription;
        std::optional<OSCCodec::Message> rawOSCMessage;
    };

    // Runs every enabled (and, with a solo, solo) route of this source kind that `matches`,
    // with the input value; true when any ran.
    template <typename Matches>
    bool runMatching(
        SourceKind kind, double value, const QString &sourceDescription, const Matches &matches);
    double smoothedInput(const ConnectionRoute &route, RouteLiveTelemetry *telemetry, double input);
    bool holdBackForRate(const ConnectionRoute &route, RouteLiveTelemetry *telemetry, double value,
        const QString &sourceDescription, const std::optional<OSCCodec::Message> &rawOSCMessage);
    void sendDeferredRoutes(const QList<QUuid> &routeIDs);
    void runDestination(const ConnectionRoute &route, const ConnectionDestination &destination,
        double value, double mapped, ConnectionDocument &working,
        const std::optional<OSCCodec::Message> &rawOSCMessage, QList<ExchangeLine> *lines);
    void sendOSCDestination(const ConnectionRoute &route, const ConnectionDestination &destination,
        double value, double mapped, const ConnectionDocument &working,
        const std::optional<OSCCodec::Message> &rawOSCMessage, QList<ExchangeLine> *lines);
    // The arguments of an OSC destination's message; none when nothing is to be sent.
    std::optional<QList<OSCCodec::Value>> outputArguments(const ConnectionRoute &route,
        const ConnectionDestination &destination, double value, double mapped,
        const std::optional<OSCCodec::Message> &rawOSCMessage) const;
    void toggleGroup(const ConnectionDestination &destination, double mapped,
        ConnectionDocument &working, QList<ExchangeLine> *lines);
    bool isOwnControlPort(const OSCTarget &target) const;
    bool isOwnRoutingPort(const OSCTarget &target) const;
    OSCTarget fallbackTarget() const;
    std::optional<OSCTarget> targetOf(
        const ConnectionDocument &working, const std::optional<QUuid> &targetID);

    void applyTelemetryDocument(const ConnectionDocument &working);
    void flushTelemetry();

    ConnectionController &m_controller;
    RouteIndex m_routeIndex;
    bool m_routeIndexValid = false;
    QHash<QUuid, RouteLiveTelemetry *> m_routeTelemetryByID;
    static constexpr qint64 telemetryFlushDelayMs = 450;
    QTimer m_uiTelemetryFlushTimer;
    QElapsedTimer m_lastTelemetryUpdate;
    // Routes whose live values changed since they were last copied into the document.
    QList<QUuid> m_unflushedRoutes;
    RouteSendPacer m_sendPacer;
    QHash<QUuid, PendingRouteSend> m_pendingRouteSend;
    qint64 m_routedPacketCount = 0;
    bool m_isMonitorPaused = false;
    int m_liveNoticeHolds = 0;
    bool m_liveNoticeWaiting = false;
    int m_noticeDeferrals = 0;
    unsigned m_deferredNotices = 0;
    bool m_deferredNoticesPosted = false;
    int m_busy = 0;
    ExchangeLog m_exchangeLog;
};
