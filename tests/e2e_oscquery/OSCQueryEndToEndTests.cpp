// The built Wirloom against an OSCQuery server the test runs itself, announced on the loopback-only
// mDNS responder with avahi-publish: discovery, probing, the API's search, a route bound to one of
// the server's parameters, and OSC reaching the server with the mapped value.
#include "../app/oscquery/StageOSCQueryServer.h"
#include "EventLoopWait.h"
#include "LocalPorts.h"
#include "RunningWirloom.h"
#include "protocols/osc/OSCCodec.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QUdpSocket>
#include <QUrlQuery>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

// A show with one target, Sink, and no routes. The first port is where Wirloom listens for OSC,
// the second only fills the target's address. As Sink is already there, a route that names the
// stage server must use a target added later.
QByteArray documentJSON(quint16 routingPort, quint16 sinkPort)
{
    const QString target = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    return QStringLiteral(R"({"version":1,"name":"OSCQuery show","oscInputPort":%1,
        "oscInputEnabled":true,"targets":[{"id":"%2","index":1,"name":"Sink","host":"127.0.0.1",
        "port":%3,"notes":"","isOnline":false}],"routes":[],"snapshots":[],"deviceAliases":{}})")
        .arg(routingPort)
        .arg(target)
        .arg(sinkPort)
        .toUtf8();
}

class OSCQueryEndToEnd : public testing::Test {
protected:
    void SetUp() override
    {
        if (const auto reason = avahiMissing())
            GTEST_SKIP() << *reason;
        m_network.setProxy(QNetworkProxy::NoProxy);
        // The show is written before the start because it carries the OSC input port Wirloom is to
        // open.
        const QString show = m_wirloom.writeFile(
            QStringLiteral("show.wirloom"), documentJSON(freeUdpPort(), freeUdpPort()));
        ASSERT_TRUE(m_wirloom.start({ show })) << "Wirloom did not report its ports";
    }

    // One API request; nothing when it gets no JSON object back.
    std::optional<QJsonObject> request(const QString &method, const QString &path,
        const QUrlQuery &query = {}, const QJsonObject &body = {})
    {
        QUrl url(QStringLiteral("http://127.0.0.1:%1%2").arg(m_wirloom.httpPort).arg(path));
        url.setQuery(query);
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        // POST is the only method told apart: anything else goes out as GET, and its body is
        // dropped.
        QNetworkReply *reply = method == u"POST"
            ? m_network.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact))
            : m_network.get(request);
        // The wait runs the event loop that the reply needs to make progress. Its result is not
        // looked at: a reply still empty after 10 s parses to no object and ends as nullopt below.
        waitUntil([&] { return reply->isFinished(); }, 10000);
        const QJsonDocument answer = QJsonDocument::fromJson(reply->readAll());
        // The bytes are already read, so the reply can go once control is back in the event loop.
        reply->deleteLater();
        if (!answer.isObject())
            return std::nullopt;
        return answer.object();
    }

    // The API's view of the OSCQuery servers searched for `text`.
    std::optional<QJsonObject> search(const QString &text)
    {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("q"), text);
        return request(QStringLiteral("GET"), QStringLiteral("/v1/oscquery"), query);
    }

    // Whether the search for `text` lists a server of exactly this name. The search may match more
    // than one server, so the names are compared here. A request without an answer counts as not
    // listed.
    bool listsServer(const QString &text, const QString &name)
    {
        const auto answer = search(text);
        if (!answer)
            return false;
        for (const QJsonValue &server : answer->value("servers").toArray()) {
            if (server.toObject().value("name").toString() == name)
                return true;
        }
        return false;
    }

    RunningWirloom m_wirloom;
    QNetworkAccessManager m_network;
};

