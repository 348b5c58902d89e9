/*
 * Turns the build's version values into the texts and the number the application shows or
 * compares. The values travel as a dictionary: buildInfoDictionary supplies it, fromInfoDictionary
 * filters each entry through infoValue and fills in a missing date from the executable, and
 * current keeps the result for the life of the process. The text methods then work from those
 * fields alone, leaving out whatever is absent.
 */
#include "AppVersion.h"

#include "BuildInfo.h"

#include <QDateTime>
#include <QFileInfo>

namespace {
std::optional<QString> infoValue(const std::optional<QVariantMap> &info, const QString &key)
{
    if (!info || info->isEmpty())
        return std::nullopt;
    const QVariant value = info->value(key);
    // A missing key gives an invalid QVariant, which fails this test as well. A number is refused
    // rather than converted to text.
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString trimmed = value.toString().trimmed();
    // Trimming comes first, so blank text and a placeholder with leading spaces are both caught: "
    // @BUILD@" counts as absent.
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('@')))
        return std::nullopt;
    return trimmed;
}
} // namespace

AppVersion AppVersion::fromInfoDictionary(const std::optional<QVariantMap> &info)
{
    AppVersion result;
    // Without a usable value the version keeps the default set in the struct, whereas the build
    // stays empty.
    if (const auto version = infoValue(info, QStringLiteral("CFBundleShortVersionString")))
        result.version = *version;
    result.build = infoValue(info, QStringLiteral("CFBundleVersion"));
    result.buildDate = infoValue(info, QStringLiteral("CFBundleBuildDate"));
    if (!result.buildDate)
        result.buildDate = executableModificationDateString();
    return result;
}

QVariantMap AppVersion::buildInfoDictionary()
{
    // No build date here: the executable's own modification time is when it was built.
    return {
        { QStringLiteral("CFBundleShortVersionString"), QString::fromUtf8(BuildInfo::version) },
        { QStringLiteral("CFBundleVersion"), QString::fromUtf8(BuildInfo::buildNumber) },
    };
}

const AppVersion &AppVersion::current()
{
    // Initialised on the first call; the language guarantees this happens once even when several
    // threads arrive together.
    static const AppVersion value = fromInfoDictionary(buildInfoDictionary());
    return value;
}

std::optional<QString> AppVersion::executableModificationDateString()
{
    // Works before any Qt application object exists, which "--version" relies on.
    const QFileInfo executable(QStringLiteral("/proc/self/exe"));
    // The path is a symbolic link to the running executable, and QFileInfo follows it, so this is
    // the time of the file itself.
    const QDateTime modified = executable.lastModified();
    if (!modified.isValid())
        return std::nullopt;
    return modified.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

bool AppVersion::isRequested(const QStringList &arguments)
{
    return arguments.contains(QStringLiteral("--version"))
        || arguments.contains(QStringLiteral("-v"));
}

int AppVersion::buildNumber() const
{
    bool ok = false;
    // "42" gives 42. "1.2" is not an integer, so the conversion fails and the result is 1.
    const int number = build.value_or(QStringLiteral("1")).toInt(&ok, 10);
    return ok ? number : 1;
}

QString AppVersion::cliLine() const
{
    QString line = QStringLiteral("Wirloom ") + version;
    if (build)
        line += QStringLiteral(" (") + *build + QLatin1Char(')');
    if (buildDate)
        line += QStringLiteral(" — ") + *buildDate;
    return line;
}

QString AppVersion::buildDateLabel() const
{
    // The case with both parts has to be tested first, as the two tests below look at one part
    // each.
    if (build && buildDate)
        return QStringLiteral("Build ") + *build + QStringLiteral(" · ") + *buildDate;
    if (build)
        return QStringLiteral("Build ") + *build;
    if (buildDate)
        return QStringLiteral("Build · ") + *buildDate;
    return {};
}
