/*
 * Turns analysis values into lamp states and short display texts. The lamp tests compare a field
 * of the frame with a threshold from the header, and the captions pass their numbers through one
 * rounding helper, so an unusable number gives the same dash in each. Nothing is remembered
 * between frames.
 */
#include "ModuleReadouts.h"

#include "model/Format.h"

#include <cmath>

namespace {
const QString notANumber = QStringLiteral("—");

// The comparison is negated on purpose: NaN fails any comparison, so it takes the dash branch
// together with the infinities and oversized values.
QString whole(double value)
{
    // Far beyond any real reading, and where a 64-bit integer would no longer hold it.
    if (!(std::abs(value) <= 1e15))
        return notANumber;
    // The integer cast keeps plain digits; QString::number on the double 1234567 would give
    // 1.23457e+06.
    return QString::number(static_cast<qint64>(std::round(value)));
}
} // namespace

namespace ModuleReadouts {
bool isBeatLampOn(const AudioSpectrumLevels &frame)
{
    return frame.beatPulse >= beatLampThreshold;
}

bool isEighthLampOn(const AudioSpectrumLevels &frame)
{
    return frame.subdivisionPulse >= eighthLampThreshold;
}

bool isPhraseLampOn(const AudioSpectrumLevels &frame)
{
    return frame.phrasePulse >= phraseLampThreshold;
}

bool isPhraseChipLit(const AudioSpectrumLevels &frame)
{
    return frame.phrasePulse > phraseChipThreshold;
}

bool isGrooveLocked(const AudioSpectrumLevels &frame)
{
    return frame.rhythmConfidence >= grooveLockThreshold;
}

bool isSignalPresent(const AudioSpectrumLevels &frame, double silenceThreshold)
{
    return frame.isBeatGateOpen || frame.level >= silenceThreshold;
}

// Since both numbers must be equal, bounding the cell bounds the count too: count 5 with cell 5 is
// still false.
bool isCurrentBeat(int beatCount, int cell)
{
    return beatCount == cell && cell >= 1 && cell <= 4;
}

QString percent(double value)
{
    return whole(value * 100.0);
}

QString tempoText(double bpm)
{
    return (std::isfinite(bpm) ? Format::number(bpm) : notANumber) + QStringLiteral(" BPM");
}

QString wholeTempo(double bpm)
{
    return whole(bpm);
}

QString beatCaption(int beatCount, double bpm)
{
    return QStringLiteral("BEAT %1/4 · %2 BPM").arg(beatCount).arg(wholeTempo(bpm));
}

QString outputCaption(AudioInteractionMode mode, double output)
{
    // These two modes read the output as a switch: 0.5 is on, 0.49 is off, and NaN counts as off
    // because it fails the comparison.
    if (mode == AudioInteractionMode::peak || mode == AudioInteractionMode::beat)
        return output >= 0.5 ? QStringLiteral("BEAT / ON (1)") : QStringLiteral("OFF (0)");
    return percent(output) + QStringLiteral(" %");
}

QString algorithmBadgeText(BeatDetectionAlgorithm algorithm, const AudioSpectrumLevels &frame)
{
    if (algorithm == BeatDetectionAlgorithm::rudazOdadudevMultiRes)
        return QStringLiteral("Multi-Res ") + percent(frame.rhythmConfidence) + QLatin1Char('%');
    return QStringLiteral("CPU ") + percent(frame.neuralPercussion) + QLatin1Char('%');
}
} // namespace ModuleReadouts
