/*
 * Builds the updater's errors, each pairing a number with a French and an English text made at the
 * same moment, so the language can still change before the message is read. Fixed texts go through
 * the make helpers, which turn UTF-8 literals into strings and fill in one argument if there is
 * one. Network errors choose their sentence by Qt's error number, while platform and tool errors
 * carry outside text in both languages. The functions keep no state and can be called in any
 * order.
 */
#include "UpdaterError.h"

#include <QNetworkReply>

namespace {
// Codes of the updater's own failures; a failing tool reports its exit status instead.
enum Code {
    // A number alone does not identify a failure: 12, 15 and 17 each serve several messages, and
    // Qt's own numbers overlap these, as with ConnectionRefusedError, which is also 1. Comparing
    // whole errors takes in the text as well.
    invalidFeedCode = 1,
    noZipArchiveCode = 2,
    incompleteManifestCode = 3,
    checksumMismatchCode = 10,
    noInstallTreeCode = 11,
    signatureCode = 12,
    cannotUpdateItselfCode = 13,
    noKeysCode = 14,
    downloadCode = 15,
    refusedAddressCode = 16,
    unsafeArchiveCode = 17,
};

// Typed as qint64 so that it divides the 64-bit size limits without a conversion.
constexpr qint64 mebibyte = 1024 * 1024;

UpdaterError make(int code, const char *french, const char *english)
{
    return { code, { QString::fromUtf8(french), QString::fromUtf8(english) } };
}

// Both texts need a %1 place, since the same argument is put into each.
UpdaterError make(int code, const char *french, const char *english, const QString &argument)
{
    return { code,
        { QString::fromUtf8(french).arg(argument), QString::fromUtf8(english).arg(argument) } };
}

// A name from an archive, shown without the control characters it may hold.
QString printable(QString name)
{
    // Works on the function's own copy and swaps one character for one, so the length stays: a
    // name with a line break between a and b shows as a?b, on one line.
    for (QChar &character : name) {
        if (character.category() == QChar::Other_Control)
            character = QLatin1Char('?');
    }
    return name;
}
} // namespace

// The description arrives in one language only, so it fills both places.
UpdaterError UpdaterError::platform(int code, const QString &description)
{
    return { code, { description, description } };
}

UpdaterError UpdaterError::network(int code, const QUrl &url)
{
    // An address without a host is shown whole, so the message still names something;
    // toDisplayString leaves out a password.
    const QString server = url.host().isEmpty() ? url.toDisplayString() : url.host();
    // The server always, the error number where the text has a place for it.
    const auto fill = [code, &server](const char *text) {
        const QString filled = QString::fromUtf8(text);
        // Both arguments go in with one call, so a %2 inside the server text is not taken for a
        // place to fill. The test keeps the number away from texts that have no place for it,
        // where Qt would print a warning.
        return filled.contains(QLatin1String("%2")) ? filled.arg(server, QString::number(code))
                                                    : filled.arg(server);
    };
    // Fills the French and the English text alike, which keeps server and number the same in both.
    const auto told = [code, &fill](const char *french, const char *english) {
        return UpdaterError { code, { fill(french), fill(english) } };
    };
    switch (code) {
    case QNetworkReply::HostNotFoundError:
        return told("Serveur de mises à jour introuvable (%1) : vérifiez la connexion réseau.",
            "Update server not found (%1): check the network connection.");
    case QNetworkReply::ConnectionRefusedError:
        return told("Le serveur de mises à jour (%1) a refusé la connexion.",
            "The update server (%1) refused the connection.");
    case QNetworkReply::SslHandshakeFailedError:
        return told("La connexion sécurisée au serveur de mises à jour (%1) a échoué.",
            "The secure connection to the update server (%1) failed.");
    default:
        break;
    }
    // Qt numbers its proxy errors in one run, so a range covers them without naming each.
    if (code >= QNetworkReply::ProxyConnectionRefusedError
        && code <= QNetworkReply::UnknownProxyError) {
        return told("Le proxy n'a pas permis de joindre le serveur de mises à jour (%1).",
            "The proxy did not let the update server (%1) be reached.");
    }
    // What is left gets the number as its only detail: code 4 ends the English text with "(network
    // error 4)".
    return told("Le serveur de mises à jour (%1) est injoignable (erreur réseau %2).",
        "The update server (%1) cannot be reached (network error %2).");
}

// For JSON that parses but is not an object at the top; parseRelease reports syntax errors through
// platform instead.
UpdaterError UpdaterError::invalidFeed()
{
    return make(
        invalidFeedCode, "Réponse JSON de mise à jour invalide.", "Invalid update JSON response.");
}

// Also the answer for a release object without a tag, or whose chosen archive has no acceptable
// address.
UpdaterError UpdaterError::noZipArchive()
{
    return make(noZipArchiveCode, "Aucune archive .zip de mise à jour trouvée.",
        "No update .zip archive found.");
}

// parseManifest returns this when the version is missing or the address is not acceptable.
UpdaterError UpdaterError::incompleteManifest()
{
    return make(incompleteManifestCode, "Manifeste de mise à jour incomplet.",
        "Incomplete update manifest.");
}

