#pragma once

#include "ChromeBar.h"

#include <QStringList>

class AppModel;
class QHBoxLayout;

// The second bar: one numbered chip per configuration of the setlist and a pin button on the
// left, one chip per preset of the active document, Capture and a new-preset button on the
// right. The chips are remade when the setlist or the active document changes; nothing else
// touches them.
class PresetAndSetlistBar : public ChromeBar {
    Q_OBJECT
public:
    explicit PresetAndSetlistBar(AppModel &model, QWidget *parent = nullptr);

private:
    void showChips();
    void showConfigurations();
    void showPresets();
    static void clear(QHBoxLayout *layout);

    AppModel &m_model;
    QHBoxLayout *m_configurations;
    QHBoxLayout *m_presets;
    QStringList m_shown;
};
