// Reading the update feed and comparing versions: pure functions of their arguments.
#include "UpdateAddressPolicy.h"
#include "Updater.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSysInfo>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace {
// Takes off one letter at most: v1.2 becomes 1.2, and 1.2 stays.
QString withoutLeadingV(const QString &text)
{
    if (text.startsWith(QLatin1Char('v')) || text.startsWith(QLatin1Char('V')))
        return text.mid(1);
    return text;
}

// An optional sign followed by decimal digits only, within the type's range.
std::optional<qint64> decimalInteger(QStringView text)
{
    const QStringView digits = text.startsWith(u'+') || text.startsWith(u'-') ? text.mid(1) : text;
    // toLongLong alone would let surrounding spaces through, and isDigit alone the digits of other
    // scripts, hence both tests. A sign by itself leaves no digits and is refused.
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) {
            return c.isDigit() && c.unicode() < 128;
        }))
        return std::nullopt;
    // Digits can still be too many for 64 bits; ok is then false and the result is empty, not a
    // clipped number.
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? std::optional(value) : std::nullopt;
}

// A missing member and one of another type both give nothing, so callers need a single test.
std::optional<QString> stringMember(const QJsonObject &object, const char *name)
{
    const QJsonValue value = object.value(QLatin1String(name));
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

// Takes 42, 42.0 or the text "42"; 42.5, "42a", true or a missing member give no build. That is no
// failure: isNewer then goes by the version numbers alone.
std::optional<int> buildMember(const QJsonValue &value)
{
    std::optional<qint64> build;
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (number == std::floor(number))
            build = qint64(number);
    } else if (value.isString()) {
        build = decimalInteger(value.toString());
    }
    // The range is tested before narrowing: the text "3000000000" fits 64 bits but not int, and
    // would otherwise turn into a negative build.
    if (!build || *build < std::numeric_limits<int>::min()
        || *build > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*build);
}

std::optional<QString> trimmedNonEmpty(const std::optional<QString> &text)
{
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    return text->trimmed();
}

std::optional<QUrl> pageURL(const QJsonObject &object)
{
    const auto text = stringMember(object, "html_url");
    if (!text || text->isEmpty())
        return std::nullopt;
    // A scheme is required because a relative text such as "notes/12" is a valid QUrl but leads
    // nowhere by itself.
    const QUrl url(*text, QUrl::StrictMode);
    return url.isValid() && !url.scheme().isEmpty() ? std::optional(url) : std::nullopt;
}

// Version and an acceptable address are required; the rest is optional and stays empty when absent
// or of the wrong type.
Result<ReleaseInfo, UpdaterError> parseManifest(const QJsonObject &manifest)
{
    const auto version = stringMember(manifest, "version");
    auto urlText = stringMember(manifest, "url");
    // The second name is read only if url is not a string. A url that is present but refused does
    // not fall back to it.
    if (!urlText)
        urlText = stringMember(manifest, "download_url");
    const QUrl url = UpdateAddressPolicy::allowedFromText(urlText.value_or(QString()));
    if (!version || url.isEmpty())
        return UpdaterError::incompleteManifest();
    ReleaseInfo release;
    release.version = withoutLeadingV(*version);
    release.downloadURL = url;
    release.build = buildMember(manifest.value(QLatin1String("build")));
    release.sha256 = trimmedNonEmpty(stringMember(manifest, "sha256"));
    const auto notes = stringMember(manifest, "notes");
    release.notesFR = stringMember(manifest, "notes_fr");
    // The common notes fill in for a missing language only; an empty notes_fr is kept as given.
    if (!release.notesFR)
        release.notesFR = notes;
    release.notesEN = stringMember(manifest, "notes_en");
    if (!release.notesEN)
        release.notesEN = notes;
    release.htmlURL = pageURL(manifest);
    // A manifest carries the signature itself, whereas a release object leads to it through
    // signatureURL.
    release.signature = trimmedNonEmpty(stringMember(manifest, "ed25519"));
    return release;
}

struct Asset {
    QString name;
    QJsonObject object;
};

// One entry that is not an object empties the whole list, which parseReleaseObject then reports as
// no archive. An object without a name is merely left out.
QList<Asset> assetsOf(const QJsonObject &release)
{
    const QJsonValue value = release.value(QLatin1String("assets"));
    if (!value.isArray())
        return {};
    QList<Asset> assets;
    for (const QJsonValue &entry : value.toArray()) {
        if (!entry.isObject())
            return {};
        if (const auto name = stringMember(entry.toObject(), "name"))
            assets.append({ *name, entry.toObject() });
    }
    return assets;
}

// The names this machine's architecture goes by in archive names.
QStringList architectureNames(const QString &architecture)
{
    const QString lower = architecture.toLower();
    if (lower == u"x86_64" || lower == u"amd64")
        return { QStringLiteral("x86_64"), QStringLiteral("amd64") };
    if (lower == u"arm64" || lower == u"aarch64")
        return { QStringLiteral("arm64"), QStringLiteral("aarch64") };
    // Another architecture goes by its own name, in lower case because archive names are compared
    // that way.
    return { lower };
}

