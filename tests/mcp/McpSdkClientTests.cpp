// wirloom-mcp driven by the official MCP TypeScript SDK client (tests/mcp/sdk, installed by the
// test set-up with `npm ci`): handshake, tool list, calls, and the unreachable result.
#include "EventLoopWait.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

TEST(McpSdkClient, OfficialClientCompletesAShow)
{
    const QString node = QStandardPaths::findExecutable("node");
    if (node.isEmpty())
        GTEST_SKIP() << "node is not installed";
    const QDir sdk(WIRLOOM_SOURCE_DIR "/tests/mcp/sdk");
    if (!sdk.exists("node_modules/@modelcontextprotocol/sdk/package.json"))
        GTEST_SKIP() << "the MCP SDK is not installed: run npm ci in tests/mcp/sdk";

    QProcess check;
    check.setWorkingDirectory(sdk.path());
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start(node, { "sdk-client-check.mjs", WIRLOOM_MCP_PATH });
    ASSERT_TRUE(check.waitForStarted(10000));
    ASSERT_TRUE(pumpUntil([&] { return check.state() == QProcess::NotRunning; }, 60000));
    const QByteArray output = check.readAll();
    EXPECT_EQ(check.exitCode(), 0) << output.toStdString();
    EXPECT_EQ(output, QByteArray("sdk check passed\n"));
}

} // namespace
