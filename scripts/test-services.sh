#!/usr/bin/env bash
# Starts (or stops) the services the tests talk to: the D-Bus system bus, an Avahi daemon that
# only ever speaks on the loopback interface, and a JACK server on its dummy driver for MIDI and
# audio. Each is started only when it is not already running, and stopped only if we started it.
set -uo pipefail

state=${WIRLOOM_SERVICES_STATE:-/tmp/wirloom-test-services}
scripts=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$state"

log() { echo "test-services: $*" >&2; }

start_dbus() {
    if dbus-send --system --dest=org.freedesktop.DBus --print-reply /org/freedesktop/DBus \
        org.freedesktop.DBus.GetId >/dev/null 2>&1; then
        return
    fi
    command -v dbus-daemon >/dev/null || { log "dbus-daemon missing"; return; }
    mkdir -p /run/dbus
    rm -f /run/dbus/pid /run/dbus/system_bus_socket
    if dbus-daemon --system --fork --print-pid >"$state/dbus.pid" 2>"$state/dbus.log"; then
        log "dbus started"
    else
        log "dbus failed to start: $(cat "$state/dbus.log")"
    fi
}

start_avahi() {
    command -v avahi-daemon >/dev/null || { log "avahi-daemon missing"; return; }
    if avahi-daemon --check 2>/dev/null; then
        return
    fi
    avahi-daemon -f "$scripts/avahi-daemon-test.conf" --no-drop-root --no-chroot --no-rlimits -D \
        >"$state/avahi.log" 2>&1
    for _ in $(seq 1 50); do
        if avahi-daemon --check 2>/dev/null; then
            touch "$state/avahi.ours"
            log "avahi started (loopback only)"
            return
        fi
        sleep 0.1
    done
    log "avahi failed to start: $(cat "$state/avahi.log")"
}

start_jack() {
    command -v jackd >/dev/null || { log "jackd missing"; return; }
    export JACK_NO_START_SERVER=1
    if jack_lsp >/dev/null 2>&1; then
        return
    fi
    nohup jackd --no-realtime -d dummy -r 48000 -p 256 >"$state/jack.log" 2>&1 &
    echo $! >"$state/jack.pid"
    for _ in $(seq 1 50); do
        if jack_lsp >/dev/null 2>&1; then
            log "jackd started (dummy driver)"
            return
        fi
        sleep 0.1
    done
    log "jackd failed to start: $(tail -5 "$state/jack.log")"
}

# Puts back a daemon that a test stopped, started as start_avahi starts it. Who owns it does not
# change: a daemon this script did not start is still left running by stop.
restart_avahi() {
    local owned=no
    [ -f "$state/avahi.ours" ] && owned=yes
    start_avahi
    [ "$owned" = yes ] || rm -f "$state/avahi.ours"
}

stop_all() {
    if [ -f "$state/jack.pid" ]; then
        kill "$(cat "$state/jack.pid")" 2>/dev/null
        rm -f "$state/jack.pid"
    fi
    if [ -f "$state/avahi.ours" ]; then
        avahi-daemon -k 2>/dev/null
        rm -f "$state/avahi.ours"
    fi
    if [ -f "$state/dbus.pid" ]; then
        kill "$(cat "$state/dbus.pid")" 2>/dev/null
        rm -f "$state/dbus.pid"
    fi
}

case "${1:-}" in
    start) start_dbus; start_avahi; start_jack ;;
    # For the test that stops the daemon to prove that Wirloom outlives its restart.
    restart-avahi) restart_avahi ;;
    stop) stop_all ;;
    *) echo "usage: $0 start|restart-avahi|stop" >&2; exit 2 ;;
esac