TEST_F(OSCQueryEndToEnd, AnnouncedServerIsListedBoundAndReachedThenLeaves)
{
    // The host information renames the server: it is listed under that name, and still leaves
    // when the announcement made under the service name ends.
    const QString token = QStringLiteral("stage%1").arg(QCoreApplication::applicationPid());
    const QString name = QStringLiteral("Stage Server ") + token;
    const QString serviceName = QStringLiteral("Wirloom e2e ") + token;
    StageOSCQueryServer stage(name);
    ASSERT_TRUE(stage.listen());
    Announcement announcement(serviceName, stage.httpPort());
    ASSERT_TRUE(announcement.waitUntilEstablished()) << "avahi-publish did not announce";

    std::optional<QJsonObject> found;
    // A server can be listed before its parameters are known, so the wait is for a non-empty
    // parameter list. `found` keeps the answer that ended the wait, and the checks below read that
    // one without asking again.
    ASSERT_TRUE(waitUntil(
        [&] {
            found = search(token);
            return found && !found->value("parameters").toArray().isEmpty();
        },
        5000))
        << "the announced server's parameters were not searchable within 5 s";
    ASSERT_TRUE(listsServer(token, name));
    const QJsonObject parameter = found->value("parameters").toArray().first().toObject();
    EXPECT_EQ(parameter.value("server").toString(), name);
    EXPECT_EQ(parameter.value("path").toString(), "/layer/opacity");
    // The upper bound of 10 decides the value expected at the end of this test.
    EXPECT_EQ(parameter.value("max").toDouble(), 10.0);

    // A route on the parameter, sending to the target the probe added for the server.
    const auto created = request(QStringLiteral("POST"), QStringLiteral("/v1/routes"), {},
        QJsonObject { { "address", "/layer/opacity" }, { "source_kind", "osc" },
            { "osc_in", "/e2e/fader" }, { "target", name } });
    ASSERT_TRUE(created.has_value());
    ASSERT_TRUE(created->value("ok").toBool());
    const auto routes = request(QStringLiteral("GET"), QStringLiteral("/v1/routes"));
    ASSERT_TRUE(routes.has_value());
    const QJsonObject route = routes->value("routes").toArray().first().toObject();
    // The show began without routes, so the first one listed must be the one just created.
    EXPECT_EQ(route.value("id").toString(), created->value("routeID").toString());
    EXPECT_EQ(route.value("target").toString(), name) << "a target was added for the server";
    // The request gave no output range, so 0 and 10 can only have come from the parameter.
    EXPECT_EQ(route.value("outMin").toDouble(), 0.0);
    EXPECT_EQ(route.value("outMax").toDouble(), 10.0) << "the parameter's range is adopted";

    // The fader value 0.25 on the route's range of 0 to 10 gives 0 + 0.25 * 10 = 2.5, which is
    // what the server must receive.
    QUdpSocket sender;
    sender.writeDatagram(
        OSCCodec::encode({ QStringLiteral("/e2e/fader"), { OSCCodec::Value(0.25F) } }),
        QHostAddress::LocalHost, m_wirloom.routingPort);
    ASSERT_TRUE(waitUntil([&] { return !stage.received().isEmpty(); }, 10000))
        << "no OSC reached the server's OSC port";
    // Leaves time for an unwanted second datagram, which the exact counts below would then catch.
    runEventLoopFor(200);
    // Datagrams and decoded messages are counted apart: one datagram must arrive, and it must hold
    // one message.
    ASSERT_EQ(stage.datagramCount(), 1);
    ASSERT_EQ(stage.received().size(), 1);
    const OSCCodec::Message &message = stage.received().first();
    EXPECT_EQ(message.address, "/layer/opacity");
    ASSERT_EQ(message.arguments.size(), 1);
    // An argument that is not a number becomes -1 and fails the comparison instead of being read
    // as a value.
    EXPECT_NEAR(message.arguments.first().doubleValue().value_or(-1), 2.5, 1e-6);

    // Only the announcement ends here. The stage server itself still runs and would answer, so
    // leaving the list must follow from the withdrawn service.
    announcement.withdraw();
    EXPECT_TRUE(waitUntil([&] { return !listsServer(token, name); }, 10000))
        << "the server stayed listed after its announcement ended";
}

} // namespace
