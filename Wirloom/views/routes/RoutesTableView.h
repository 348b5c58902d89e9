#pragma once

#include <QSet>
#include <QString>
#include <QWidget>

class AppModel;
class ElidedLabel;
class LabelButton;
class MultiSelectionActionBar;
class QLabel;
class QScrollArea;
class QStackedLayout;
class RoutesTableCanvas;
class TableBar;
class TextButton;

// The centre of the editor while the document has routes: the control bar (grouping, palette,
// count), the bulk-action bar while two or more routes are selected, the column header with its
// select-all box, then the visible routes, grouped by destination in collapsible sections or in
// one flat list by input, or a placeholder when the filter hides them all.
class RoutesTableView : public QWidget {
    Q_OBJECT
public:
    explicit RoutesTableView(AppModel &model, QWidget *parent = nullptr);

    const QSet<QString> &collapsedSectionKeys() const { return m_collapsedSectionKeys; }
    void toggleCollapsed(const QString &key);

    RoutesTableCanvas &canvas() const { return *m_canvas; }
    QScrollArea &scrollArea() const { return *m_scrollArea; }
    MultiSelectionActionBar &actionBar() const { return *m_actionBar; }
    LabelButton &selectAllButton() const { return *m_selectAll; }
    LabelButton &sortButton(int index) const { return *m_sortButtons.at(index); }
    LabelButton &paletteButton() const { return *m_paletteButton; }
    QString countText() const;
    bool showsEmptyPlaceholder() const;
    TextButton &resetFiltersButton() const { return *m_resetFilters; }

private:
    TableBar *makeControlBar();
    TableBar *makeColumnHeader();
    QWidget *makeEmptyPlaceholder();

    void refresh();
    void showSelection();
    void showSortMode();

    AppModel &m_model;
    QSet<QString> m_collapsedSectionKeys;
    QList<LabelButton *> m_sortButtons;
    LabelButton *m_paletteButton = nullptr;
    ElidedLabel *m_count = nullptr;
    MultiSelectionActionBar *m_actionBar;
    LabelButton *m_selectAll = nullptr;
    QStackedLayout *m_stack;
    QScrollArea *m_scrollArea;
    RoutesTableCanvas *m_canvas;
    TextButton *m_resetFilters = nullptr;
};
