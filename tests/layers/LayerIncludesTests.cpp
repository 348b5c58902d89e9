// The layers depend downwards only: the core on nothing of the application, the controller on the
// core, the shell's view model on the controller, the views on the view model, and the program's
// entry on all of them. The views' kit of controls stands on the core alone, so that any view can
// use it and it knows no controller or view model. A quoted include is resolved the way the
// compiler finds it (beside the including file, then from the roots of Wirloom/ and WirloomCore/),
// so that a relative path into another layer is caught as well as a rooted one.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {
enum class Layer { core, controller, shell, kit, views, app };

// Files outside the layers (the executable's main.cpp) include what they like.
std::optional<Layer> layerOf(const QString &relativePath)
{
    static const std::pair<const char *, Layer> roots[] = {
        { "WirloomCore/", Layer::core },
        { "Wirloom/controller/", Layer::controller },
        { "Wirloom/shell/", Layer::shell },
        { "Wirloom/views/kit/", Layer::kit },
        { "Wirloom/views/", Layer::views },
        { "Wirloom/app/", Layer::app },
    };
    for (const auto &[root, layer] : roots) {
        if (relativePath.startsWith(QLatin1String(root)))
            return layer;
    }
    return std::nullopt;
}

bool mayInclude(Layer layer, Layer target)
{
    using enum Layer;
    switch (layer) {
    case core:
        return target == core;
    case controller:
        return target == core || target == controller;
    case shell:
        return target == core || target == controller || target == shell;
    case kit:
        return target == core || target == kit;
    case views:
        return target != app;
    case app:
        return true;
    }
    return false;
}

// The file an include names, relative to `root`; none for generated headers and system ones.
std::optional<QString> resolve(const QDir &root, const QString &includer, const QString &included)
{
    const QStringList bases { QFileInfo(root.filePath(includer)).absolutePath(),
        root.filePath("Wirloom"), root.filePath("WirloomCore") };
    for (const QString &base : bases) {
        const QString path = QDir::cleanPath(base + '/' + included);
        if (QFileInfo::exists(path))
            return root.relativeFilePath(path);
    }
    return std::nullopt;
}

// One line per include that reaches a layer its file may not use: "file:line includes target".
QStringList forbiddenIncludes(const QString &rootPath)
{
    static const QRegularExpression include(R"(^\s*#\s*include\s*"([^"]+)\")");
    const QDir root(rootPath);
    QStringList found;
    for (const char *folder : { "Wirloom", "WirloomCore" }) {
        QDirIterator files(
            root.filePath(folder), { "*.h", "*.cpp" }, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = root.relativeFilePath(files.next());
            const std::optional<Layer> layer = layerOf(file);
            QFile source(root.filePath(file));
            if (!layer || !source.open(QIODevice::ReadOnly))
                continue;
            int lineNumber = 0;
            while (!source.atEnd()) {
                const QString line = QString::fromUtf8(source.readLine());
                ++lineNumber;
                const QRegularExpressionMatch match = include.match(line);
                if (!match.hasMatch())
                    continue;
                const std::optional<QString> target = resolve(root, file, match.captured(1));
                const std::optional<Layer> targetLayer = target ? layerOf(*target) : std::nullopt;
                if (targetLayer && !mayInclude(*layer, *targetLayer))
                    found.append(
                        QStringLiteral("%1:%2 includes %3").arg(file).arg(lineNumber).arg(*target));
            }
        }
    }
    found.sort();
    return found;
}

void writeFile(const QDir &root, const QString &path, const QByteArray &contents)
{
    ASSERT_TRUE(root.mkpath(QFileInfo(path).path()));
    QFile file(root.filePath(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
}
} // namespace

TEST(LayerIncludes, ForbiddenIncludesAreFoundRootedOrRelative)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QDir root(folder.path());
    for (const char *header : { "WirloomCore/model/Route.h", "Wirloom/controller/Controller.h",
             "Wirloom/shell/AppModel.h", "Wirloom/shell/chrome/Texts.h",
             "Wirloom/views/kit/Meter.h", "Wirloom/app/WindowRun.h" })
        writeFile(root, header, "#pragma once\n");

    struct Case {
        const char *file;
        const char *include;
        bool forbidden;
    };
    const Case cases[] = {
        { "Wirloom/shell/A.cpp", "views/kit/Meter.h", true },
        { "Wirloom/shell/chrome/B.cpp", "../../views/kit/Meter.h", true },
        { "Wirloom/shell/C.cpp", "app/WindowRun.h", true },
        { "Wirloom/views/kit/D.cpp", "app/WindowRun.h", true },
        { "WirloomCore/model/E.cpp", "controller/Controller.h", true },
        { "WirloomCore/model/F.cpp", "shell/AppModel.h", true },
        { "Wirloom/controller/G.cpp", "shell/AppModel.h", true },
        { "Wirloom/controller/G2.cpp", "views/kit/Meter.h", true },
        { "Wirloom/views/kit/G3.cpp", "controller/Controller.h", true },
        { "Wirloom/views/kit/G4.cpp", "../../shell/AppModel.h", true },
        { "Wirloom/shell/chrome/H.cpp", "Texts.h", false },
        { "Wirloom/shell/I.cpp", "chrome/Texts.h", false },
        { "Wirloom/shell/J.cpp", "controller/Controller.h", false },
        { "Wirloom/views/routes/K.cpp", "shell/AppModel.h", false },
        { "Wirloom/app/L.cpp", "views/kit/Meter.h", false },
        { "Wirloom/views/routes/L2.cpp", "../kit/Meter.h", false },
        { "Wirloom/views/kit/L3.cpp", "Meter.h", false },
        { "Wirloom/views/kit/L4.cpp", "model/Route.h", false },
        { "Wirloom/controller/M.cpp", "model/Route.h", false },
        { "Wirloom/shell/N.cpp", "BuildInfo.h", false },
        { "Wirloom/main.cpp", "app/WindowRun.h", false },
    };
    for (const Case &row : cases) {
        writeFile(root, row.file,
            "// a comment line\n#include <QString>\n#include \"" + QByteArray(row.include)
                + "\"\n");
    }

    const QStringList found = forbiddenIncludes(root.path());
    for (const Case &row : cases) {
        const QString prefix = QStringLiteral("%1:3 includes ").arg(row.file);
        const bool reported = !found.filter(prefix).isEmpty();
        EXPECT_EQ(reported, row.forbidden) << row.file << " including " << row.include;
    }
    EXPECT_TRUE(found.contains("Wirloom/shell/chrome/B.cpp:3 includes Wirloom/views/kit/Meter.h"))
        << found.join('\n').toStdString();
}

TEST(LayerIncludes, NoFileIncludesALayerItMayNotUse)
{
    const QString root = QStringLiteral(WIRLOOM_SOURCE_DIR);
    ASSERT_TRUE(QFileInfo::exists(root + "/Wirloom/shell/AppModel.h")) << root.toStdString();
    const QStringList found = forbiddenIncludes(root);
    EXPECT_TRUE(found.isEmpty()) << found.join('\n').toStdString();
}
