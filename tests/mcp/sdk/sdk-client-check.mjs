// Drives wirloom-mcp with the official MCP TypeScript SDK client over stdio.
// Usage: node sdk-client-check.mjs PATH_TO_WIRLOOM_MCP [API_PORT]
// Without API_PORT, wirloom-mcp talks to a small stand-in of the Wirloom HTTP API that this
// script serves on 127.0.0.1. With it, wirloom-mcp talks to the Wirloom running with its API on
// that port, whose document holds the presets "Intro" and "Finale".
// Prints "sdk check passed" and exits 0, or prints what failed and exits 1.
import assert from 'node:assert/strict';
import http from 'node:http';

import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import {
    StdioClientTransport,
    getDefaultEnvironment,
} from '@modelcontextprotocol/sdk/client/stdio.js';
import { LATEST_PROTOCOL_VERSION } from '@modelcontextprotocol/sdk/types.js';

const toolNames = [
    'wirloom_state', 'wirloom_presets', 'wirloom_recall_preset', 'wirloom_switch_config',
    'wirloom_routes', 'wirloom_trigger_route', 'wirloom_upsert_route', 'wirloom_oscquery',
    'wirloom_devices', 'wirloom_snapshot',
];

// The stand-in remembers the recalled preset and every request, and has no snapshot renderer.
function startStandInAPI() {
    const requests = [];
    let activePreset = 'Default Mapping';
    const server = http.createServer((request, response) => {
        let body = '';
        request.on('data', (chunk) => { body += chunk; });
        request.on('end', () => {
            requests.push({ method: request.method, url: request.url, body,
                            contentType: request.headers['content-type'] });
            let status = 200;
            let answer = { ok: true };
            if (request.method === 'POST' && request.url === '/v1/preset') {
                activePreset = JSON.parse(body).preset;
                answer = { ok: true, activePreset };
            } else if (request.url === '/v1/state') {
                answer = { app: 'Wirloom', activePreset };
            } else if (request.url.startsWith('/v1/snapshot.png')) {
                status = 500;
                answer = { error: 'snapshot failed' };
            }
            response.writeHead(status, { 'Content-Type': 'application/json; charset=utf-8',
                                         Connection: 'close' });
            response.end(JSON.stringify(answer));
        });
    });
    return new Promise((resolve) => {
        server.listen(0, '127.0.0.1', () => resolve({ server, requests,
                                                      port: server.address().port }));
    });
}

function textOf(result) {
    assert.equal(result.content.length, 1);
    assert.equal(result.content[0].type, 'text');
    return result.content[0].text;
}

// Connects the SDK client to wirloom-mcp pointed at the API on `apiPort`, checks the handshake
// and the tool list, and gives the client and a function that returns wirloom-mcp's stderr.
async function connect(mcpPath, apiPort) {
    const transport = new StdioClientTransport({
        command: mcpPath,
        args: [],
        env: { ...getDefaultEnvironment(), WIRLOOM_API_PORT: String(apiPort) },
        stderr: 'pipe',
    });
    let stderrText = '';
    transport.stderr.on('data', (chunk) => { stderrText += chunk; });
    let negotiatedVersion = null;
    transport.setProtocolVersion = (version) => { negotiatedVersion = version; };

    const client = new Client({ name: 'wirloom-sdk-check', version: '1.0.0' });
    await client.connect(transport);
    assert.equal(negotiatedVersion, LATEST_PROTOCOL_VERSION);
    assert.deepEqual(client.getServerVersion(), { name: 'wirloom', version: '1.0.0' });
    assert.match(client.getInstructions(), /^Controls Wirloom \(MIDI & OSC/);

    const { tools } = await client.listTools();
    assert.deepEqual(tools.map((tool) => tool.name), toolNames);
    return { client, stderr: () => stderrText };
}

async function checkAgainstStandIn(mcpPath) {
    const api = await startStandInAPI();
    const { client, stderr } = await connect(mcpPath, api.port);

    const recall = await client.callTool({ name: 'wirloom_recall_preset',
                                           arguments: { preset: 'Nuit' } });
    assert.equal(recall.isError, false);
    const state = await client.callTool({ name: 'wirloom_state', arguments: {} });
    assert.equal(JSON.parse(textOf(state)).activePreset, 'Nuit');

    const trigger = await client.callTool({ name: 'wirloom_trigger_route',
                                            arguments: { route: '/midi/cc0/1', value: 64 } });
    assert.equal(trigger.isError, false);
    const triggerRequest = api.requests.find((request) => request.url === '/v1/trigger');
    assert.deepEqual(JSON.parse(triggerRequest.body), { route: '/midi/cc0/1', value: 64 });
    assert.equal(triggerRequest.contentType, 'application/json; charset=utf-8');

    const snapshot = await client.callTool({ name: 'wirloom_snapshot', arguments: {} });
    assert.equal(snapshot.isError, true);
    assert.equal(textOf(snapshot), '{"error":"snapshot failed"}');

    await new Promise((resolve) => api.server.close(resolve));
    const unreachable = await client.callTool({ name: 'wirloom_state', arguments: {} });
    assert.equal(unreachable.isError, true);
    assert.equal(textOf(unreachable), `Wirloom is not reachable at http://127.0.0.1:${api.port}`
                 + ' \u2014 launch Wirloom and retry.');

    await client.close();
    assert.equal(stderr(), '');
}

// Every answer here comes from the running program: its state names its own API port, a recall
// changes what the next state reports, and an unknown preset is its own error.
async function checkAgainstWirloom(mcpPath, apiPort) {
    const { client, stderr } = await connect(mcpPath, apiPort);

    const before = await client.callTool({ name: 'wirloom_state', arguments: {} });
    assert.equal(before.isError, false);
    const state = JSON.parse(textOf(before));
    assert.equal(state.app, 'Wirloom');
    assert.equal(state.httpPort, apiPort);
    assert.equal(state.presetCount, 2);

    const recall = await client.callTool({ name: 'wirloom_recall_preset',
                                           arguments: { preset: 'Finale' } });
    assert.equal(recall.isError, false);
    assert.deepEqual(JSON.parse(textOf(recall)), { activePreset: 'Finale', ok: true });
    const after = await client.callTool({ name: 'wirloom_state', arguments: {} });
    assert.equal(JSON.parse(textOf(after)).activePreset, 'Finale');

    const unknown = await client.callTool({ name: 'wirloom_recall_preset',
                                            arguments: { preset: 'Nope' } });
    assert.equal(unknown.isError, true);
    assert.equal(textOf(unknown), '{"error":"preset \'Nope\' not found"}');

    await client.close();
    assert.equal(stderr(), '');
}

async function main() {
    const [mcpPath, apiPort] = process.argv.slice(2);
    if (apiPort === undefined)
        await checkAgainstStandIn(mcpPath);
    else
        await checkAgainstWirloom(mcpPath, Number(apiPort));
    console.log('sdk check passed');
}

main().then(() => process.exit(0), (error) => {
    console.log(`sdk check failed: ${error.stack ?? error}`);
    process.exit(1);
});
