#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

// The document has one way in: the view model's operations, which go through the controller's
// edit entry. A view that wrote the document itself, or drove an engine, would skip the undo
// history and the modified mark, or leave the engine out of step with the document. These tests
// read the sources, so that such a shortcut fails the build's tests the day it is written.

namespace {
// A call that writes the active document or the setlist, or reaches an input engine.
const QRegularExpression &writerCall()
{
    static const QRegularExpression call(QStringLiteral(
        R"(\b(setDocument|applySystemUpdate|setSetlist|audioInputEngine|gameControllerEngine)"
        R"(|leapMotionEngine)\s*\(|\b(controller\w*\s*\(\s*\)|m_controller|controller\w*))"
        R"(\s*(\.|->)\s*edit\s*\()"));
    return call;
}

QString withoutComments(const QString &source)
{
    static const QRegularExpression block(
        QStringLiteral(R"(/\*.*?\*/)"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression line(QStringLiteral(R"(//[^\n]*)"));
    QString code = source;
    code.replace(block, QString());
    code.replace(line, QString());
    return code;
}

// "file:line: text" for every writer call in the text.
QStringList writerCalls(const QString &name, const QString &source)
{
    QStringList found;
    const QStringList lines = source.split(u'\n');
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QString code = withoutComments(lines.at(index));
        if (writerCall().match(code).hasMatch())
            found.append(name + u':' + QString::number(index + 1) + u':' + code.trimmed());
    }
    return found;
}

// The writer calls of every source under the folder, but for the files named.
QStringList writerCallsUnder(const QString &folder, const QStringList &allowed = {})
{
    const QString root = QStringLiteral(WIRLOOM_SOURCE_DIR "/Wirloom/") + folder;
    QStringList found;
    QDirIterator files(root, { QStringLiteral("*.cpp"), QStringLiteral("*.h") }, QDir::Files,
        QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString relative = QDir(root).relativeFilePath(path);
        if (allowed.contains(relative)
            || (allowed.contains(QStringLiteral("AppModel*"))
                && QFileInfo(path).fileName().startsWith(QStringLiteral("AppModel"))
                && !relative.contains(u'/')))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            ADD_FAILURE() << "cannot read " << path.toStdString();
        found << writerCalls(folder + u'/' + relative, QString::fromUtf8(file.readAll()));
    }
    return found;
}
} // namespace

TEST(DocumentWriters, TheScanFindsEveryWayInAndSkipsComments)
{
    const struct {
        const char *code;
        bool writes;
    } cases[] = {
        { "controller.setDocument(document);", true },
        { "m_model.controller().setDocument(document);", true },
        { "m_controller->applySystemUpdate(update);", true },
        { "controller().edit([](ConnectionDocument &d) {});", true },
        { "m_controller->edit(mutation);", true },
        { "controller.setSetlist(setlist);", true },
        { "controller().audioInputEngine().selectDevice(id);", true },
        { "AudioInputEngine &engine = controller().audioInputEngine();", true },
        { "controller.leapMotionEngine ().start();", true },
        { "// the controller's setDocument( is not called here", false },
        { "edit([](ConnectionRoute &route) { route.isEnabled = false; });", false },
        { "m_model.updateRoute(id, change);", false },
        { "const ConnectionDocument document = controller.document();", false },
        { "/* controller.setDocument(document); */ model.flash(text);", false },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(writerCalls(QStringLiteral("x.cpp"), QString::fromUtf8(c.code)).size(),
            c.writes ? 1 : 0)
            << c.code;
    }
}

TEST(DocumentWriters, NoViewWritesTheDocumentOrDrivesAnEngine)
{
    const QStringList found = writerCallsUnder(QStringLiteral("views"));
    EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
}

TEST(DocumentWriters, InTheViewModelLayerOnlyTheViewModelWrites)
{
    // The view model itself and the audio controls it owns; the self test and the snapshots'
    // preparation set up documents of their own as the program's entry.
    const QStringList allowed { QStringLiteral("AppModel*"),
        QStringLiteral("inputs/AudioInputControls.cpp"), QStringLiteral("SelfTest.cpp"),
        QStringLiteral("SnapshotPreparation.cpp") };
    const QStringList found = writerCallsUnder(QStringLiteral("shell"), allowed);
    EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
}
