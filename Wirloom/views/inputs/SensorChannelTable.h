#pragma once

#include "shell/InputTab.h"

#include <QList>
#include <QWidget>

class InputsConfigSheetState;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class SensorChannelRow;

// The content of the inputs sheet for the gamepad and MediaPipe tabs: a banner saying how the
// module receives its data, then one row per channel of the module. The rows are built once per
// tab and updated in place.
class SensorChannelTable : public QWidget {
    Q_OBJECT
public:
    SensorChannelTable(InputsConfigSheetState &state, QWidget *parent = nullptr);

    InputTab tab() const { return m_tab; }
    void setTab(InputTab tab);
    // Follows the document (bindings, targets, the port in the banner).
    void refresh();
    // Follows the live values only.
    void refreshValues();
    void retranslate();

    const QList<SensorChannelRow *> &rows() const { return m_rows; }
    QLabel *bannerText() const { return m_bannerText; }

private:
    QWidget *makeBanner();
    QWidget *makeColumnHeader();
    void rebuildRows();

    InputsConfigSheetState &m_state;
    InputTab m_tab = InputTab::gamepad;
    bool m_built = false;
    QLabel *m_bannerIcon = nullptr;
    QLabel *m_bannerText = nullptr;
    QList<QLabel *> m_columnTitles;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    QList<SensorChannelRow *> m_rows;
};
