#pragma once

#include "../window/WindowTestSupport.h"
#include "views/chrome/BadgeButton.h"
#include "widgets/KitTestSupport.h"

#include <QTextDocument>

// A bar or pane of the chrome over the fixture's model, shown on the offscreen platform.
template <typename View> struct Shown {
    std::unique_ptr<View> view;

    Shown(AppModel &model, QSize size)
        : view(std::make_unique<View>(model))
    {
        view->resize(size);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    ~Shown()
    {
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    View *operator->() const { return view.get(); }
};

// Clicks the middle of a widget with the pointer.
inline void click(QWidget &widget)
{
    QTest::mouseClick(&widget, Qt::LeftButton, {}, widget.rect().center());
}

// The buttons of `parent` whose text contains `text`.
inline QList<BadgeButton *> buttonsReading(QWidget &parent, const QString &text)
{
    QList<BadgeButton *> found;
    for (BadgeButton *button : parent.findChildren<BadgeButton *>()) {
        if (button->isVisible() && button->text().contains(text))
            found.append(button);
    }
    return found;
}

// What a tooltip shows, markup read as Qt reads it.
inline QString shownToolTip(const QWidget &widget)
{
    const QString tip = widget.toolTip();
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}
