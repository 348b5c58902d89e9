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

#include <cstdio>
#include <cstring>

namespace {
// Values that tend to sit on a boundary of a length, an offset or a count.
constexpr quint8 interestingBytes[] = { 0x00, 0x01, 0x0F, 0x10, 0x13, 0x7F, 0x80, 0xAF, 0xD0,
    0xDF, 0xFE, 0xFF };

QByteArray mutated(const QList<QByteArray> &seeds, QRandomGenerator &random)
{
    QByteArray bytes = seeds.at(random.bounded(seeds.size()));
    const int edits = 1 + random.bounded(8);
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
            bytes.insert(at, bytes.mid(random.bounded(bytes.size()), 1 + random.bounded(16)));
            break;
        case 4:
            bytes.truncate(at);
            break;
        default:
            // The trailer and offset table sit at the end: aim there often.
            bytes[bytes.size() - 1 - random.bounded(std::min<qsizetype>(bytes.size(), 64))]
                = char(random.bounded(256));
            break;
        }
    }
    return bytes;
}

void exercise(const QByteArray &bytes)
{
    const auto documents = { OSCulatorImporter::importOSC3(bytes, QStringLiteral("fuzz"), false),
        OSCulatorImporter::importOSC3(bytes, QStringLiteral("fuzz"), true),
        OSCulatorImporter::importMillumin(bytes, QStringLiteral("fuzz")) };
    for (const auto &document : documents) {
        if (!document)
            continue;
        for (auto format : { ConnectionExportFormat::txt, ConnectionExportFormat::csv,
                 ConnectionExportFormat::json })
            ConnectionDocumentFile::exportText(document.value(), std::nullopt, format);
    }
}
} // namespace

int main(int argc, char **argv)
{
    double seconds = 3;
    quint32 seed = QRandomGenerator::system()->generate();
    QList<QByteArray> seeds;
    for (int i = 1; i < argc; ++i) {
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
    std::printf("seed %u\n", seed);
    std::fflush(stdout);
    QRandomGenerator random(seed);
    QElapsedTimer timer;
    timer.start();
    long runs = 0;
    for (const QByteArray &original : seeds)
        exercise(original);
    while (timer.elapsed() < qint64(seconds * 1000)) {
        exercise(mutated(seeds, random));
        ++runs;
    }
    std::printf("%ld mutated inputs, no crash\n", runs);
    return 0;
}
