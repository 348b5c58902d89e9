#include "protocols/midi/RtMidiBackend.h"

#include "protocols/midi/JackServerWatch.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <rtmidi/RtMidi.h>
#include <thread>

namespace {

const char *const clientName = "Wirloom.MIDIClient";
const char *const inputPortName = "Wirloom.MIDIInput";
// RtMidi has no hot-plug notice: the source list is compared this often, and a JACK server that
// went away is looked for again this often.
constexpr auto scanInterval = std::chrono::seconds(1);

RtMidi::Api rtMidiApi(RtMidiBackend::Api api)
{
    return api == RtMidiBackend::Api::alsa ? RtMidi::LINUX_ALSA : RtMidi::UNIX_JACK;
}

bool isCompiled(RtMidi::Api api)
{
    std::vector<RtMidi::Api> compiled;
    RtMidi::getCompiledApi(compiled);
    return std::find(compiled.begin(), compiled.end(), api) != compiled.end();
}

// RtMidi reports through this instead of printing or throwing; a failed operation simply leaves
// its source silent.
void ignoreError(RtMidiError::Type, const std::string &, void *)
{
}

std::unique_ptr<RtMidiIn> makeInput(RtMidi::Api api)
{
    try {
        auto input = std::make_unique<RtMidiIn>(api, clientName);
        input->setErrorCallback(&ignoreError);
        return input;
    } catch (const RtMidiError &) {
        // Notably the ALSA sequencer where the kernel has none.
        return nullptr;
    }
}

QStringList portNames(RtMidiIn &midi)
{
    QStringList names;
    const unsigned int count = midi.getPortCount();
    // Ports can vanish between the count and the names: stop at the first missing one.
    for (unsigned int i = 0; i < count; ++i) {
        const std::string name = midi.getPortName(i);
        if (name.empty())
            break;
        names.append(QString::fromStdString(name));
    }
    return names;
}

} // namespace

struct RtMidiBackend::Impl {
    // One listened source; RtMidi calls `deliver` with it from its own thread.
    struct Input {
        Impl *owner = nullptr;
        QString key;
        std::unique_ptr<RtMidiIn> midi;
    };

    // What listening through JACK needs: a scanner and a watch on their server.
    struct JackConnection {
        std::unique_ptr<JackServerWatch> watch;
        std::unique_ptr<RtMidiIn> scanner;
    };

    QList<Api> apis;
    std::mutex lock;
    Api api = Api::alsa;
    // None while the JACK server is gone.
    std::unique_ptr<RtMidiIn> scanner;
    std::unique_ptr<JackServerWatch> watch;
    std::map<QString, std::unique_ptr<Input>> inputs;
    // Set while open; read without the lock by the delivery threads, which close() ends first.
    PacketHandler onPacket;
    ChangeHandler onSourcesChanged;
    bool isOpen = false;
    bool closing = false;
    QStringList lastPorts;
    // A source was left unopened for a while (see openInput): the next scan listens again.
    bool listenAgain = false;
    std::thread scanThread;
    std::condition_variable wake;

    static void deliver(double, std::vector<unsigned char> *message, void *userData)
    {
        const auto *input = static_cast<const Input *>(userData);
        if (message && !message->empty())
            input->owner->onPacket(input->key, std::span<const quint8>(*message));
    }

    // The service through JACK, when a server answers. Blocks as long as a hung server does.
    static std::optional<JackConnection> connectJack()
    {
        auto watch = JackServerWatch::connect();
        if (!watch)
            return std::nullopt;
        auto scanner = makeInput(RtMidi::UNIX_JACK);
        if (!scanner)
            return std::nullopt;
        return JackConnection { std::move(watch), std::move(scanner) };
    }

    void install(JackConnection connection)
    {
        watch = std::move(connection.watch);
        scanner = std::move(connection.scanner);
    }

    void scanLoop()
    {
        std::unique_lock guard(lock);
        while (!wake.wait_for(guard, scanInterval, [this] { return closing; })) {
            const bool serviceChanged = followJackServer(guard);
            QStringList ports = scanner ? portNames(*scanner) : QStringList {};
            if (!serviceChanged && ports == lastPorts && !listenAgain)
                continue;
            listenAgain = false;
            lastPorts = std::move(ports);
            const ChangeHandler handler = onSourcesChanged;
            guard.unlock();
            handler();
            guard.lock();
        }
    }

    // Through JACK, the clients of a server that went away are dead for good: everything is
    // dropped, and opened anew once a server answers again. True when either happened.
    bool followJackServer(std::unique_lock<std::mutex> &guard)
    {
        if (api != Api::jack)
            return false;
        if (scanner && !watch->isServerGone())
            return false;
        if (scanner) {
            inputs.clear();
            scanner.reset();
            watch.reset();
            return true;
        }
        // Without the lock: a hung server must not hold up the other calls.
        guard.unlock();
        auto connection = connectJack();
        guard.lock();
        if (!connection || closing)
            return false;
        install(std::move(*connection));
        return true;
    }

