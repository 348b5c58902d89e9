#pragma once

#include "TableBar.h"

class AppModel;
class LabelButton;
class MenuChipButton;
class QLabel;
class TextButton;

// The strip of bulk actions over the whole selection, hidden routes included: enable, mute,
// target, send rate, the palette, delete, and clearing the selection. The table shows it while
// two or more routes are selected.
class MultiSelectionActionBar : public TableBar {
    Q_OBJECT
public:
    explicit MultiSelectionActionBar(AppModel &model, QWidget *parent = nullptr);

    // Reads the size of the selection.
    void refresh();

    QString countText() const;
    TextButton &enableButton() const { return *m_enable; }
    TextButton &muteButton() const { return *m_mute; }
    MenuChipButton &targetMenu() const { return *m_targetMenu; }
    MenuChipButton &rateMenu() const { return *m_rateMenu; }
    TextButton &bindButton() const { return *m_bind; }
    TextButton &deleteButton() const { return *m_delete; }
    LabelButton &deselectAllButton() const { return *m_deselectAll; }

private:
    TextButton *makeAction(const QString &title, const QString &symbol, const QColor &tint,
        std::function<void()> action);
    MenuChipButton *makeMenu(const QString &title, const QString &symbol, const QColor &tint,
        std::function<void(QMenu &)> fill);

    AppModel &m_model;
    QLabel *m_count;
    TextButton *m_enable;
    TextButton *m_mute;
    MenuChipButton *m_targetMenu;
    MenuChipButton *m_rateMenu;
    TextButton *m_bind;
    TextButton *m_delete;
    LabelButton *m_deselectAll;
};
