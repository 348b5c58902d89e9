// Measures the OSC path: codec throughput, the encode+decode cost of a one-float message (the
// routing hot path; the target is under 1 µs), the shared sender's rate and a receiver's
// sustained rate on loopback. Usage: bench_OSCThroughputBench [seconds per measurement]
#include "protocols/osc/OSCCodec.h"
#include "protocols/osc/OSCFastSender.h"
#include "protocols/osc/OSCUDPServer.h"

#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using OSCCodec::Message;
using OSCCodec::Value;

// Repeats `work` in batches for about `seconds`; returns the repetitions per second.
template <typename Work> double repetitionsPerSecond(double seconds, Work &&work)
{
    constexpr int batch = 10000;
    long long done = 0;
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        for (int i = 0; i < batch; ++i)
            work();
        done += batch;
    }
    return done / std::chrono::duration<double>(Clock::now() - start).count();
}

void report(const char *what, double rate)
{
    std::printf("%-34s %10.2f M/s  %8.1f ns each\n", what, rate / 1e6, 1e9 / rate);
}

void measureCodec(double seconds)
{
    const Message fader { QStringLiteral("/fader/1"), { Value(0.5f) } };
    const Message rich { QStringLiteral("/composition/layers/3/video/opacity"),
        { Value(7), Value(0.25f), Value("clip name"), Value(true) } };
    const QByteArray faderPacket = OSCCodec::encode(fader);
    const QByteArray richPacket = OSCCodec::encode(rich);
    std::atomic<qsizetype> sink = 0;

    report("encode, one float",
        repetitionsPerSecond(seconds, [&] { sink += OSCCodec::encode(fader).size(); }));
    report("decode, one float",
        repetitionsPerSecond(seconds, [&] { sink += OSCCodec::decode(faderPacket).size(); }));
    const double pairs = repetitionsPerSecond(
        seconds, [&] { sink += OSCCodec::decode(OSCCodec::encode(fader)).size(); });
    report("encode+decode, one float", pairs);
    std::printf("%-34s %s (target under 1000 ns)\n", "", 1e9 / pairs < 1000 ? "met" : "MISSED");
    report("encode, four arguments",
        repetitionsPerSecond(seconds, [&] { sink += OSCCodec::encode(rich).size(); }));
    report("decode, four arguments",
        repetitionsPerSecond(seconds, [&] { sink += OSCCodec::decode(richPacket).size(); }));
}

// The shared sender floods one receiver on loopback from another thread; what arrives per second
// is the receiver's sustained rate (it reads on this thread's event loop), the rest was dropped by
// the kernel.
void measureLoopback(double seconds)
{
    long long received = 0;
    OSCUDPServer receiver(0, [&](const Message &) { ++received; });
    if (!receiver.start()) {
        std::printf("loopback: cannot bind a receiver\n");
        return;
    }
    const quint16 port = receiver.port();
    std::atomic<long long> sent = 0;
    std::atomic<bool> sending = true;
    const auto start = Clock::now();
    std::thread flood([&] {
        const Message fader { QStringLiteral("/fader/1"), { Value(0.5f) } };
        OSCFastSender &sender = OSCFastSender::shared();
        const auto end = start + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            for (int i = 0; i < 1000; ++i)
                sender.send(fader, QStringLiteral("127.0.0.1"), port);
            sent += 1000;
        }
        sending = false;
    });
    while (sending)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    flood.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    // Let the receiver drain what the socket buffer still holds.
    const auto drainEnd = Clock::now() + std::chrono::milliseconds(300);
    while (Clock::now() < drainEnd)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    receiver.stop();
    report("sender, datagrams", sent / elapsed);
    report("receiver, sustained", received / elapsed);
    std::printf("%-34s %10.2f %% of %lld datagrams lost\n", "", 100.0 * (sent - received) / sent,
        sent.load());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const double seconds = argc > 1 ? std::max(0.1, std::atof(argv[1])) : 1.0;
    measureCodec(seconds);
    measureLoopback(seconds);
    return 0;
}
