// Feeds randomly mutated copies of the import fixtures to both importers and to the exports of
// what they produce, for a few seconds. A crash, a sanitizer report or a hang fails the run.
//
//   wirloom_import_fuzz [--seconds N] [--seed S] FILE...

#include "files/ConnectionDocumentFile.h"
#include "files/OSCulatorImporter.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QRandomGenerator>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <plist/plist.h>

namespace {
// Values that tend to sit on a boundary of a length, an offset or a count.
constexpr quint8 interestingBytes[]
    = { 0x00, 0x01, 0x0F, 0x10, 0x13, 0x7F, 0x80, 0xAF, 0xD0, 0xDF, 0xFE, 0xFF };

// Texts that steer the importers: class names, markers, addresses.
const char *const interestingTexts[]
    = { "$null", "FCProject", "OSCRouteEventSource", "OSCSnapshotRecallEventSource",
          "FCSetPropertyOutput", "FCInteractionMIDIInput", "FCStageLight", "FCOSCDevice",
          "FCAPIManager", "Recall ", "/midi/cc7", "/test", "", "\xF0\x9F\x8E\x9B", "reglageLum" };

// Returns a new node that the caller owns until it is put into a tree, which then frees it. The
// object count bounds the references, so that most of them point at real entries.
plist_t randomValue(QRandomGenerator &random, quint32 objectCount)
{
    switch (random.bounded(8)) {
    case 0:
        // With 10 objects this gives references 0 to 12, the last three of which point past the
        // end of the table.
        return plist_new_uid(random.bounded(objectCount + 3));
    case 1:
        // The random shift spreads the values over all magnitudes; unshifted, nearly all of them
        // would be huge.
        return plist_new_uint(random.generate64() >> random.bounded(64));
    case 2: {
        const double reals[] = { std::nan(""), 1e308, -1e308, 0.5, -0.0, 127, 1e-320 };
        return plist_new_real(reals[random.bounded(int(std::size(reals)))]);
    }
    case 3:
        return plist_new_string(interestingTexts[random.bounded(int(std::size(interestingTexts)))]);
    case 4:
        return plist_new_bool(random.bounded(2));
    case 5: {
        char bytes[8];
        for (char &b : bytes)
            b = char(random.bounded(256));
        // The length is 0 to 8, so empty and odd-sized data occur as well.
        return plist_new_data(bytes, random.bounded(9));
    }
    case 6: {
        // Either a dictionary with a single reference under "$0", or one shaped like an archived
        // collection, with 0 to 3 references of which some may point just past the table.
        plist_t wrapper = plist_new_dict();
        if (random.bounded(2)) {
            plist_dict_set_item(wrapper, "$0", plist_new_uid(random.bounded(objectCount)));
            return wrapper;
        }
        plist_t list = plist_new_array();
        for (int i = random.bounded(4); i > 0; --i)
            plist_array_append_item(list, plist_new_uid(random.bounded(objectCount + 1)));
        plist_dict_set_item(wrapper, "NS.objects", list);
        return wrapper;
    }
    default:
        return plist_new_dict();
    }
}

// Collects copies of the keys first, so that the dictionary can be edited afterwards with no
// iterator open on it.
QList<QByteArray> keysOf(plist_t dict)
{
    QList<QByteArray> keys;
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(dict, &iterator);
    for (;;) {
        char *key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(dict, iterator, &key, &value);
        if (!key)
            break;
        // The list takes its own copy, so the library's string can be freed at once.
        keys.append(key);
        std::free(key);
    }
    std::free(iterator);
    return keys;
}

// Edits the archive's object graph and writes it back, so that the file stays a well-formed
// plist and the importers walk the damage instead of stopping at the parser.
QByteArray treeMutated(const QByteArray &seed, QRandomGenerator &random)
{
    plist_t top = nullptr;
    plist_from_bin(seed.constData(), uint32_t(seed.size()), &top);
    plist_t objects = top ? plist_dict_get_item(top, "$objects") : nullptr;
    // Bytes that do not parse, or that hold no object array, are handed back unchanged.
    if (!objects || plist_get_node_type(objects) != PLIST_ARRAY) {
        plist_free(top);
        return seed;
    }
    const quint32 count = plist_array_get_size(objects);
    for (int edits = 1 + random.bounded(6); edits > 0; --edits) {
        const quint32 index = 1 + random.bounded(count - 1);
        plist_t object = plist_array_get_item(objects, index);
        // Anything but a dictionary is replaced whole, and so is about one dictionary in ten.
        // Replacing keeps the length of the array, so the count holds for the later edits.
        if (plist_get_node_type(object) != PLIST_DICT || random.bounded(10) == 0) {
            plist_array_set_item(objects, randomValue(random, count), index);
            continue;
        }
        const QList<QByteArray> keys = keysOf(object);
        // An earlier edit may have put an empty dictionary here, which has no key to pick.
        if (keys.isEmpty())
            continue;
        const QByteArray key = keys.at(random.bounded(keys.size()));
        // One time in five the key goes missing; otherwise it stays and its value may be of an
        // unexpected type.
        if (random.bounded(5) == 0)
            plist_dict_remove_item(object, key.constData());
        else
            plist_dict_set_item(object, key.constData(), randomValue(random, count));
    }
    char *bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(top, &bytes, &length);
    // Copies the bytes before the library's buffer is freed.
    const QByteArray result(bytes, qsizetype(length));
    plist_to_bin_free(bytes);
    plist_free(top);
    return result;
}

// Half of the inputs are damaged in the object graph and half in the raw bytes, which also reach
// the parser's own error paths. The seed list must not be empty; main checks that.
QByteArray mutated(const QList<QByteArray> &seeds, QRandomGenerator &random)
{
    if (random.bounded(2) == 0)
        return treeMutated(seeds.at(random.bounded(seeds.size())), random);
    QByteArray bytes = seeds.at(random.bounded(seeds.size()));
    const int edits = 1 + random.bounded(8);
    // Removing or truncating can leave no bytes, and each edit needs one to aim at, so the loop
    // stops there.
    for (int i = 0; i < edits && !bytes.isEmpty(); ++i) {
        const qsizetype at = random.bounded(bytes.size());
        switch (random.bounded(6)) {
        case 0:
            bytes[at] = char(bytes.at(at) ^ (1 << random.bounded(8)));
            break;
        case 1:
            bytes[at] = char(interestingBytes[random.bounded(int(sizeof interestingBytes))]);
            break;
        case 2:
            bytes.remove(at, 1 + random.bounded(16));
            break;
        case 3:
            // Repeats a slice of the data elsewhere, which shifts all that follows away from the
            // recorded offsets.
            bytes.insert(at, bytes.mid(random.bounded(bytes.size()), 1 + random.bounded(16)));
            break;
        case 4:
            bytes.truncate(at);
            break;
        // For 1000 bytes the index falls between 936 and 999; an array of 64 bytes or fewer can be
        // hit anywhere.
        default:
            // The trailer and offset table sit at the end: aim there often.
            bytes[bytes.size() - 1 - random.bounded(std::min<qsizetype>(bytes.size(), 64))]
                = char(random.bounded(256));
            break;
        }
    }
    return bytes;
}

// True when the bytes still opened as an archive, so that the importers walked them.
bool exercise(const QByteArray &bytes)
{
    const auto documents = { OSCulatorImporter::importOSC3(bytes, QStringLiteral("fuzz"), false),
        OSCulatorImporter::importOSC3(bytes, QStringLiteral("fuzz"), true),
        OSCulatorImporter::importMillumin(bytes, QStringLiteral("fuzz")) };
    bool opened = false;
    for (const auto &document : documents) {
        // A refused import is a normal outcome for damaged input, so it is passed over.
        if (!document)
            continue;
        opened = true;
        // The exported text is discarded: what counts is that the export gets through whatever the
        // importer let in.
        for (auto format : { ConnectionExportFormat::txt, ConnectionExportFormat::csv,
                 ConnectionExportFormat::json })
            ConnectionDocumentFile::exportText(document.value(), std::nullopt, format);
    }
    return opened;
}
} // namespace

