#!/usr/bin/env python3
"""Ends the window run with SIGTERM while it routes a flood, many times over, and reports how each
run ended. The run is the built program on an X display (DISPLAY, or an Xvfb display with openbox
of its own), on a show whose routes forward the flood to a sink on 127.0.0.1; every socket is on
127.0.0.1. Usage:

    python3 scripts/termination-under-load.py [--build build] [--runs 50] [--rate 50000]
        [--routes 200] [--flood-ms 1500] [--term-after-ms 2000] [--wrap "valgrind -q"]
        [--set MALLOC_PERTURB_=165]... [--signals 2] [--signal-gap-ms 300] [--keys "ctrl+k"]

The signal comes at a random moment of the flood's first `term-after-ms`. A run passes when the
program ends with status 0 within 20 s (--stop-timeout) of the signal and writes no sanitizer or
valgrind report; the standard error of every other run is kept and its path printed. Exits with 1
when any run failed.
"""
import argparse
import json
import multiprocessing
import os
import random
import re
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import uuid


def osc_float(address, value):
    def padded(data):
        data += b"\0"
        return data + b"\0" * (-len(data) % 4)
    return padded(address.encode()) + padded(b",f") + struct.pack(">f", value)


def show(routes, routing_port, sink_port):
    target = str(uuid.uuid4()).upper()
    def route(index):
        return {"id": str(uuid.uuid4()).upper(), "isEnabled": True, "isSolo": False,
                "label": f"route {index}", "source": {"kind": "osc", "oscAddress": f"/r/{index}"},
                "destinations": [{"id": str(uuid.uuid4()).upper(), "actionKind": "osc_forward",
                                  "targetID": target, "address": f"/out/{index}", "memo": "",
                                  "outputType": "f", "inMin": 0, "inMax": 1, "cap": False,
                                  "outMin": 0, "outMax": 1, "curve": "linear",
                                  "fixedArguments": []}],
                "softTakeover": False, "sendRateHz": 240, "outputSmoothing": 0}
    return {"version": 1, "name": "Flood", "oscInputPort": routing_port, "oscInputEnabled": True,
            "targets": [{"id": target, "index": 1, "name": "Sink", "host": "127.0.0.1",
                         "port": sink_port, "notes": "", "isOnline": False}],
            "routes": [route(index) for index in range(routes)], "snapshots": [],
            "deviceAliases": {}}


