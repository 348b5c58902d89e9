#pragma once

#include "model/OSCTarget.h"
#include "protocols/oscquery/OSCQueryParser.h"
#include "protocols/oscquery/OSCQueryServer.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QUuid>
#include <optional>

class ConnectionController;

// The addresses the OSC address fields offer, in the order a popup lists them before any typing:
// for an input address the sensor and audio channels first, for an output address the parameters
// of its target's own OSCQuery server first, then every other server's.
//
// One store serves every field over a controller (a routes table has one field a row): each
// distinct list is built once, prepared for searching, kept between keystrokes and focuses, and
// rebuilt only when the known servers or the document's targets change.
class OSCAddressCandidates : public QObject {
    Q_OBJECT
public:
    // A server's name (or a sensor kind's short badge) and one of its parameters.
    using Candidate = OSCQueryParser::SearchPair;

    explicit OSCAddressCandidates(ConnectionController &controller, QObject *parent = nullptr);

    // The list for a field taking an input address, or an output address sent to `targetID`.
    const OSCQueryParser::SearchIndex &candidates(
        bool isInputAddress, const std::optional<QUuid> &targetID);

    // The list itself. Sensor channels carry the type "f", their default range and their title as
    // description. A target matches a server by OSC port and host, or by name alone.
    static QList<Candidate> completions(const QList<OSCQueryServer> &servers,
        const QList<OSCTarget> &targets, const std::optional<QUuid> &targetID, bool isInputAddress);

private:
    QHash<QString, OSCQueryParser::SearchIndex> m_lists;
    ConnectionController &m_controller;
    QList<OSCTarget> m_listedTargets;
};
