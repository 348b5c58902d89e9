#pragma once

#include "TableBar.h"
#include "shell/routes/RoutesTableEntries.h"

class KitButton;
class LabelButton;
class SectionCollapseButton;

// The header of one destination section: a collapse button over its whole label (chevron, badge,
// title, subtitle, route count) and a button that selects or clears the section's routes.
class DestinationSectionHeader : public TableBar {
    Q_OBJECT
public:
    static constexpr int headerHeight = 26;

    DestinationSectionHeader(std::function<void()> toggleCollapsed,
        std::function<void()> toggleGroup, QWidget *parent = nullptr);

    void setSection(const RouteDestinationSection &section, bool collapsed, bool allSelected);

    KitButton &collapseButton() const;
    LabelButton &groupButton() const { return *m_group; }
    // The section colour: standby for the preset section, OSC for a "Kinevo" title, else accent.
    static QColor colourOf(const DestinationSectionTitle &title);

private:
    SectionCollapseButton *m_collapse;
    LabelButton *m_group;
};
