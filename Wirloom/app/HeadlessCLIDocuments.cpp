/*
 * Runs the import and merge modes: resolve the paths, load or merge into a ConnectionDocument,
 * then print or save it. Each step that can fail returns a Result or an optional error, and the
 * first failure ends the mode with a line from commandLineFailure. The helpers above the two modes
 * read options and word the success and failure lines.
 */
#include "HeadlessCLI.h"
#include "LaunchRequest.h"
#include "files/ConnectionDocumentFile.h"
#include "files/OSCulatorImporter.h"

#include <QFileInfo>

namespace {
// The word after the option, or nothing when the option is absent or is the last word.
std::optional<QString> optionValue(const QStringList &arguments, const QString &option)
{
    const qsizetype index = arguments.indexOf(option);
    if (index < 0 || index + 1 >= arguments.size())
        return std::nullopt;
    return arguments.at(index + 1);
}

ConnectionExportFormat exportFormat(const QStringList &arguments)
{
    const QString name = optionValue(arguments, QStringLiteral("--format"))
                             .value_or(QStringLiteral("txt"))
                             .toLower();
    if (name == QLatin1String("csv"))
        return ConnectionExportFormat::csv;
    if (name == QLatin1String("json"))
        return ConnectionExportFormat::json;
    // A missing or unknown format name ends up here too, so a misspelt one gives text rather than
    // an error.
    return ConnectionExportFormat::txt;
}

// Begins with a blank because it is appended straight to a path: 77 routes, 9 targets and 3
// presets give " (77 routes, 9 targets, 3 presets)".
QString counts(const ConnectionDocument &document)
{
    return QStringLiteral(" (%1 routes, %2 targets, %3 presets)")
        .arg(document.routes.size())
        .arg(document.targets.size())
        .arg(document.snapshots.size());
}

CommandLineOutput success(const QString &line)
{
    CommandLineOutput output;
    output.standardOutput = (line + QLatin1Char('\n')).toUtf8();
    return output;
}

CommandLineOutput importFailure(const QString &inputPath, const LocalizedError &error)
{
    return commandLineFailure(
        QStringLiteral("error importing ") + inputPath + QStringLiteral(": ") + error.message());
}
} // namespace

namespace HeadlessCLI {
CommandLineOutput runImportOSC3(const QStringList &arguments)
{
    // The file has to be the first word after the flag; options may only follow it.
    if (arguments.isEmpty() || arguments.first().startsWith(QLatin1Char('-')))
        return commandLineFailure(
            QStringLiteral("error: --import-osc3 requires a path to an .osc3 or .millumin file"));
    const QString inputPath = resolveCommandLinePath(arguments.first());
    const Result<ConnectionDocument> document = ConnectionDocumentFile::load(inputPath);
    if (!document)
        return importFailure(inputPath, document.error());

    const std::optional<QString> out = optionValue(arguments, QStringLiteral("--out"));
    // Without --out nothing is written to disk, and this is the only branch that looks at
    // --format. The export goes out as it is, with no line break added.
    if (!out) {
        CommandLineOutput output;
        output.standardOutput = ConnectionDocumentFile::exportText(
            document.value(), std::nullopt, exportFormat(arguments))
                                    .toUtf8();
        return output;
    }
    const QString outputPath = resolveCommandLinePath(*out);
    // save returns an error or nothing, so a value here means failure.
    if (const auto error = ConnectionDocumentFile::save(document.value(), outputPath))
        return importFailure(inputPath, *error);
    return success(QStringLiteral("Saved ") + outputPath + counts(document.value()));
}

CommandLineOutput runMerge(const QStringList &arguments)
{
    QStringList paths;
    // Takes every word without a leading dash, but only the first three are used. A title given
    // with --name after them, as the usage line shows, becomes a fourth entry and is ignored here.
    for (const QString &argument : arguments) {
        if (!argument.startsWith(QLatin1Char('-')))
            paths.append(argument);
    }
    if (paths.size() < 3)
        return commandLineFailure(
            QStringLiteral("usage: Wirloom --merge <file.osc3> <file.millumin> <output.wirloom> "
                           "[--name <title>]"));
    const QString osc3Path = resolveCommandLinePath(paths.at(0));
    const QString milluminPath = resolveCommandLinePath(paths.at(1));
    const QString outputPath = resolveCommandLinePath(paths.at(2));
    const QString name
        = optionValue(arguments, QStringLiteral("--name")).value_or(QStringLiteral("Dovetone"));

    const Result<ConnectionDocument> merged
        = OSCulatorImporter::importMerged(osc3Path, milluminPath, name);
    // One variable carries the failure of either step. Saving is tried only after a successful
    // merge, so a failed merge leaves the output path untouched, and past the test below merged is
    // known to hold a value.
    std::optional<LocalizedError> error
        = merged ? ConnectionDocumentFile::save(merged.value(), outputPath) : merged.error();
    if (error)
        return commandLineFailure(QStringLiteral("error merging ") + QFileInfo(osc3Path).fileName()
            + QStringLiteral(" + ") + QFileInfo(milluminPath).fileName() + QStringLiteral(": ")
            + error->message());
    return success(QStringLiteral("Merged '") + merged.value().name + QStringLiteral("' -> ")
        + outputPath + counts(merged.value()));
}
} // namespace HeadlessCLI
