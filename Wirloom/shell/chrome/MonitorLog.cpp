/*
 * Prepares the monitor's rows and turns a logged exchange into a new route. createRoute() has
 * routeFor() build the route from the exchange and the current document, then adds it to the model
 * and shows a message. The source comes from the logged address, with program changes handled
 * separately, and the destination starts from fixed defaults that the source's kind completes.
 * Only createRoute() changes the model; the other functions just compute.
 */
#include "MonitorLog.h"

#include "model/Localization.h"
#include "shell/AppModel.h"

#include <array>

namespace {
// The highest input value of each kind, in `SourceKind` order.
constexpr std::array<double, 10> inputMaximumByKind { 127, 127, 1, 127, 1, 1, 1, 1, 1, 1 };

const QString programChangePrefix = QStringLiteral("/midi/pgm/");

// The log writes a program change as "/midi/pgm/<channel>" with the program as its value. Read
// as an action name that would be a plain OSC address no MIDI event ever reaches, so the monitor
// builds the program-change source itself, for the program that was heard.
std::optional<ConnectionSource> programChangeSource(const ConnectionExchange &exchange)
{
    const QString address = exchange.addressOrControl.trimmed();
    if (!address.startsWith(programChangePrefix))
        return std::nullopt;
    bool channelRead = false;
    const int channel = address.mid(programChangePrefix.size()).toInt(&channelRead);
    bool programRead = false;
    const double program = exchange.valueSummary.trimmed().toDouble(&programRead);
    // "/midi/pgm/3" with the value "12" gives channel 3, program 12. An unreadable channel falls
    // back to 1 and an unreadable program to 0, so the prefix alone is enough to make a source. A
    // fractional program loses its fraction.
    return ConnectionSource::make(SourceKind::midiProgramChange, QStringLiteral("*"),
        channelRead ? channel : 1, programRead ? static_cast<int>(program) : 0, address);
}

ConnectionSource sourceFor(const ConnectionExchange &exchange)
{
    if (std::optional<ConnectionSource> programChange = programChangeSource(exchange))
        return *programChange;
    return ConnectionSource::fromOSCulatorActionName(exchange.addressOrControl, 1);
}
} // namespace

namespace MonitorLog {
QList<ConnectionExchange> rows(const QList<ConnectionExchange> &log,
    const std::optional<ConnectionExchange::Direction> &direction)
{
    QList<ConnectionExchange> shown;
    // Walks from the end of the log, so the last entry comes first. The limit counts the rows
    // kept, not the entries examined, so a direction filter can reach further back to fill the
    // list.
    for (auto it = log.crbegin(); it != log.crend() && shown.size() < maximumRows; ++it) {
        if (!direction || it->direction == *direction)
            shown.append(*it);
    }
    return shown;
}

bool offersRoute(const ConnectionExchange &exchange)
{
    const bool incoming = exchange.direction == ConnectionExchange::Direction::incomingMIDI
        || exchange.direction == ConnectionExchange::Direction::incomingOSC;
    // An exchange that already matched a route, or one that was sent, gets no offer.
    return incoming && !exchange.matchedRouteID;
}

ConnectionRoute routeFor(const ConnectionExchange &exchange, const ConnectionDocument &document)
{
    ConnectionDestination destination;
    destination.actionKind = RouteActionKind::oscMessage;
    // With several targets the first is taken; with none, the destination keeps its default target
    // id.
    if (!document.targets.isEmpty())
        destination.targetID = document.targets.first().id;
    destination.address.clear();
    destination.memo.clear();
    destination.outputType = OutputValueType::float_;
    destination.inMin = 0;
    destination.outMin = 0;
    destination.outMax = 1;
    destination.cap = false;
    destination.curve = ScalingCurve::linear;

    ConnectionRoute route;
    route.source = sourceFor(exchange);
    // Has to wait until the source is known, and has to come before the destination is copied into
    // the route. A kind whose maximum is 127 is thus scaled from 0–127 to 0–1. at() throws for a
    // kind beyond the table, so a new kind needs an entry there.
    destination.inMax = inputMaximumByKind.at(static_cast<size_t>(route.source.kind));
    route.isEnabled = true;
    route.isSolo = false;
    route.destinations = { destination };
    route.softTakeover = false;
    route.sendRateHz = SendFrequencyHz::hz60;
    route.outputSmoothing = 0;
    return route;
}

void createRoute(AppModel &model, const ConnectionExchange &exchange)
{
    const ConnectionRoute route = routeFor(exchange, model.controller().document());
    model.addRouteAtTop(route);
    // The message shows the path of the source as built, which need not be the text in the log.
    model.flash(L(QStringLiteral("Route créée depuis le moniteur : "),
                    QStringLiteral("Created route from monitor: "))
        + route.source.oscEquivalentPath());
}
} // namespace MonitorLog
