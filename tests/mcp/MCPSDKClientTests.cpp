// wirloom-mcp driven by the official MCP TypeScript SDK client (tests/mcp/sdk, installed by the
// test set-up with `npm ci`): handshake, tool list, calls and the unreachable result against a
// stand-in of the API, then the same client against the built Wirloom's real API.
#include "EventLoopWait.h"
#include "RunningWirloom.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// A show whose two presets the client recalls through wirloom-mcp.
const QByteArray showWithTwoPresets = R"({"version":1,"name":"Show","oscInputPort":0,
    "oscInputEnabled":true,"targets":[],"routes":[],"deviceAliases":{},"snapshots":[
    {"id":"00000000-0000-4000-8000-000000000001","name":"Intro","storedValues":{},
        "routeOverrides":[],"sendValuesOnRecall":true},
    {"id":"00000000-0000-4000-8000-000000000002","name":"Finale","storedValues":{},
        "routeOverrides":[],"sendValuesOnRecall":true}]})";

class MCPSDKClient : public testing::Test {
protected:
    void SetUp() override
    {
        m_node = QStandardPaths::findExecutable("node");
        if (m_node.isEmpty())
            GTEST_SKIP() << "node is not installed";
        if (!QDir(sdkFolder()).exists("node_modules/@modelcontextprotocol/sdk/package.json"))
            GTEST_SKIP() << "the MCP SDK is not installed: run npm ci in tests/mcp/sdk";
    }

    static QString sdkFolder() { return QStringLiteral(WIRLOOM_SOURCE_DIR "/tests/mcp/sdk"); }

    // Runs the SDK check script to its end while the event loop turns; its output.
    QByteArray runCheck(const QStringList &extraArguments)
    {
        QProcess check;
        check.setWorkingDirectory(sdkFolder());
        check.setProcessChannelMode(QProcess::MergedChannels);
        check.start(m_node,
            QStringList { QStringLiteral("sdk-client-check.mjs"), WIRLOOM_MCP_PATH }
                + extraArguments);
        EXPECT_TRUE(check.waitForStarted(10000));
        EXPECT_TRUE(waitUntil([&] { return check.state() == QProcess::NotRunning; }, 60000));
        const QByteArray output = check.readAll();
        EXPECT_EQ(check.exitCode(), 0) << output.toStdString();
        return output;
    }

private:
    QString m_node;
};

TEST_F(MCPSDKClient, OfficialClientCompletesAShow)
{
    EXPECT_EQ(runCheck({}), QByteArray("sdk check passed\n"));
}

TEST_F(MCPSDKClient, OfficialClientDrivesARunningWirloom)
{
    RunningWirloom wirloom;
    const QString show = wirloom.writeFile(QStringLiteral("show.wirloom"), showWithTwoPresets);
    ASSERT_TRUE(wirloom.start({ show })) << "Wirloom did not report its ports";
    EXPECT_EQ(runCheck({ QString::number(wirloom.httpPort) }), QByteArray("sdk check passed\n"));
}

} // namespace