int main(int argc, char **argv)
{
    double seconds = 3;
    quint32 seed = QRandomGenerator::system()->generate();
    QList<QByteArray> seeds;
    for (int i = 1; i < argc; ++i) {
        // An option given last, without its value, falls through to the last branch and is taken
        // for a file name.
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
            seed = quint32(std::strtoul(argv[++i], nullptr, 10));
        } else {
            QFile file(QString::fromLocal8Bit(argv[i]));
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", argv[i]);
                return 2;
            }
            seeds.append(file.readAll());
        }
    }
    if (seeds.isEmpty()) {
        std::fprintf(stderr, "usage: %s [--seconds N] [--seed S] FILE...\n", argv[0]);
        return 2;
    }
    // Printed and flushed before any input runs, so the seed is known even if the process dies.
    // The same seed with the same files in the same order repeats the sequence of inputs.
    std::printf("seed %u\n", seed);
    std::fflush(stdout);
    QRandomGenerator random(seed);
    QElapsedTimer timer;
    timer.start();
    long runs = 0;
    long opened = 0;
    // The unmodified files go first and are not counted, so a crash here does not come from a
    // mutation.
    for (const QByteArray &original : seeds)
        exercise(original);
    // The time is checked only between inputs, so one that hangs is not cut short here; 0.5
    // seconds becomes a limit of 500 milliseconds.
    while (timer.elapsed() < qint64(seconds * 1000)) {
        opened += exercise(mutated(seeds, random)) ? 1 : 0;
        ++runs;
    }
    std::printf("%ld mutated inputs (%ld still opened), no crash\n", runs, opened);
    return 0;
}