def flood(port, routes, rate, duration_s, stop, counts):
    """Sends to 127.0.0.1:port at about `rate` datagrams a second, for at most `duration_s`."""
    # Values that change from one message of a route to the next, so that every one is routed.
    messages = [osc_float(f"/r/{index % routes}", (index // routes) / 16)
                for index in range(routes * 16)]
    sender = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    start = time.monotonic()
    sent = 0
    while not stop.is_set():
        elapsed = time.monotonic() - start
        if elapsed > duration_s:
            break
        due = int(elapsed * rate)
        while sent < due:
            try:
                sender.sendto(messages[sent % len(messages)], ("127.0.0.1", port))
            except OSError:
                pass
            sent += 1
        time.sleep(0.0005)
    sender.close()
    counts["sent"] = sent


def drain(sink, stop, forwarded):
    """Counts what reaches the sink; a process of its own, so that the flood never starves it."""
    sink.settimeout(0.1)
    while not stop.is_set():
        try:
            sink.recv(65536)
            with forwarded.get_lock():
                forwarded.value += 1
        except OSError:
            pass


class Display:
    def __init__(self):
        self.processes = []
        self.name = os.environ.get("DISPLAY")
        if self.name:
            return
        for number in range(140, 200):
            if not os.path.exists(f"/tmp/.X11-unix/X{number}") and \
                    not os.path.exists(f"/tmp/.X{number}-lock"):
                break
        self.name = f":{number}"
        self.processes.append(subprocess.Popen(
            ["Xvfb", self.name, "-screen", "0", "1600x1000x24", "-nolisten", "tcp"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        for _ in range(100):
            if subprocess.run(["xdpyinfo", "-display", self.name], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0:
                break
            time.sleep(0.1)
        self.processes.append(subprocess.Popen(
            ["openbox"], env=dict(os.environ, DISPLAY=self.name),
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        time.sleep(0.5)

    def close(self):
        for process in reversed(self.processes):
            process.terminate()
            process.wait(10)


def press(display, keys):
    """Types keys into the main window (a sheet or the palette open when the signal comes)."""
    run = dict(env=dict(os.environ, DISPLAY=display.name), capture_output=True, text=True,
               timeout=30)
    found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name",
                            "^Wirloom — "], **run).stdout.split()
    if found:
        subprocess.run(["xdotool", "windowactivate", "--sync", found[0]], **run)
        for key in keys.split():
            subprocess.run(["xdotool", "key", key], **run)


def one_run(arguments, display, index, keep):
    folder = tempfile.mkdtemp(prefix="wirloom-term-")
    for sub in ("home/.config", "runtime"):
        os.makedirs(os.path.join(folder, sub))
    os.chmod(os.path.join(folder, "runtime"), 0o700)
    sink = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sink.bind(("127.0.0.1", 0))
    path = os.path.join(folder, "flood.wirloom")
    # Routing port 0: the system picks it and the program reports it.
    with open(path, "w") as file:
        json.dump(show(arguments.routes, 0, sink.getsockname()[1]), file)
    environment = dict(os.environ, DISPLAY=display.name, QT_QPA_PLATFORM="xcb",
                       WIRLOOM_API_PORT="0", WIRLOOM_OSC_IN_PORT="0", JACK_NO_START_SERVER="1",
                       TAMSEL_LANG="en", HOME=os.path.join(folder, "home"),
                       XDG_CONFIG_HOME=os.path.join(folder, "home/.config"),
                       XDG_RUNTIME_DIR=os.path.join(folder, "runtime"))
    environment.pop("WAYLAND_DISPLAY", None)
    environment.update(setting.split("=", 1) for setting in arguments.set)
    errors_path = os.path.join(folder, "errors.txt")
    with open(errors_path, "w") as errors:
        program = subprocess.Popen(arguments.wrap.split() +
                                   [os.path.join(arguments.build, "bin", "Wirloom"), path],
                                   env=environment, stdout=subprocess.PIPE, stderr=errors,
                                   text=True)
    listening = False
    routing_port = 0
    deadline = time.monotonic() + 180
    for line in program.stdout:
        found = re.search(r"routing UDP (\d+)", line)
        if found:
            listening, routing_port = True, int(found.group(1))
            break
        if time.monotonic() > deadline:
            break
    threading.Thread(target=lambda: program.stdout.read(), daemon=True).start()
    if listening and arguments.keys:
        press(display, arguments.keys)
    stop = threading.Event()
    counts = {"sent": 0, "forwarded": 0}
    forwarded = multiprocessing.Value("l", 0)
    drained = multiprocessing.Event()
    drainer = multiprocessing.Process(target=drain, args=(sink, drained, forwarded), daemon=True)
    drainer.start()
    flooder = threading.Thread(
        target=flood, args=(routing_port, arguments.routes, arguments.rate,
                            arguments.flood_ms / 1000, stop, counts), daemon=True)
    if listening:
        flooder.start()
        # At a different moment of the flood each time.
        time.sleep(random.uniform(0.1, 1.0) * arguments.term_after_ms / 1000)
    program.send_signal(signal.SIGTERM)
    # Further signals end the run at once, whatever its stop is doing.
    for _ in range(arguments.signals - 1):
        time.sleep(random.uniform(0, arguments.signal_gap_ms / 1000))
        if program.poll() is None:
            program.send_signal(signal.SIGTERM)
    try:
        status = program.wait(arguments.stop_timeout)
    except subprocess.TimeoutExpired:
        program.kill()
        status = "hung"
    stop.set()
    if flooder.is_alive():
        flooder.join()
    drained.set()
    drainer.join()
    counts["forwarded"] = forwarded.value
    sink.close()
    with open(errors_path, errors="replace") as errors:
        text = errors.read()
    sanitized = any(report in text for report in (
        "ERROR: AddressSanitizer", "runtime error:", "ERROR: LeakSanitizer", "Invalid read",
        "Invalid write", "Invalid free", "uninitialised value"))
    passed = listening and status == 0 and not sanitized
    if passed and not keep:
        shutil.rmtree(folder, ignore_errors=True)
    return passed, status, listening, sanitized, errors_path, counts


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("--runs", type=int, default=50)
    parser.add_argument("--rate", type=int, default=50000)
    parser.add_argument("--routes", type=int, default=200)
    parser.add_argument("--flood-ms", type=int, default=1500)
    parser.add_argument("--term-after-ms", type=int, default=2000)
    parser.add_argument("--stop-timeout", type=int, default=20)
    parser.add_argument("--signals", type=int, default=1, help="SIGTERMs sent one after another")
    parser.add_argument("--signal-gap-ms", type=int, default=300)
    parser.add_argument("--keys", default="", help="xdotool keys typed into the window first")
    parser.add_argument("--wrap", default="", help="a command to run the program under")
    parser.add_argument("--set", action="append", default=[], help="NAME=VALUE in its environment")
    parser.add_argument("--keep", action="store_true", help="keep every run's folder")
    arguments = parser.parse_args()
    display = Display()
    failures = 0
    try:
        for index in range(arguments.runs):
            passed, status, listening, sanitized, errors, counts = one_run(
                arguments, display, index, arguments.keep)
            verdict = "ok" if passed else "FAILED"
            details = "" if passed else f" (listening={listening} sanitizer={sanitized} {errors})"
            print(f"run {index + 1}: status {status} {verdict}, sent {counts['sent']}, "
                  f"forwarded {counts['forwarded']}{details}", flush=True)
            failures += not passed
    finally:
        display.close()
    print(f"{arguments.runs - failures} of {arguments.runs} runs ended cleanly")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