    // The source's input, or none when it cannot be opened now; the caller holds the lock.
    std::unique_ptr<Input> openInput(const QString &key)
    {
        auto midi = makeInput(rtMidiApi(api));
        if (!midi)
            return nullptr;
        const QStringList ports = portNames(*midi);
        const qsizetype index = ports.indexOf(key);
        if (index < 0)
            return nullptr;
        // Through JACK, no port is registered just after another one left (see JackServerWatch);
        // the next scan tries again.
        if (watch && watch->hasPortLeftRecently()) {
            listenAgain = true;
            return nullptr;
        }
        auto input = std::make_unique<Input>(Input { this, key, nullptr });
        midi->setCallback(&Impl::deliver, input.get());
        // System exclusive, clock and active sensing are never used.
        midi->ignoreTypes(true, true, true);
        midi->openPort(static_cast<unsigned int>(index), inputPortName);
        input->midi = std::move(midi);
        return input;
    }

    // The first API that can be used: the ALSA sequencer when the kernel has one, else JACK,
    // whose server may come later.
    bool chooseApi()
    {
        for (const Api candidate : std::as_const(apis)) {
            if (!isCompiled(rtMidiApi(candidate)))
                continue;
            api = candidate;
            if (candidate == Api::jack) {
                if (auto connection = connectJack())
                    install(std::move(*connection));
                return true;
            }
            scanner = makeInput(rtMidiApi(candidate));
            if (scanner)
                return true;
        }
        return false;
    }
};

RtMidiBackend::RtMidiBackend(QList<Api> apis)
    : m_impl(std::make_unique<Impl>())
{
    m_impl->apis = std::move(apis);
}

RtMidiBackend::~RtMidiBackend()
{
    close();
}

bool RtMidiBackend::open(PacketHandler onPacket, ChangeHandler onSourcesChanged)
{
    Impl &impl = *m_impl;
    std::lock_guard guard(impl.lock);
    if (impl.isOpen)
        return true;
    if (!impl.chooseApi())
        return false;
    impl.onPacket = std::move(onPacket);
    impl.onSourcesChanged = std::move(onSourcesChanged);
    impl.isOpen = true;
    impl.closing = false;
    impl.lastPorts = impl.scanner ? portNames(*impl.scanner) : QStringList {};
    impl.scanThread = std::thread([&impl] { impl.scanLoop(); });
    pthread_setname_np(impl.scanThread.native_handle(), "wirloom-midi");
    return true;
}

bool RtMidiBackend::isServiceReachable()
{
    Impl &impl = *m_impl;
    std::lock_guard guard(impl.lock);
    return impl.isOpen && impl.scanner != nullptr;
}

void RtMidiBackend::close()
{
    Impl &impl = *m_impl;
    {
        std::lock_guard guard(impl.lock);
        if (!impl.isOpen)
            return;
        impl.closing = true;
    }
    impl.wake.notify_all();
    impl.scanThread.join();
    std::lock_guard guard(impl.lock);
    // Closing each input waits for its delivery thread, so no packet arrives after this.
    impl.inputs.clear();
    impl.scanner.reset();
    impl.watch.reset();
    impl.onPacket = nullptr;
    impl.onSourcesChanged = nullptr;
    impl.isOpen = false;
}

QList<MIDIBackend::Source> RtMidiBackend::sources()
{
    Impl &impl = *m_impl;
    std::lock_guard guard(impl.lock);
    if (!impl.isOpen || !impl.scanner)
        return {};
    impl.lastPorts = portNames(*impl.scanner);
    QList<Source> sources;
    for (const QString &port : std::as_const(impl.lastPorts))
        sources.append(Source { port, stableName(port, impl.api), {} });
    return sources;
}

void RtMidiBackend::listenTo(const QList<Source> &sources)
{
    Impl &impl = *m_impl;
    std::lock_guard guard(impl.lock);
    if (!impl.isOpen || impl.closing || !impl.scanner)
        return;
    std::erase_if(impl.inputs, [&](const auto &entry) {
        return std::none_of(sources.begin(), sources.end(),
            [&](const Source &source) { return source.key == entry.first; });
    });
    for (const Source &source : sources) {
        if (impl.inputs.count(source.key) != 0)
            continue;
        if (auto input = impl.openInput(source.key))
            impl.inputs.emplace(source.key, std::move(input));
    }
}

QString RtMidiBackend::stableName(const QString &portName, Api api)
{
    if (api != Api::alsa)
        return portName;
    // ALSA names read "Client:Port 20:0".
    static const QRegularExpression alsaAddress(QStringLiteral("\\s+\\d+:\\d+$"));
    return QString(portName).remove(alsaAddress).trimmed();
}
