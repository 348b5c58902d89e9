#pragma once

#include "model/OSCTarget.h"
#include "protocols/oscquery/OSCQueryServer.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

// The targets the controller adds on its own, for a probed or bound OSCQuery server or as the
// local fall-back of a binding in a document without targets.
namespace OSCQueryTargets {

// One more than the largest index in use, and at least 1; it stays at the largest representable
// index rather than wrap.
qint64 nextIndex(const QList<OSCTarget> &targets);

// Online, sending to the server's OSC host and port, with its OSCQuery server on `oscQueryPort`.
OSCTarget forServer(const OSCQueryServer &server, quint16 oscQueryPort, qint64 index);

// Online, at 127.0.0.1:2337, without an OSCQuery port.
OSCTarget local(const QString &name, qint64 index);

// What a probed server does to a list of targets: the first target it matches gets
// `oscQueryPort` and goes online. When none matches and `addedID` is given, a target for the
// server is appended with that id, so that one probe applied to several documents adds the same
// target to each.
void markProbed(QList<OSCTarget> &targets, const OSCQueryServer &server, quint16 oscQueryPort,
    const std::optional<QUuid> &addedID);

// The first server whose name equals `name` ignoring case.
const OSCQueryServer *findServer(const QList<OSCQueryServer> &servers, const QString &name);

} // namespace OSCQueryTargets
