/*
 * Turns recorded drum hits and other WAV fixtures into float samples, and mixes the hits into
 * grooves. A file is first cut into its chunks, then its format chunk is checked, and only then
 * are the samples converted. A groove loads its three hits afresh on each call, adds them at
 * computed times into one silent buffer, and scales the finished mix once at the end. Failure at
 * each stage gives an empty result, not an error.
 */
#include "RecordedSounds.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cmath>

namespace RecordedSounds {

namespace {

constexpr float peakLevel = 0.70795f; // -3 dBFS

struct Chunk {
    QByteArray id;
    QByteArray body;
};

// The chunks of a RIFF WAVE file, or none when it is not one.
QList<Chunk> waveChunks(const QByteArray &file)
{
    if (file.size() < 12 || !file.startsWith("RIFF") || file.mid(8, 4) != "WAVE")
        return {};
    QList<Chunk> chunks;
    qsizetype at = 12;
    while (at + 8 <= file.size()) {
        const auto size = qFromLittleEndian<quint32>(file.constData() + at + 4);
        // A chunk that claims more bytes than remain ends the walk, and the chunks found before it
        // are still returned.
        if (size > quint32(file.size() - at - 8))
            break;
        chunks.append({ file.mid(at, 4), file.mid(at + 8, qsizetype(size)) });
        // Bodies of odd length are followed by a pad byte. A 5-byte body at offset 12 puts the
        // next chunk at 12 + 8 + 5 + 1 = 26.
        at += 8 + qsizetype(size) + (size & 1);
    }
    return chunks;
}

void addHit(std::vector<float> &out, const std::vector<float> &hit, double at)
{
    const auto first = size_t(std::llround(at * sampleRate));
    for (size_t i = 0; i < hit.size() && first + i < out.size(); ++i)
        out[first + i] += hit[i];
}

} // namespace

std::vector<float> load(const QString &name)
{
    QFile file(QStringLiteral(WIRLOOM_FIXTURES_DIR "/audio/%1.wav").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray format;
    QByteArray data;
    for (const Chunk &chunk : waveChunks(file.readAll())) {
        if (chunk.id == "fmt ")
            format = chunk.body;
        else if (chunk.id == "data")
            data = chunk.body;
    }
    const auto field = [&](int at) { return qFromLittleEndian<quint16>(format.constData() + at); };
    // The size test comes first because field() reads the format bytes without checking bounds.
    const bool pcm16Mono = format.size() >= 16 && field(0) == 1 && field(2) == 1
        && qFromLittleEndian<quint32>(format.constData() + 4) == quint32(sampleRate)
        && field(14) == 16;
    if (!pcm16Mono)
        return {};
    std::vector<float> samples(size_t(data.size() / 2));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(qFromLittleEndian<qint16>(data.constData() + 2 * i)) / 32768.0f;
    return samples;
}

std::vector<float> drumGroove(double bpm, double seconds, double startBeat)
{
    const auto kick = load(QStringLiteral("kick"));
    const auto snare = load(QStringLiteral("snare"));
    const auto hat = load(QStringLiteral("hat"));
    std::vector<float> out(size_t(std::llround(seconds * sampleRate)), 0.0f);
    if (kick.empty() || snare.empty() || hat.empty())
        return {};
    const double beat = 60 / bpm;
    // Eighth notes from the first one at or after the start, counted in the bar.
    for (auto eighth = long(std::ceil(startBeat * 2));; ++eighth) {
        // At 120 bpm with startBeat 1.5, the first eighth is 3, at 0 s, and gets only a hat.
        // Eighth 4 falls at (2 - 1.5) * 0.5 = 0.25 s, and 4 / 2 = 2 is even, so a kick joins the
        // hat.
        const double at = (double(eighth) / 2 - startBeat) * beat;
        if (at >= seconds)
            break;
        addHit(out, hat, at);
        if (eighth % 2 != 0)
            continue;
        addHit(out, (eighth / 2) % 2 == 0 ? kick : snare, at);
    }
    float peak = 0;
    for (const float sample : out)
        peak = std::max(peak, std::abs(sample));
    // The lower bound on the peak avoids dividing by zero when the mix is silent.
    for (float &sample : out)
        sample *= peakLevel / std::max(peak, 1e-6f);
    return out;
}

} // namespace RecordedSounds
