/*
 * Builds the tab strip, a separator line and a stack of two panes, and keeps them in step with the
 * model's inspector tab. A click on a tab only writes to the model; the model's change signal then
 * brings control to showTab, which updates the buttons and the stack. The view keeps no copy of
 * the current tab.
 */
#include "InspectorView.h"

#include "InspectorParts.h"
#include "InspectorTabButton.h"
#include "OSCQueryBrowserPane.h"
#include "RouteInspectorPane.h"
#include "model/Localization.h"
#include "shell/AppModel.h"
#include "views/kit/Theme.h"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

InspectorView::InspectorView(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    InspectorParts::filled(this, Theme::panel());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *strip = InspectorParts::filled(new QWidget, Theme::header());
    auto *tabs = new QHBoxLayout(strip);
    tabs->setContentsMargins(8, 8, 8, 8);
    tabs->setSpacing(4);
    m_browserTab = new InspectorTabButton(QStringLiteral("bolt.horizontal.circle.fill"),
        L(QStringLiteral("Explorateur OSCQuery"), QStringLiteral("OSCQuery Browser")), Theme::osc(),
        [&model] { model.setInspectorTab(InspectorTab::oscQuery); });
    m_detailsTab = new InspectorTabButton(QStringLiteral("slider.horizontal.3"),
        L(QStringLiteral("Détails de la Route"), QStringLiteral("Route Details")), Theme::accent(),
        [&model] { model.setInspectorTab(InspectorTab::routeDetails); });
    tabs->addWidget(m_browserTab, 1);
    tabs->addWidget(m_detailsTab, 1);
    layout->addWidget(strip);

    auto *line = InspectorParts::filled(new QWidget, Theme::separator());
    line->setFixedHeight(1);
    layout->addWidget(line);

    m_panes = new QStackedWidget;
    m_browser = new OSCQueryBrowserPane(model);
    m_details = new RouteInspectorPane(model);
    m_panes->addWidget(m_browser);
    m_panes->addWidget(m_details);
    layout->addWidget(m_panes, 1);

    // Connected after the tabs and panes exist, because showTab uses them all.
    connect(&model, &AppModel::inspectorTabChanged, this, &InspectorView::showTab);
    // Shows the tab the model already holds, without waiting for a change signal.
    showTab();
}

void InspectorView::showTab()
{
    // Any value other than oscQuery shows the route details, so exactly one tab is selected.
    const bool browsing = m_model.inspectorTab() == InspectorTab::oscQuery;
    m_browserTab->setSelected(browsing);
    m_detailsTab->setSelected(!browsing);
    // The cast gives both branches a common pointer type; the two pane classes do not convert to
    // each other.
    m_panes->setCurrentWidget(browsing ? static_cast<QWidget *>(m_browser) : m_details);
}