// A Linux archive for this machine first, then one naming the application, then any archive.
const Asset *chooseArchive(
    const QList<Asset> &assets, const QString &appName, const QString &architecture)
{
    const QStringList architectures = architectureNames(architecture);
    const std::function<bool(const QString &)> passes[] = {
        [&](const QString &name) {
            return name.contains(u"linux")
                && std::any_of(architectures.begin(), architectures.end(),
                    [&](const QString &arch) { return name.contains(arch); });
        },
        [&](const QString &name) { return name.contains(appName.toLower()); },
        [](const QString &) { return true; },
    };
    // The passes are the outer loop, so a better match late in the list beats a weaker one before
    // it. On x86_64, with tool-mac.zip ahead of tool-linux-amd64.zip, the first pass takes the
    // second. Within a pass the feed's order decides.
    for (const auto &pass : passes) {
        for (const Asset &asset : assets) {
            const QString name = asset.name.toLower();
            // The result points into the caller's list, which must outlive it; null means there is
            // no .zip at all.
            if (name.endsWith(u".zip") && pass(name))
                return &asset;
        }
    }
    return nullptr;
}

// Finds the first "sha256:" or "sha256=" followed by 64 hex digits, in either case, and returns it
// in lower case, the form sha256Hex produces.
std::optional<QString> checksumInBody(const QString &body)
{
    static const QRegularExpression pattern(QStringLiteral("sha256\\s*[:=]\\s*([0-9a-f]{64})"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(body);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toLower();
}

std::optional<QUrl> signatureURL(const QList<Asset> &assets, const QString &archiveName)
{
    for (const Asset &asset : assets) {
        // The name must match to the letter, case included: app.zip is signed by app.zip.sig. The
        // first such asset settles it, even if its address is refused.
        if (asset.name != archiveName + QStringLiteral(".sig"))
            continue;
        const QUrl url = UpdateAddressPolicy::allowedFromText(
            stringMember(asset.object, "browser_download_url").value_or(QString()));
        return url.isEmpty() ? std::nullopt : std::optional(url);
    }
    return std::nullopt;
}

Result<ReleaseInfo, UpdaterError> parseReleaseObject(
    const QJsonObject &object, const QString &appName, const QString &architecture)
{
    const auto tag = stringMember(object, "tag_name");
    // Without a tag there is no version to compare, so the release is of no use.
    if (!tag)
        return UpdaterError::noZipArchive();
    const QList<Asset> assets = assetsOf(object);
    const Asset *archive = chooseArchive(assets, appName, architecture);
    if (!archive)
        return UpdaterError::noZipArchive();
    const QUrl url = UpdateAddressPolicy::allowedFromText(
        stringMember(archive->object, "browser_download_url").value_or(QString()));
    if (url.isEmpty())
        return UpdaterError::noZipArchive();
    ReleaseInfo release;
    release.version = withoutLeadingV(*tag);
    release.downloadURL = url;
    const auto body = stringMember(object, "body");
    // A release has one text for its notes, so both languages show it.
    release.notesFR = body;
    release.notesEN = body;
    release.sha256 = body ? checksumInBody(*body) : std::nullopt;
    release.htmlURL = pageURL(object);
    release.signatureURL = signatureURL(assets, archive->name);
    return release;
}
} // namespace

// Accepts three shapes: a manifest nested under the bundle ID or application name, a bare
// manifest, or a release object with assets. The first that fits is final, so an incomplete nested
// manifest is an error even if the root could be read another way.
Result<ReleaseInfo, UpdaterError> Updater::parseRelease(const QByteArray &feed,
    const QString &bundleID, const QString &appName, const QString &architecture)
{
    QJsonParseError syntax;
    const QJsonDocument document = QJsonDocument::fromJson(feed, &syntax);
    if (syntax.error != QJsonParseError::NoError)
        return UpdaterError::platform(syntax.error, syntax.errorString());
    if (!document.isObject())
        return UpdaterError::invalidFeed();
    const QJsonObject root = document.object();
    for (const QString &key : { bundleID, appName }) {
        const QJsonValue nested = root.value(key);
        if (nested.isObject())
            return parseManifest(nested.toObject());
    }
    // Both members are needed to tell a manifest from a GitHub release, which has a url of its own
    // but names its version tag_name.
    const bool bareManifest = root.contains(QLatin1String("version"))
        && (root.contains(QLatin1String("url")) || root.contains(QLatin1String("download_url")));
    if (bareManifest)
        return parseManifest(root);
    return parseReleaseObject(
        root, appName, architecture.isEmpty() ? QSysInfo::currentCpuArchitecture() : architecture);
}

// Keeps what stands before the first dash and reads it as numbers: "v1.4.2-beta" gives 1, 4, 2. A
// piece that is not a number counts as 0, so "1.x.3" gives 1, 0, 3, and empty pieces are dropped.
QList<qint64> Updater::normalizeVersion(const QString &version)
{
    QString text = withoutLeadingV(version.trimmed());
    const QStringList dashPieces = text.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (!dashPieces.isEmpty())
        text = dashPieces.first();
    QList<qint64> components;
    for (const QString &piece : text.split(QLatin1Char('.'), Qt::SkipEmptyParts))
        components.append(decimalInteger(piece).value_or(0));
    return components;
}

// The first differing number decides, compared as a number: 1.10 is newer than 1.9. With equal
// versions the builds decide, and if either is missing the answer is no.
bool Updater::isNewer(const QString &candidateVersion, std::optional<int> candidateBuild,
    const QString &thanVersion, std::optional<int> currentBuild)
{
    const QList<qint64> candidate = normalizeVersion(candidateVersion);
    const QList<qint64> current = normalizeVersion(thanVersion);
    for (qsizetype index = 0; index < std::max(candidate.size(), current.size()); ++index) {
        // The shorter version is filled up with zeros, which makes 2 and 2.0 equal; build 7 is
        // then newer than build 5.
        const qint64 mine = candidate.value(index, 0);
        const qint64 theirs = current.value(index, 0);
        if (mine != theirs)
            return mine > theirs;
    }
    return candidateBuild && currentBuild && *candidateBuild > *currentBuild;
}

QString Updater::sha256Hex(QByteArrayView bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}
