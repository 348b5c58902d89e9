#pragma once

#include "model/SourceKind.h"

#include <QWidget>

class ActionDestinationSection;
class IconButton;
class InputsConfigSheetState;
class ModuleInspectorSection;
class ModuleRouteDelegate;
class ModuleRouteListModel;
class NoRouteNotice;
class QLabel;
class QListView;
class QScrollArea;
class QVBoxLayout;

// The content of the inputs sheet for the audio, beat detector and hand-tracking tabs: the
// module's routes on the left, and on the right its section for the chosen route (or the draft)
// over the Action card (or the no-route notice). Built once; `refresh` updates it in place.
class ModuleSplitView : public QWidget {
    Q_OBJECT
public:
    ModuleSplitView(InputsConfigSheetState &state, QWidget *parent = nullptr);

    SourceKind kind() const { return m_kind; }
    // Shows another module: its section is made anew, the rest is updated in place.
    void setKind(SourceKind kind);
    // Follows the document and the sheet's selection and drafts.
    void refresh();
    // Only the rows' texts, which follow the audio devices present; the section and the Action
    // card follow live values by themselves.
    void refreshRows();
    void retranslate();

    QListView *routeList() const { return m_list; }
    ModuleRouteListModel *routeModel() const { return m_rows; }
    IconButton *addButton() const { return m_add; }
    IconButton *removeButton() const { return m_remove; }
    ModuleInspectorSection *section() const { return m_section; }
    ActionDestinationSection *destination() const { return m_destination; }
    NoRouteNotice *notice() const { return m_notice; }

private:
    QWidget *makeLeftPane();
    QWidget *makeListHeader();
    QWidget *makeBottomBar();
    QWidget *makeRightPane();
    void replaceSection();

    InputsConfigSheetState &m_state;
    SourceKind m_kind = SourceKind::audio;
    ModuleRouteListModel *m_rows = nullptr;
    ModuleRouteDelegate *m_delegate = nullptr;
    QListView *m_list = nullptr;
    IconButton *m_add = nullptr;
    IconButton *m_remove = nullptr;
    QLabel *m_addText = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_paneLayout = nullptr;
    ModuleInspectorSection *m_section = nullptr;
    ActionDestinationSection *m_destination = nullptr;
    NoRouteNotice *m_notice = nullptr;
};
