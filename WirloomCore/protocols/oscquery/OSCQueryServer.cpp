/*
 * Builds server values and decides whether a routing target means a given server. Both hosts of a
 * comparison go through the same reduction, so differences in spelling between them do not matter.
 */
#include "protocols/oscquery/OSCQueryServer.h"

#include "model/UnicodeText.h"

OSCQueryServer OSCQueryServer::make(std::optional<QString> id, QString name, QString httpHost,
    quint16 httpPort, QString oscHost, quint16 oscPort, QList<OSCQueryParameter> parameters,
    bool isSimulated, std::optional<QString> error)
{
    OSCQueryServer server;
    // Built before the moves below, which leave `name` and `oscHost` unspecified.
    server.id = id ? *id : name + u'|' + oscHost + u':' + QString::number(oscPort);
    server.name = std::move(name);
    server.httpHost = std::move(httpHost);
    server.httpPort = httpPort;
    server.oscHost = std::move(oscHost);
    server.oscPort = oscPort;
    server.parameters = std::move(parameters);
    server.isSimulated = isSimulated;
    server.error = std::move(error);
    return server;
}

bool OSCQueryServer::matches(const OSCTarget &target) const
{
    if (target.port == oscPort && canonicalHost(target.host) == canonicalHost(oscHost))
        return true;
    return UnicodeText::equalIgnoringCase(target.name, name);
}

QString OSCQueryServer::canonicalHost(const QString &host)
{
    QString key = host.trimmed().toLower();
    // Brackets go before the zone: "[FE80::1%en0]" becomes "fe80::1%en0", then "fe80::1".
    if (key.size() > 1 && key.startsWith(u'[') && key.endsWith(u']'))
        key = key.mid(1, key.size() - 2);
    const qsizetype zone = key.indexOf(u'%');
    if (zone >= 0)
        key.truncate(zone);
    // The root dot goes first, so that "Rig.local." still ends in ".local" and gives "rig".
    if (key.endsWith(u'.'))
        key.chop(1);
    if (key == u"localhost" || key == u"::1" || key == u"0.0.0.0" || key.startsWith(u"127."))
        return QStringLiteral("localhost");
    if (key.endsWith(u".local"))
        key.chop(6);
    return key;
}
