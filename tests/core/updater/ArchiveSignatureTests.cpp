/*
 * Checks ArchiveSignature against signatures made with two Ed25519 test keys, one for the maker
 * whose public key is accepted and one for a stranger. One test runs a table over bytes in memory,
 * the other signs and verifies a file on disk. In both, nullopt means the signature was accepted.
 */
#include "Ed25519TestKey.h"
#include "UpdaterPrinters.h"
#include "updater/ArchiveSignature.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
class ArchiveSignatureTest : public testing::Test {
protected:
    // A skip here also keeps the test body from running, so the bodies may sign without checking
    // the keys again.
    void SetUp() override
    {
        if (!keys.isValid())
            GTEST_SKIP() << "the openssl tool cannot make Ed25519 keys here";
    }

    const Ed25519TestKeys &keys = Ed25519TestKeys::shared();
    const Ed25519TestKey *maker = &keys.maker;
    const Ed25519TestKey *stranger = &keys.stranger;
    QTemporaryDir folder;
};

TEST_F(ArchiveSignatureTest, AcceptsOnlyTheMakersSignatureOfTheSameBytes)
{
    const QByteArray archive = QByteArray("PK\x03\x04 archive bytes ") + QByteArray(5000, 'x');
    QByteArray flipped = archive;
    // Changes a single bit and keeps the length, so only the content can make the signature fail.
    flipped[2000] = char(flipped[2000] ^ 0x01);
    const QString signature = maker->sign(archive);
    const QStringList keys { maker->publicKeyBase64() };
    const UpdaterError bad = UpdaterError::badSignature();
    const UpdaterError missing = UpdaterError::missingSignature();

    struct Case {
        const char *name;
        // A view that owns nothing: archive and flipped must outlive the table.
        QByteArrayView data;
        QString signature;
        QStringList keys;
        std::optional<UpdaterError> expected;
    };
    // 40 base64 characters hold 30 bytes, short of the 64 of an Ed25519 signature. A list with
    // only malformed keys gives the same error as an empty one, not a bad signature.
    const Case cases[] = {
        { "good", archive, signature, keys, std::nullopt },
        { "second key of two", archive, signature, { stranger->publicKeyBase64(), keys.first() },
            std::nullopt },
        { "one flipped byte", flipped, signature, keys, bad },
        { "signed by another key", archive, stranger->sign(archive), keys, bad },
        { "signature cut short", archive, signature.left(40), keys, bad },
        { "signature not base64", archive, QStringLiteral("%%%"), keys, bad },
        { "missing", archive, QString(), keys, missing },
        { "no keys built in", archive, signature, {}, UpdaterError::noKeysBuiltIn() },
        { "only malformed keys", archive, signature, { QStringLiteral("c2hvcnQ=") },
            UpdaterError::noKeysBuiltIn() },
    };
    for (const Case &entry : cases) {
        EXPECT_EQ(ArchiveSignature::verify(entry.data, entry.signature, entry.keys), entry.expected)
            << entry.name;
    }
}

TEST_F(ArchiveSignatureTest, VerifiesAFileThroughItsMapping)
{
    const QString path = folder.filePath(QStringLiteral("archive.zip"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(3 * 1024 * 1024, 'z'));
    // Closing writes out what is still buffered; signing or verifying earlier could read a shorter
    // file.
    file.close();
    const QStringList keys { maker->publicKeyBase64() };
    EXPECT_EQ(ArchiveSignature::verifyFile(path, maker->signFile(path), keys), std::nullopt);
    EXPECT_EQ(ArchiveSignature::verifyFile(path, stranger->signFile(path), keys),
        UpdaterError::badSignature());
}
} // namespace
