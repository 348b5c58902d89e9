#pragma once

// The sheets as the window presents them: a view model without services, in English, with fake
// platform effects, and the window's sheet presenter over a plain host window of the test's own.
#include "../../app/appmodel/AppModelTestSupport.h"
#include "EventLoopWait.h"
#include "views/address/FocusAwareOSCField.h"
#include "views/address/OSCAddressField.h"
#include "views/kit/ApplicationLook.h"
#include "views/kit/TextButton.h"
#include "views/window/SheetPresenter.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

struct SheetFixture : AppModelFixture {
    QWidget host;
    std::unique_ptr<SheetPresenter> presenter;

    SheetFixture()
    {
        ApplicationLook::apply(*qApp);
        host.resize(1100, 800);
        host.show();
        presenter = std::make_unique<SheetPresenter>(*model, host);
    }
    ~SheetFixture() override
    {
        presenter.reset();
        settle();
    }
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // Shows a sheet and returns its content, found by its object name.
    template <typename Sheet = QWidget> Sheet *open(AppModel::Sheet shown, const char *name)
    {
        model->showSheet(shown);
        QDialog *dialog = presenter->presentedSheet();
        EXPECT_TRUE(dialog);
        if (!dialog)
            return nullptr;
        auto *sheet = dialog->findChild<Sheet *>(QString::fromLatin1(name));
        EXPECT_TRUE(sheet) << name;
        return sheet;
    }
    QDialog *dialog() const { return presenter->presentedSheet(); }

    template <typename Widget = QLineEdit> Widget &child(QWidget *sheet, const char *name)
    {
        auto *widget = sheet->findChild<Widget *>(QString::fromLatin1(name));
        if (!widget)
            throw std::runtime_error(std::string("no child ") + name);
        return *widget;
    }
    static void replaceText(QLineEdit &field, const QString &text)
    {
        field.selectAll();
        QTest::keyClick(&field, Qt::Key_Backspace);
        // keyClicks takes ASCII only; other letters arrive as typed text without a key code.
        for (const QChar character : text) {
            if (character.unicode() < 128)
                QTest::keyClick(&field, character.toLatin1());
            else
                QTest::sendKeyEvent(
                    QTest::Click, &field, Qt::Key_unknown, QString(character), Qt::NoModifier);
        }
    }
    static void press(QWidget &widget, Qt::Key key) { QTest::keyClick(&widget, key); }
    static void click(QWidget &button) { QTest::mouseClick(&button, Qt::LeftButton); }

    // Gives an address field the keyboard, as Tab would, so that it edits.
    bool focusAddress(OSCAddressField &field)
    {
        dialog()->activateWindow();
        if (!QTest::qWaitForWindowActive(dialog()))
            return false;
        field.lineEdit().setFocus(Qt::TabFocusReason);
        return waitUntil([&] { return QApplication::focusWidget() == &field.lineEdit(); }, 5000);
    }
};
