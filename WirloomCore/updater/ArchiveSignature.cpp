/*
 * Decides whether an archive's bytes carry a valid signature by at least one accepted key. Keys
 * and signature arrive as base64 and are decoded to exact sizes, then each key is tried in turn
 * through OpenSSL. A file is mapped into memory and takes the same route as bytes already there.
 */
#include "ArchiveSignature.h"

#include <QFile>
#include <memory>
#include <openssl/evp.h>

namespace {
constexpr qsizetype keyBytes = 32;
constexpr qsizetype signatureBytes = 64;

struct KeyDeleter {
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
struct ContextDeleter {
    void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
};

// Blanks around the text are dropped, but a stray character inside it or a wrong length gives
// nothing, so a key of 31 bytes never reaches OpenSSL.
std::optional<QByteArray> decodeBase64(const QString &text, qsizetype expectedSize)
{
    const auto decoded = QByteArray::fromBase64Encoding(
        text.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != expectedSize)
        return std::nullopt;
    return decoded.decoded;
}

bool isSignedBy(const QByteArray &key, QByteArrayView data, const QByteArray &signature)
{
    const std::unique_ptr<EVP_PKEY, KeyDeleter> publicKey(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
            reinterpret_cast<const unsigned char *>(key.constData()), size_t(key.size())));
    const std::unique_ptr<EVP_MD_CTX, ContextDeleter> context(EVP_MD_CTX_new());
    // Either is null when OpenSSL cannot create it; such a failure counts as not signed.
    if (!publicKey || !context)
        return false;
    // Ed25519 hashes the whole message itself: no digest is named and the check is one call.
    if (EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, publicKey.get()) != 1)
        return false;
    // An empty view may hold a null pointer; "" gives a valid address to go with length 0.
    const char *bytes = data.isEmpty() ? "" : data.data();
    return EVP_DigestVerify(context.get(),
               reinterpret_cast<const unsigned char *>(signature.constData()),
               size_t(signature.size()), reinterpret_cast<const unsigned char *>(bytes),
               size_t(data.size()))
        == 1;
}
} // namespace

namespace ArchiveSignature {
QList<QByteArray> usableKeys(const QStringList &publicKeysBase64)
{
    QList<QByteArray> keys;
    for (const QString &text : publicKeysBase64) {
        if (const auto key = decodeBase64(text, keyBytes))
            keys.append(*key);
    }
    return keys;
}

std::optional<UpdaterError> verify(
    QByteArrayView data, const QString &signatureBase64, const QStringList &publicKeysBase64)
{
    const QList<QByteArray> keys = usableKeys(publicKeysBase64);
    // Malformed keys are already gone, so a list of only bad ones counts as no keys.
    if (keys.isEmpty())
        return UpdaterError::noKeysBuiltIn();
    if (signatureBase64.trimmed().isEmpty())
        return UpdaterError::missingSignature();
    const auto signature = decodeBase64(signatureBase64, signatureBytes);
    if (!signature)
        return UpdaterError::badSignature();
    // One match is enough, so archives signed with either of two listed keys pass.
    for (const QByteArray &key : keys) {
        if (isSignedBy(key, data, *signature))
            return std::nullopt;
    }
    return UpdaterError::badSignature();
}

std::optional<UpdaterError> verifyFile(
    const QString &path, const QString &signatureBase64, const QStringList &publicKeysBase64)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return UpdaterError::platform(file.error(), file.errorString());
    // An empty file cannot be mapped, so it is checked as empty data.
    if (file.size() == 0)
        return verify({}, signatureBase64, publicKeysBase64);
    const uchar *mapped = file.map(0, file.size());
    if (!mapped)
        return UpdaterError::platform(file.error(), file.errorString());
    // The view points into the mapping, which ends when `file` is destroyed; the check is finished
    // by then.
    return verify(QByteArrayView(mapped, file.size()), signatureBase64, publicKeysBase64);
}
} // namespace ArchiveSignature
