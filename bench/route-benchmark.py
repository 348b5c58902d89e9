#!/usr/bin/env python3
"""Route benchmark: Wirloom against a bare UDP relay, under the same load, in one run.

For each scenario it writes a show file, starts Wirloom on it, and drives it with the load
generator while the sink measures what comes out; then it sends the same load through the relay.
Every socket is on 127.0.0.1, on ports the system hands out. Wirloom's window is offscreen, but
for the window scenarios, which put it on an X server of their own (Xvfb, driven with xdotool as a
user would: a window tall enough for every route's meter, pictures asked over HTTP, the table
scrolled with the wheel and the add-route sheet opened and closed with its keys); without Xvfb
and xdotool they run offscreen and can only paint and take pictures. Usage:

    python3 bench/route-benchmark.py [--build build] [--scenario NAME]... [--profile FOLDER]

It ends with a Markdown table of every scenario run, with the load average at its start.
"""
import argparse
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import uuid

SCENARIOS = {
    "one-route-100hz": dict(routes=1, rate=100, cap=240, fanout=1, duration_ms=5000),
    # The same route in a large show: its cost must not grow with the routes it does not touch.
    "one-route-beside-10000": dict(routes=1, rate=100, cap=240, fanout=1, duration_ms=5000,
                                   idle_routes=10000),
    "200-routes-250hz-cap240": dict(routes=200, rate=250, cap=240, fanout=1, duration_ms=5000),
    # Under every cap, so that nothing is held: the cost of each message on its own.
    "200-routes-50hz": dict(routes=200, rate=50, cap=240, fanout=1, duration_ms=5000),
    "burst-10000": dict(routes=1, burst=10000, cap=240, fanout=1),
    "fanout-16": dict(routes=1, rate=100, cap=240, fanout=16, duration_ms=5000),
    # The 200-route load while a client reads the HTTP API's state 200 times a second.
    "200-routes-with-api-load": dict(routes=200, rate=250, cap=240, fanout=1, duration_ms=5000,
                                     api_rate=200),
    # The window on an X server, tall enough that every route's row and meter shows and paints.
    "200-routes-cap240-meters-painting": dict(routes=200, rate=250, cap=240, fanout=1,
                                              duration_ms=5000, window="meters"),
    # One route while a client asks the window's picture twice a second.
    "one-route-100hz-snapshots": dict(routes=1, rate=100, cap=240, fanout=1, duration_ms=5000,
                                      window="plain", api_rate=2, api_path="/v1/snapshot.png"),
    # One route while the table of a 500-route show scrolls and the add-route sheet opens and
    # closes.
    "one-route-100hz-scroll-and-sheet": dict(routes=1, rate=100, cap=240, fanout=1,
                                             duration_ms=5000, idle_routes=500, window="plain",
                                             drive="scroll-and-sheet"),
}

# Tall enough for 200 rows of 47 pixels under the window's bars.
METERS_WINDOW = (1380, 9900)
PLAIN_WINDOW = (1380, 820)


def free_udp_port():
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def udp_receive_errors():
    with open("/proc/net/snmp") as snmp:
        rows = [line.split() for line in snmp if line.startswith("Udp:")]
    header, values = rows[0], rows[1]
    return int(values[header.index("RcvbufErrors")])


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def memory_mb(pid):
    """Resident memory: the process's own (anonymous and file pages), and all of it, which also
    counts shared memory such as the JACK server's segment that its MIDI client maps."""
    fields = {}
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            key, _, value = line.partition(":")
            if key in ("RssAnon", "RssFile", "VmRSS"):
                fields[key] = int(value.split()[0]) / 1024
    return fields.get("RssAnon", 0) + fields.get("RssFile", 0), fields.get("VmRSS", 0)


class MemoryWatch(threading.Thread):
    """Samples a process's resident memory until stopped; keeps the peaks."""

    def __init__(self, pid):
        super().__init__(daemon=True)
        self.pid, self.own, self.total = pid, 0.0, 0.0
        self.stopped = threading.Event()

    def run(self):
        while not self.stopped.wait(0.02):
            own, total = memory_mb(self.pid)
            self.own, self.total = max(self.own, own), max(self.total, total)


