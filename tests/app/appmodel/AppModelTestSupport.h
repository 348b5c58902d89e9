#pragma once

#include "../controller/ControllerTestSupport.h"
#include "shell/AppModel.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// Readable failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// The user settings of this test only: a private folder, so that nothing reaches the real
// settings and tests never see each other's recent files.
class PrivateSettings {
public:
    PrivateSettings()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_folder.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_folder.path());
    }
    QString folder() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
};

// Platform effects recorded instead of performed, and choosers that answer what the test says.
class FakeShellServices : public ShellServices {
public:
    void showPalette(const QString &initialQuery) override { paletteShown.append(initialQuery); }
    void closePalette() override { ++paletteClosed; }

    std::optional<QRectF> windowFrame() const override { return frame; }
    QRectF availableScreenArea() const override { return screen; }
    void setWindowFrame(const QRectF &newFrame) override
    {
        frame = newFrame;
        ++frameChanges;
    }
    void setWindowMinimumSize(const QSizeF &size) override { minimumSize = size; }

    void setClipboardText(const QString &text) override { clipboard = text; }
    void openURL(const QUrl &url) override { openedURLs.append(url); }

    QStringList chooseFilesToOpen(const QString &title, const QStringList &filters) override
    {
        chooserTitles.append(title);
        openFilters = filters;
        return filesToOpen;
    }
    std::optional<QString> chooseFileToSave(
        const QString &title, const QString &proposedName, const QStringList &filters) override
    {
        chooserTitles.append(title);
        proposedNames.append(proposedName);
        saveFilters = filters;
        return fileToSave;
    }

    QStringList paletteShown;
    int paletteClosed = 0;
    std::optional<QRectF> frame;
    QRectF screen { 0, 0, 1920, 1080 };
    int frameChanges = 0;
    QSizeF minimumSize;
    QString clipboard;
    QList<QUrl> openedURLs;
    QStringList filesToOpen;
    std::optional<QString> fileToSave;
    QStringList chooserTitles;
    QStringList proposedNames;
    QStringList openFilters;
    QStringList saveFilters;
};

// A view model without services, in English, with private settings and fake platform effects.
// Settings come first, so that even the language choice is written to the private folder.
struct AppModelFixture : PrivateSettings, EnglishInterface, testing::Test {
    std::shared_ptr<FakeShellServices> services = std::make_shared<FakeShellServices>();
    std::unique_ptr<AppModel> model = makeModel(false);

    std::unique_ptr<AppModel> makeModel(bool persistEnabled)
    {
        return std::make_unique<AppModel>(
            ConnectionController::Options {}, persistEnabled, services);
    }
    ConnectionController &controller() { return model->controller(); }

    // Replaces the active document and forgets the history, as opening a file would.
    void show(const ConnectionDocument &document)
    {
        controller().setDocument(document);
        controller().clearUndoHistory();
    }
    QList<QUuid> visibleIDs() const
    {
        QList<QUuid> ids;
        for (const ConnectionRoute &route : model->visibleRoutes())
            ids.append(route.id);
        return ids;
    }
    qsizetype undoDepth() { return controller().undoStack().size(); }
};

// Counts a signal's emissions and keeps the arguments of the last one.
template <typename Sender, typename... Arguments> class SignalCounter {
public:
    SignalCounter(Sender *sender, void (Sender::*signal)(Arguments...))
    {
        QObject::connect(sender, signal, &m_context, [this](Arguments... arguments) {
            ++count;
            last = std::make_tuple(std::decay_t<Arguments>(arguments)...);
        });
    }
    int count = 0;
    std::tuple<std::decay_t<Arguments>...> last;

private:
    QObject m_context;
};

// One text field of every item, in order: route labels, slot titles.
template <typename T> QStringList textsOf(const QList<T> &items, QString T::*field)
{
    QStringList texts;
    for (const T &item : items)
        texts.append(item.*field);
    return texts;
}

inline OSCTarget namedTarget(
    qint64 index, const QString &name, const QString &host = "127.0.0.1", quint16 port = 9000)
{
    return target(name, host, port, index);
}

inline ConnectionRoute labelledRoute(const ConnectionSource &source, const OSCTarget &target,
    const QString &address, const QString &label = {}, const QString &memo = {})
{
    ConnectionDestination destination = oscDestination(target, address);
    destination.memo = memo;
    ConnectionRoute route = makeRoute(source, { destination });
    route.label = label;
    return route;
}

inline ConnectionSource kindSource(
    SourceKind kind, const QString &device = QStringLiteral("*"), int number = 0, int channel = 1)
{
    return ConnectionSource::make(kind, device, channel, number, QStringLiteral("/fader/1"));
}
