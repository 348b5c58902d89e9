#pragma once

#include <QString>
#include <QUrl>
#include <optional>

// One published release, as read from the update feed.
struct ReleaseInfo {
    // Without its leading "v".
    QString version;
    std::optional<int> build;
    // The update archive (a ".zip").
    QUrl downloadURL;
    // Expected SHA-256 of the archive in hexadecimal, as the feed wrote it.
    std::optional<QString> sha256;
    std::optional<QString> notesFR;
    std::optional<QString> notesEN;
    std::optional<QUrl> htmlURL;
    // The archive's Ed25519 signature in base64, given in the feed itself...
    std::optional<QString> signature;
    // ...or published beside the archive.
    std::optional<QUrl> signatureURL;

    // The notes in the interface language, else in the other one, else a default text.
    QString localizedNotes() const;

    bool operator==(const ReleaseInfo &) const = default;
};
