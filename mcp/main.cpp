#include "APIBaseURL.h"
#include "HTTPTransport.h"
#include "WirloomMCPServer.h"

#include <QProcessEnvironment>
#include <csignal>

namespace {

// Standard error stays silent and standard output carries protocol messages only, so Qt's own
// diagnostics go nowhere.
void dropMessage(QtMsgType, const QMessageLogContext &, const QString &)
{
}

} // namespace

int main()
{
    // A client that goes away must end the program through a failed write, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    qInstallMessageHandler(dropMessage);
    const QString base = apiBaseURL(QProcessEnvironment::systemEnvironment());
    WirloomMCPServer server(httpTransport(base, 30.0), QStringLiteral("1.0.0"));
    server.run();
    return 0;
}
