#pragma once

#include "UpdaterError.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <optional>

// Proof that an update archive comes from the maker: an Ed25519 signature of the archive's bytes
// made with the maker's private key, checked against the public keys built into the application.
namespace ArchiveSignature {
// The keys (base64 of 32 bytes) that can be used; malformed ones are left out.
QList<QByteArray> usableKeys(const QStringList &publicKeysBase64);
// Nothing when `signatureBase64` is a valid signature of `data` by one of the keys.
std::optional<UpdaterError> verify(
    QByteArrayView data, const QString &signatureBase64, const QStringList &publicKeysBase64);
// The same for a file's whole content, read through a memory mapping.
std::optional<UpdaterError> verifyFile(
    const QString &path, const QString &signatureBase64, const QStringList &publicKeysBase64);
} // namespace ArchiveSignature
