#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// An Ed25519 key pair of the test's own, made and used with the openssl tool the way a release
// is signed (`openssl pkeyutl -sign -rawin`). Without the tool the key is not valid.
class Ed25519TestKey {
public:
    // Keeps the private key in `folder`, under `name`.
    Ed25519TestKey(const QString &folder, const QString &name);

    bool isValid() const { return !m_publicKeyBase64.isEmpty(); }
    // The raw 32-byte public key in base64, as a build carries it.
    const QString &publicKeyBase64() const { return m_publicKeyBase64; }
    // The base64 of the 64-byte signature of the file's bytes; empty on failure.
    QString signFile(const QString &path) const;
    QString sign(const QByteArray &data) const;

private:
    QString m_privateKeyPath;
    QString m_publicKeyBase64;
};

// The two key pairs the updater's tests sign with: the maker's, built into the updater under test,
// and a stranger's. Made once per test program.
struct Ed25519TestKeys {
    QTemporaryDir folder;
    Ed25519TestKey maker { folder.path(), QStringLiteral("maker") };
    Ed25519TestKey stranger { folder.path(), QStringLiteral("stranger") };

    bool isValid() const { return maker.isValid() && stranger.isValid(); }
    static const Ed25519TestKeys &shared();
};