// Shares its number with the download failures, although checkForUpdates uses it for the feed.
UpdaterError UpdaterError::timedOut()
{
    return make(downloadCode, "La requête a expiré.", "The request timed out.");
}

UpdaterError UpdaterError::cannotUpdateItself()
{
    return make(cannotUpdateItselfCode,
        "Cette installation ne peut pas se mettre à jour elle-même (paquet de la distribution ou "
        "dossier de compilation) : installez la nouvelle version à la main.",
        "This installation cannot update itself (a distribution package or a build folder): "
        "install the new version by hand.");
}

UpdaterError UpdaterError::noKeysBuiltIn()
{
    return make(noKeysCode,
        "Cette version ne contient aucune clé de vérification : elle signale les mises à jour "
        "mais ne peut pas les installer.",
        "This build has no verification key: it reports updates but cannot install them.");
}

// Serves a redirect refused during a check as well as a release whose own download address is
// refused.
UpdaterError UpdaterError::refusedAddress(const QUrl &url)
{
    return make(refusedAddressCode, "Adresse de mise à jour refusée (https requis) : %1",
        "Update address refused (https required): %1", url.toDisplayString());
}

UpdaterError UpdaterError::downloadStatus(int status)
{
    return make(downloadCode, "Le téléchargement a échoué (statut HTTP %1).",
        "Download failed (HTTP status %1).", QString::number(status));
}

UpdaterError UpdaterError::archiveTooLarge(qint64 limitBytes)
{
    // Only an exact multiple is shown in mebibytes, so nothing is rounded: 524288000 gives 500
    // MiB, while 1500000 stays 1500000 bytes.
    const bool wholeMebibytes = limitBytes % mebibyte == 0;
    const QString amount = QString::number(wholeMebibytes ? limitBytes / mebibyte : limitBytes);
    return { downloadCode,
        { QString::fromUtf8("L'archive de mise à jour dépasse la taille maximale (%1 %2).")
                .arg(amount, wholeMebibytes ? u"Mio" : u"octets"),
            QStringLiteral("Update archive exceeds the size limit (%1 %2).")
                .arg(amount, wholeMebibytes ? u"MiB" : u"bytes") } };
}

UpdaterError UpdaterError::downloadStalled(int seconds)
{
    return make(downloadCode, "Téléchargement interrompu : aucune donnée reçue pendant %1 s.",
        "Download stalled: no data received for %1 s.", QString::number(seconds));
}

UpdaterError UpdaterError::checksumMismatch(const QString &expected, const QString &computed)
{
    // Ten characters are enough to tell two checksums apart by eye; a shorter text is kept whole.
    const QString expectedStart = expected.left(10);
    const QString computedStart = computed.left(10);
    // One call fills both places, so a percent sign in the expected text, which can come from a
    // feed, is not expanded.
    return { checksumMismatchCode,
        { QString::fromUtf8("Empreinte SHA-256 invalide (attendu %1…, reçu %2…).")
                .arg(expectedStart, computedStart),
            QString::fromUtf8("SHA-256 checksum mismatch (expected %1…, got %2…).")
                .arg(expectedStart, computedStart) } };
}

UpdaterError UpdaterError::missingSignature()
{
    return make(signatureCode, "La mise à jour n'est pas signée.", "The update is not signed.");
}

UpdaterError UpdaterError::badSignature()
{
    return make(signatureCode,
        "Signature de la mise à jour invalide : l'archive ne vient pas de l'éditeur.",
        "Invalid update signature: the archive does not come from the maker.");
}

// The name comes out of the archive, so it passes through printable before it reaches the
// operator.
UpdaterError UpdaterError::unsafeEntry(const QString &name)
{
    return make(unsafeArchiveCode, "L'archive contient un chemin dangereux : %1",
        "The archive holds an unsafe path: %1", printable(name));
}

UpdaterError UpdaterError::escapingLink(const QString &name)
{
    return make(unsafeArchiveCode, "L'archive contient un lien qui sort de son dossier : %1",
        "The archive holds a link that leads outside its folder: %1", printable(name));
}

UpdaterError UpdaterError::noInstallTree()
{
    return make(noInstallTreeCode,
        "Aucune arborescence d'installation (dossier avec wirloom-install.json) trouvée dans "
        "l'archive.",
        "No install tree (a folder holding wirloom-install.json) found in archive.");
}

UpdaterError UpdaterError::toolFailed(
    const QString &toolPath, int exitStatus, const QString &errorText)
{
    // What the tool wrote says more than its exit status, so it becomes the message in both
    // languages. Text of nothing but white space counts as none.
    const QString trimmed = errorText.trimmed();
    if (!trimmed.isEmpty())
        return { exitStatus, { trimmed, trimmed } };
    // Joined rather than filled in with arg, so a percent sign in the path stays as it is.
    return { exitStatus,
        { QString::fromUtf8("Échec de la commande ") + toolPath,
            QStringLiteral("Command ") + toolPath + QStringLiteral(" failed") } };
}