def route_record(source, output, target, scenario):
    destinations = [
        {"id": str(uuid.uuid4()).upper(), "actionKind": "osc_forward", "targetID": target,
         "address": f"{output}/{index}", "memo": "", "outputType": "f", "inMin": 0,
         "inMax": 1, "cap": False, "outMin": 0, "outMax": 1, "curve": "linear",
         "fixedArguments": []}
        for index in range(scenario["fanout"])]
    return {"id": str(uuid.uuid4()).upper(), "isEnabled": True, "isSolo": False,
            "label": f"route {source}", "source": {"kind": "osc", "oscAddress": source},
            "destinations": destinations, "softTakeover": False,
            "sendRateHz": scenario["cap"], "outputSmoothing": 0}


def show_document(scenario, routing_port, sink_port):
    target = str(uuid.uuid4()).upper()
    routes = [route_record(f"/r/{route}", f"/out/{route}", target, scenario)
              for route in range(scenario["routes"])]
    # Routes the load never touches, listening to addresses of their own.
    routes += [route_record(f"/idle/{route}", f"/idle-out/{route}", target, scenario)
               for route in range(scenario.get("idle_routes", 0))]
    return {"version": 1, "name": "Benchmark", "oscInputPort": routing_port,
            "oscInputEnabled": True,
            "targets": [{"id": target, "index": 1, "name": "Sink", "host": "127.0.0.1",
                         "port": sink_port, "notes": "", "isOnline": False}],
            "routes": routes, "snapshots": [], "deviceAliases": {}}


