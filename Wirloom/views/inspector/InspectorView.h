#pragma once

#include <QWidget>

class AppModel;
class InspectorTabButton;
class OSCQueryBrowserPane;
class QStackedWidget;
class RouteInspectorPane;

// The main window's right-hand column: a strip of two tabs over the pane of the tab in force, the
// OSCQuery browser or the route details. The tab lives in the view model, so it outlasts the
// column being hidden.
class InspectorView : public QWidget {
    Q_OBJECT
public:
    explicit InspectorView(AppModel &model, QWidget *parent = nullptr);

    InspectorTabButton *browserTab() const { return m_browserTab; }
    InspectorTabButton *detailsTab() const { return m_detailsTab; }
    QStackedWidget *panes() const { return m_panes; }
    OSCQueryBrowserPane *browser() const { return m_browser; }
    RouteInspectorPane *details() const { return m_details; }

private:
    void showTab();

    AppModel &m_model;
    InspectorTabButton *m_browserTab;
    InspectorTabButton *m_detailsTab;
    QStackedWidget *m_panes;
    OSCQueryBrowserPane *m_browser;
    RouteInspectorPane *m_details;
};
