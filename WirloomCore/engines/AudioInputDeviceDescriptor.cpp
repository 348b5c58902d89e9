/*
 * Builds, sorts and looks up the entries for audio inputs. ordered() ranks them by default, then
 * network, then compareNames(), which walks two names in step, run by run, comparing digits by
 * value and other text through the collator. matching() resolves a stored key against such a list.
 */
#include "AudioInputDeviceDescriptor.h"

#include <QCollator>
#include <algorithm>

namespace {

// The next run of digits or of other characters of `text` from `position`.
QStringView nextRun(QStringView text, qsizetype &position)
{
    // `position` must be inside the text. At least one character is then consumed, so the caller's
    // loop advances: "input 9" gives "input " and then "9".
    const qsizetype start = position;
    const bool digits = text[position].isDigit();
    while (position < text.size() && text[position].isDigit() == digits)
        ++position;
    return text.mid(start, position - start);
}

// Works on the digits as text, so a long number cannot overflow. Without leading zeros the longer
// number is the larger: "007" against "10" becomes "7" against "10", and the shorter comes first.
int compareNumbers(QStringView a, QStringView b)
{
    while (a.size() > 1 && a.front() == u'0')
        a = a.mid(1);
    while (b.size() > 1 && b.front() == u'0')
        b = b.mid(1);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

// Names as people read them: case-insensitive, locale-aware, and runs of digits by their value
// ("Input 9" before "input 10"). Qt's numeric collation is missing on some platforms.
int compareNames(const QString &a, const QString &b)
{
    static const QCollator collator = [] {
        QCollator c;
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    const QString foldedA = a.toCaseFolded();
    const QString foldedB = b.toCaseFolded();
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < foldedA.size() && j < foldedB.size()) {
        const bool digits = foldedA[i].isDigit() && foldedB[j].isDigit();
        const QStringView runA = nextRun(foldedA, i);
        const QStringView runB = nextRun(foldedB, j);
        const int order = digits ? compareNumbers(runA, runB) : collator.compare(runA, runB);
        if (order != 0)
            return order;
    }
    // All shared runs were equal, so the name with something left comes later: "Mic" before
    // "Mic2".
    return i < foldedA.size() ? 1 : j < foldedB.size() ? -1 : 0;
}

} // namespace

namespace AudioInputDevices {

QString fallbackDeviceName()
{
    return QStringLiteral("Microphone MacBook Pro");
}

AudioInputDeviceDescriptor fallbackDevice()
{
    return { QStringLiteral("default"), 0, fallbackDeviceName() };
}

AudioInputDeviceDescriptor descriptor(quint32 audioDeviceID, const QString &name)
{
    return { QString::number(audioDeviceID), audioDeviceID, name };
}

QList<AudioInputDeviceDescriptor> ordered(
    QList<AudioInputDeviceDescriptor> devices, quint32 defaultDeviceID)
{
    if (devices.isEmpty())
        return { fallbackDevice() };
    const auto isNetwork = [](const AudioInputDeviceDescriptor &device) {
        return device.name.contains(QLatin1String("NDI"), Qt::CaseInsensitive);
    };
    // The default test comes before the network test, so a default NDI input still heads the list.
    // Inputs with equal names keep their listed order, thanks to the stable sort.
    std::stable_sort(devices.begin(), devices.end(),
        [&](const AudioInputDeviceDescriptor &a, const AudioInputDeviceDescriptor &b) {
            const bool aDefault = a.audioDeviceID == defaultDeviceID;
            const bool bDefault = b.audioDeviceID == defaultDeviceID;
            if (aDefault != bDefault)
                return aDefault;
            if (isNetwork(a) != isNetwork(b))
                return !isNetwork(a);
            return compareNames(a.name, b.name) < 0;
        });
    return devices;
}

std::optional<AudioInputDeviceDescriptor> matching(
    const QList<AudioInputDeviceDescriptor> &devices, const QString &key)
{
    // Two full passes, so that a name match anywhere wins over an id match earlier in the list:
    // key "2" prefers a device named "2" to the one numbered 2.
    for (const auto &device : devices) {
        if (device.name == key)
            return device;
    }
    for (const auto &device : devices) {
        if (device.id == key)
            return device;
    }
    return std::nullopt;
}

} // namespace AudioInputDevices