class XDisplay:
    """An Xvfb display of its own for the window scenarios, and xdotool to drive the window."""

    def __init__(self):
        self.number, self.server = None, None

    @staticmethod
    def available():
        return all(shutil.which(tool) for tool in ("Xvfb", "xdotool"))

    def start(self):
        number = 90
        while os.path.exists(f"/tmp/.X{number}-lock") or os.path.exists(f"/tmp/.X11-unix/X{number}"):
            number += 1
        width, height = METERS_WINDOW
        self.server = subprocess.Popen(
            ["Xvfb", f":{number}", "-screen", "0", f"{width + 100}x{height + 100}x24",
             "-nolisten", "tcp"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.number = number
        deadline = time.monotonic() + 10
        while not os.path.exists(f"/tmp/.X11-unix/X{number}"):
            if time.monotonic() > deadline or self.server.poll() is not None:
                raise RuntimeError("Xvfb did not start")
            time.sleep(0.05)
        return f":{number}"

    def stop(self):
        if self.server:
            self.server.terminate()
            self.server.wait(timeout=10)

    def xdotool(self, *arguments):
        return subprocess.run(["xdotool", *arguments], env=dict(os.environ, DISPLAY=f":{self.number}"),
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout

    def window_of(self, pid):
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            found = self.xdotool("search", "--onlyvisible", "--pid", str(pid)).split()
            if found:
                return found[-1]
            time.sleep(0.1)
        raise RuntimeError("Wirloom's window did not show")


class WindowDriver(threading.Thread):
    """Scrolls the routes table with the wheel (four notches 5 ms apart every 100 ms, new rows
    each time) and opens the add-route sheet (Ctrl+N) and closes it (Escape) once a second.

    One xdotool process drives the whole run: a new X client for each gesture would have the X
    server set it up (and compile its keymap) while Wirloom waits on the server to paint, which
    no mouse or keyboard does. There is no window manager to give the window the focus back when
    the sheet closes, so the driver gives it back before each Ctrl+N, as one would."""

    STEPS = 600  # a minute of gestures, longer than any load

    def __init__(self, display, window):
        super().__init__(daemon=True)
        self.display, self.window = display, window
        self.stopped = threading.Event()
        self.scrolls = self.sheets = 0

    @staticmethod
    def gesture(step):
        if step % 10 == 0:
            return "sheet"
        return "close" if step % 10 == 5 else "scroll"

    def run(self):
        # The table's middle, below the window's bars.
        chain = ["windowfocus", "--sync", self.window,
                 "mousemove", "--window", self.window, "600", "450"]
        for step in range(1, self.STEPS + 1):
            chain += ["sleep", "0.1"]
            gesture = self.gesture(step)
            if gesture == "sheet":
                chain += ["windowfocus", self.window, "key", "ctrl+n"]
            elif gesture == "close":
                chain += ["key", "Escape"]
            else:
                chain += ["click", "--repeat", "4", "--delay", "5", "5"]
            # A line on stdout once the gesture is done, to count what was driven.
            chain += ["getmouselocation"]
        driver = subprocess.Popen(["xdotool", *chain],
                                  env=dict(os.environ, DISPLAY=f":{self.display.number}"),
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        step = 0
        for _ in driver.stdout:
            step += 1
            gesture = self.gesture(step)
            self.scrolls += 4 if gesture == "scroll" else 0
            self.sheets += 1 if gesture == "sheet" else 0
            if self.stopped.is_set():
                break
        driver.kill()
        driver.wait()


def read_json_line(process):
    for line in process.stdout:
        line = line.strip()
        if line.startswith("{"):
            return json.loads(line)
    raise RuntimeError("process ended without a result")


class Tools:
    def __init__(self, build):
        self.bench = os.path.join(build, "bench", "bench_RouteBench")
        self.wirloom = os.path.join(build, "bin", "Wirloom")
        self.api_load = os.path.join(build, "bench", "bench_APILoadBench")

    def start(self, mode, **options):
        arguments = [self.bench, mode]
        for key, value in options.items():
            arguments += ["--" + key.replace("_", "-"), str(value)]
        return subprocess.Popen(arguments, stdout=subprocess.PIPE, text=True)


def drive(tools, scenario, port, sink_port, watched_pid=None):
    """Runs the sink and the generator; returns (generator result, sink result). With a watched
    process, the generator result also holds the share of one core it used while the load ran."""
    sink = tools.start("sink", port=sink_port, idle_ms=1500)
    read_json_line(sink)
    load = {"port": port, "routes": scenario["routes"]}
    if "burst" in scenario:
        load["burst"] = scenario["burst"]
    else:
        load.update(rate=scenario["rate"], duration_ms=scenario["duration_ms"])
    cpu_before = cpu_seconds(watched_pid) if watched_pid else 0
    start_ns = time.clock_gettime_ns(time.CLOCK_MONOTONIC)
    generator = tools.start("generate", **load)
    generated = read_json_line(generator)
    generator.wait()
    if watched_pid:
        seconds = (time.clock_gettime_ns(time.CLOCK_MONOTONIC) - start_ns) / 1e9
        generated["cpuSeconds"] = cpu_seconds(watched_pid) - cpu_before
        generated["cpuPercent"] = generated["cpuSeconds"] / seconds * 100
    received = read_json_line(sink)
    sink.wait()
    generated["startNs"] = start_ns
    return generated, received


def start_profile(pid, folder, name):
    """perf record of the process while the load runs, when asked for."""
    if not folder:
        return None
    os.makedirs(folder, exist_ok=True)
    output = os.path.join(folder, f"{name}.perf.data")
    return subprocess.Popen(["perf", "record", "--call-graph", "dwarf,32768", "-F", "2000", "-q", "-o", output,
                             "-p", str(pid)],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def stop_profile(profiler):
    if profiler:
        profiler.send_signal(signal.SIGINT)
        profiler.wait(timeout=60)


def run_wirloom(tools, name, scenario, profile_folder=None):
    routing_port, sink_port = free_udp_port(), free_udp_port()
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, f"{name}.wirloom")
        with open(path, "w") as show:
            json.dump(show_document(scenario, routing_port, sink_port), show)
        environment = dict(os.environ, WIRLOOM_API_PORT="0", WIRLOOM_OSC_IN_PORT="0",
                           JACK_NO_START_SERVER="1", QT_QPA_PLATFORM="offscreen")
        # A runtime folder of its own, so that no other Wirloom takes this launch's files.
        runtime = os.path.join(folder, "runtime")
        os.mkdir(runtime, 0o700)
        environment["XDG_RUNTIME_DIR"] = runtime
        display = None
        if scenario.get("window") and XDisplay.available():
            display = XDisplay()
            environment.update(DISPLAY=display.start(), QT_QPA_PLATFORM="xcb")
        # Its diagnostics (the sound libraries are talkative) go to a file, shown if it fails.
        log = open(os.path.join(folder, "wirloom.log"), "w+")
        wirloom = subprocess.Popen([tools.wirloom, path], stdout=subprocess.PIPE, stderr=log,
                                   text=True, env=environment)
        line = wirloom.stdout.readline()
        match = re.search(r"routing UDP (\d+).* HTTP 127\.0\.0\.1:(\d+)", line)
        if not match:
            log.seek(0)
            raise RuntimeError(f"Wirloom did not start: {line!r}\n{log.read()}")
        driver = None
        if display:
            try:
                window = display.window_of(wirloom.pid)
            except RuntimeError:
                wirloom.kill()
                display.stop()
                raise
            width, height = METERS_WINDOW if scenario["window"] == "meters" else PLAIN_WINDOW
            display.xdotool("windowmove", window, "0", "0")
            display.xdotool("windowsize", "--sync", window, str(width), str(height))
            if scenario.get("drive") == "scroll-and-sheet":
                driver = WindowDriver(display, window)
        # Wirloom settles (the window's first paints, rows built, the pictures' content kept)
        # before the load, as a show starts after its launch: start-up is not routing's cost.
        time.sleep(2)
        errors_before = udp_receive_errors()
        memory = MemoryWatch(wirloom.pid)
        memory.start()
        api_load = None
        if "api_rate" in scenario:
            api_load = subprocess.Popen(
                [tools.api_load, "--port", match.group(2),
                 "--path", scenario.get("api_path", "/v1/state"),
                 "--rate", str(scenario["api_rate"]), "--duration-ms", str(scenario["duration_ms"])],
                stdout=subprocess.PIPE, text=True)
        if driver:
            driver.start()
        profiler = start_profile(wirloom.pid, profile_folder, name)
        generated, received = drive(tools, scenario, int(match.group(1)), sink_port, wirloom.pid)
        stop_profile(profiler)
        if driver:
            driver.stopped.set()
            driver.join()
        api = read_json_line(api_load) if api_load else None
        cpu = generated["cpuPercent"]
        cpu_ms = generated["cpuSeconds"] * 1000
        memory.stopped.set()
        memory.join()
        errors = udp_receive_errors() - errors_before
        wirloom.send_signal(signal.SIGTERM)
        wirloom.wait(timeout=10)
        log.close()
        if display:
            display.stop()
    shown = ("X server" if display else "offscreen") if scenario.get("window") else None
    return dict(generated=generated, received=received, cpu_percent=cpu, cpu_ms=cpu_ms, api=api,
                peak_own_mb=memory.own, peak_rss_mb=memory.total, receive_buffer_drops=errors,
                window=shown, driven=(driver.scrolls, driver.sheets) if driver else None)


def run_relay(tools, scenario):
    relay_port, sink_port = free_udp_port(), free_udp_port()
    relay = tools.start("relay", port=relay_port, to=",".join([str(sink_port)] * scenario["fanout"]))
    read_json_line(relay)
    errors_before = udp_receive_errors()
    generated, received = drive(tools, scenario, relay_port, sink_port)
    relay.terminate()
    relay.wait()
    return dict(generated=generated, received=received,
                receive_buffer_drops=udp_receive_errors() - errors_before)


def last_values_delivered(scenario, received):
    expected_last = scenario.get("burst") or scenario["rate"] * scenario["duration_ms"] // 1000
    routes = received["routes"].values()
    return len(routes) == scenario["routes"] and all(
        route["last"] == expected_last for route in routes)


def burst_drain_ms(run):
    return (run["received"]["lastArrivalNs"] - run["generated"]["startNs"]) / 1e6


def summary(name, scenario, wirloom, relay):
    w, r = wirloom["received"], relay["received"]
    routes = w["routes"].values()
    lines = [f"== {name}: {json.dumps(scenario)} (load average {wirloom['load']:.1f})",
             "             p50 µs   p99 µs  p99.9 µs    max µs   received",
             f"  Wirloom {w['p50']:9.1f} {w['p99']:8.1f} {w['p999']:9.1f} {w['max']:9.1f} {w['received']:10d}",
             f"  relay   {r['p50']:9.1f} {r['p99']:8.1f} {r['p999']:9.1f} {r['max']:9.1f} {r['received']:10d}",
             f"  sent {wirloom['generated']['sent']}; datagrams dropped by receive buffers: "
             f"Wirloom run {wirloom['receive_buffer_drops']}, relay run {relay['receive_buffer_drops']}",
             f"  every route's last value delivered: {last_values_delivered(scenario, w)} "
             f"({len(w['routes'])} routes)",
             f"  per-route output rate: max {max(route['ratePerSecond'] for route in routes):.1f}/s, "
             f"min {min(route['ratePerSecond'] for route in routes):.1f}/s (cap {scenario['cap']} Hz)",
             f"  Wirloom CPU {wirloom['cpu_percent']:.1f} % of one core while the load ran "
             f"({wirloom['cpu_ms']:.0f} ms); peak RSS "
             f"{wirloom['peak_own_mb']:.1f} MB of its own ({wirloom['peak_rss_mb']:.1f} MB with shared memory)"]
    if wirloom.get("window"):
        lines.append(f"  window on {wirloom['window']}"
                     + (f"; {wirloom['driven'][0]} wheel notches, {wirloom['driven'][1]} sheets opened"
                        if wirloom.get("driven") else "")
                     + f"; Wirloom worst {w['max'] / 1000:.2f} ms, p99 {w['p99'] / 1000:.2f} ms "
                     f"against the relay's {r['p99'] / 1000:.2f} ms "
                     f"(targets: p99 within 2 ms of the relay's, worst within 10 ms)")
    if wirloom.get("api"):
        api = wirloom["api"]
        lines.append(f"  API GET {scenario.get('api_path', '/v1/state')} at {scenario['api_rate']}/s: "
                     f"{api['requests']} requests, "
                     f"{api['failures']} failed; p50 {api['p50Ms']:.2f} ms, p99 {api['p99Ms']:.2f} ms"
                     + ("" if "api_path" in scenario else " (target under 10 ms)")
                     + f", max {api['maxMs']:.2f} ms")
    if "burst" in scenario:
        drain_w, drain_r = burst_drain_ms(wirloom), burst_drain_ms(relay)
        lines.append(f"  burst drained: Wirloom {drain_w:.1f} ms, relay {drain_r:.1f} ms "
                     f"(difference {drain_w - drain_r:.1f} ms)")
    return "\n".join(lines)


TABLE_HEADER = """| scenario | load | p50 µs W / relay | p99 µs W / relay | received W / relay / sent | buffer drops W / relay | last values | per-route rate | CPU | own RSS |
|---|---|---|---|---|---|---|---|---|---|"""


def table_row(name, scenario, wirloom, relay):
    """One line of the README's table."""
    w, r = wirloom["received"], relay["received"]
    rates = [route["ratePerSecond"] for route in w["routes"].values()]
    rate = f"{min(rates):.1f}-{max(rates):.1f}/s" if len(rates) > 1 else f"{rates[0]:.1f}/s"
    # A burst lasts a fraction of a second: its share of a core says little, its CPU time more.
    cpu = f"{wirloom['cpu_percent']:.0f} %"
    if "burst" in scenario:
        rate += f"; drained {burst_drain_ms(wirloom) - burst_drain_ms(relay):+.1f} ms vs relay"
        cpu = f"{wirloom['cpu_ms']:.0f} ms"
    return (f"| {name} | {wirloom['load']:.1f} | {w['p50']:,.0f} / {r['p50']:,.0f} "
            f"| {w['p99']:,.0f} / {r['p99']:,.0f} "
            f"| {w['received']:,} / {r['received']:,} / {wirloom['generated']['sent']:,} "
            f"| {wirloom['receive_buffer_drops']} / {relay['receive_buffer_drops']} "
            f"| {'yes' if last_values_delivered(scenario, w) else 'NO'} | {rate} "
            f"| {cpu} | {wirloom['peak_own_mb']:.0f} MB |")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--scenario", action="append", choices=sorted(SCENARIOS))
    parser.add_argument("--profile", metavar="FOLDER",
                        help="record a perf profile of each Wirloom run into FOLDER")
    arguments = parser.parse_args()
    tools = Tools(arguments.build)
    rows = []
    for name in arguments.scenario or SCENARIOS:
        scenario = SCENARIOS[name]
        load = os.getloadavg()[0]
        wirloom = run_wirloom(tools, name, scenario, arguments.profile)
        wirloom["load"] = load
        relay = run_relay(tools, scenario)
        print(summary(name, scenario, wirloom, relay), flush=True)
        rows.append(table_row(name, scenario, wirloom, relay))
    print("\n" + TABLE_HEADER)
    print("\n".join(rows))
    return 0


if __name__ == "__main__":
    sys.exit(main())
