#pragma once

#include "SheetView.h"

// The reference card of the keyboard shortcuts: eighteen keys in three groups side by side. It
// only names the keys the menus and the window bind; its own key is Return, for Close.
class ShortcutsSheet : public SheetView {
    Q_OBJECT
public:
    struct Row {
        QString keys;
        QString description;
    };
    struct Group {
        QString title;
        QList<Row> rows;
    };
    // In the interface language of the moment; the keys are the same in both languages.
    static QList<Group> groups();

    explicit ShortcutsSheet(std::function<void()> close, QWidget *parent = nullptr);
};
