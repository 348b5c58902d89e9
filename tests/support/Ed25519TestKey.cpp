/*
 * Makes key pairs and signatures by running the openssl program, which reads the private key from
 * its file. Failures are not thrown: they show as an empty public key or an empty signature.
 */
#include "Ed25519TestKey.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryFile>

namespace {
constexpr qsizetype rawKeyBytes = 32;

// The tool's standard output, or nothing when it fails.
std::optional<QByteArray> openssl(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("openssl"), arguments);
    // Also false when openssl cannot be started, so a missing tool counts as a failure.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}
} // namespace

Ed25519TestKey::Ed25519TestKey(const QString &folder, const QString &name)
    : m_privateKeyPath(folder + QLatin1Char('/') + name + QStringLiteral(".pem"))
{
    if (!openssl({ "genpkey", "-algorithm", "ed25519", "-out", m_privateKeyPath }))
        return;
    // The DER form of the public key ends with the 32 raw bytes.
    const auto der = openssl({ "pkey", "-in", m_privateKeyPath, "-pubout", "-outform", "DER" });
    // For a DER form of 44 bytes, this drops the first 12 and keeps the key.
    if (der && der->size() > rawKeyBytes)
        m_publicKeyBase64 = QString::fromLatin1(der->right(rawKeyBytes).toBase64());
}

QString Ed25519TestKey::signFile(const QString &path) const
{
    const auto signature
        = openssl({ "pkeyutl", "-sign", "-rawin", "-inkey", m_privateKeyPath, "-in", path });
    return signature ? QString::fromLatin1(signature->toBase64()) : QString();
}

QString Ed25519TestKey::sign(const QByteArray &data) const
{
    QTemporaryFile file;
    // The flush matters because openssl, another process, reads the file by its name.
    if (!file.open() || file.write(data) != data.size() || !file.flush())
        return {};
    return signFile(file.fileName());
}

const Ed25519TestKeys &Ed25519TestKeys::shared()
{
    // Made at the first call and kept until the program ends, when the folder is removed with the
    // keys.
    static const Ed25519TestKeys keys;
    return keys;
}
