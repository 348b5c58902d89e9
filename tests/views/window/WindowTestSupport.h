#pragma once

// A main window on the offscreen platform over a view model without services, with fake platform
// effects and the quit and save prompt answered by the test.
#include "../../app/appmodel/AppModelTestSupport.h"
#include "EventLoopWait.h"
#include "shell/QuitConfirmation.h"
#include "views/kit/ApplicationLook.h"
#include "views/window/ContentView.h"
#include "views/window/MainWindow.h"

#include <QApplication>
#include <QTest>
#include <QWindow>

struct WindowFixture : AppModelFixture {
    int quits = 0;
    int questions = 0;
    QuitChoice answer = QuitChoice::cancel;
    std::unique_ptr<MainWindow> window;

    WindowFixture() { ApplicationLook::apply(*qApp); }
    ~WindowFixture() override
    {
        window.reset();
        // Widgets deleted later must go before the model they watch.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    MainWindow &openWindow()
    {
        MainWindow::Options options;
        options.quitApplication = [this] { ++quits; };
        options.askToSave = [this] {
            ++questions;
            return answer;
        };
        window = std::make_unique<MainWindow>(*model, options);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return *window;
    }
    ContentView &content() { return window->contentView(); }
    // Lets deferred deletions and queued calls run.
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // A one-slot setlist whose document was never edited, so it holds no unsaved edits.
    void showClean(const ConnectionDocument &document)
    {
        ConfigurationSlot slot;
        slot.title = document.name;
        slot.document = document;
        controller().setSetlist({ slot });
        controller().setActiveSlotID(slot.id);
        controller().clearUndoHistory();
    }
    ConnectionDocument documentWithRoutes(int count, const QString &name = "Untitled")
    {
        ConnectionDocument document;
        document.name = name;
        for (int index = 0; index < count; ++index)
            document.routes.append(makeRoute(oscSource(QStringLiteral("/in%1").arg(index)), {}));
        return document;
    }
};
