#pragma once

#include "model/OSCTarget.h"
#include "protocols/OSCQueryParser.h"
#include "protocols/OSCQueryServer.h"

#include <QList>
#include <QObject>
#include <QUuid>
#include <optional>

class ConnectionController;

// The addresses an OSC address field offers, in the order its popup lists them before any typing:
// for an input address the sensor and audio channels first, for an output address the parameters
// of its target's own OSCQuery server first, then every other server's.
//
// The list is kept between keystrokes, prepared for searching, and rebuilt only when the known
// servers, the document's targets or the field's target change, so that typing never pays for it.
class OSCAddressCandidates : public QObject {
    Q_OBJECT
public:
    // A server's name (or a sensor kind's short badge) and one of its parameters.
    using Candidate = OSCQueryParser::SearchPair;

    OSCAddressCandidates(
        ConnectionController &controller, bool isInputAddress, QObject *parent = nullptr);

    bool isInputAddress() const { return m_isInputAddress; }
    const std::optional<QUuid> &targetID() const { return m_targetID; }
    void setTargetID(const std::optional<QUuid> &targetID);

    const OSCQueryParser::SearchIndex &candidates();

    // The list itself. Sensor channels carry the type "f", their default range and their title as
    // description. A target matches a server by OSC port and host, or by name alone.
    static QList<Candidate> completions(const QList<OSCQueryServer> &servers,
        const QList<OSCTarget> &targets, const std::optional<QUuid> &targetID, bool isInputAddress);

private:
    ConnectionController &m_controller;
    const bool m_isInputAddress;
    std::optional<QUuid> m_targetID;

    bool m_stale = true;
    QList<OSCTarget> m_builtForTargets;
    OSCQueryParser::SearchIndex m_candidates;
};
