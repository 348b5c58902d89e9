#pragma once

#include <QList>
#include <QWidget>

class ActionChip;
class AppModel;
class IconButton;
class OSCQueryLearnBanner;
class OSCQueryParameterListModel;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListView;
class QScrollArea;

// The "OSCQuery Browser" pane: every parameter the OSCQuery servers announce, filtered by server
// and search, each on a card that binds it in one click to the captured input, the selected route
// or a new route (or adds it to the selected route as a fan-out). The list is worked out again
// only when the search, the filter or the servers change; without a search it stops at 140 cards.
class OSCQueryBrowserPane : public QWidget {
    Q_OBJECT
public:
    explicit OSCQueryBrowserPane(AppModel &model, QWidget *parent = nullptr);

    // Binds the shown entry of that row, then selects exactly the route that received it.
    void bind(int row, bool fanOut);

    OSCQueryLearnBanner *banner() const { return m_banner; }
    const QList<ActionChip *> &pills() const { return m_pills; }
    QLineEdit *searchField() const { return m_search; }
    IconButton *clearButton() const { return m_clear; }
    QLabel *countLabel() const { return m_count; }
    QListView *list() const { return m_list; }
    const OSCQueryParameterListModel &entries() const { return *m_entries; }

private:
    QWidget *buildPills();
    QWidget *buildSearch();
    QWidget *buildCountLine();
    void buildList();
    void rebuildPills();
    void showPills();
    void showEntries();
    void showRouteMarks();

    AppModel &m_model;
    OSCQueryLearnBanner *m_banner = nullptr;
    QScrollArea *m_pillScroll = nullptr;
    QHBoxLayout *m_pillRow = nullptr;
    QList<ActionChip *> m_pills;
    QLineEdit *m_search = nullptr;
    IconButton *m_clear = nullptr;
    QLabel *m_count = nullptr;
    QListView *m_list = nullptr;
    OSCQueryParameterListModel *m_entries = nullptr;
};
