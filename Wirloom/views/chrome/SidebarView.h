#pragma once

#include <QScrollArea>
#include <QStringList>
#include <QTimer>

class AppModel;
class QVBoxLayout;
class QWidget;

// The left column: input streams, MIDI devices, modules and detectors, destinations and tag
// groups. Its rows are remade only when what they show changes (a document edit, a device, a
// server, the filter); a device's traffic or an analysis frame leaves them alone, and the beat
// detector's live line repaints by itself.
class SidebarView : public QScrollArea {
    Q_OBJECT
public:
    explicit SidebarView(AppModel &model, QWidget *parent = nullptr);

private:
    static constexpr int trafficRefreshMs = 150;

    QStringList shownState() const;
    QStringList firstDeviceNames() const;
    void scheduleRefresh(int delayMs);
    void refresh();
    void rebuild();
    QWidget *streamsSection();
    QWidget *midiDevicesSection();
    QWidget *nativeSensorsSection();
    QWidget *targetsSection();
    QWidget *tagsSection();

    AppModel &m_model;
    QVBoxLayout *m_sections;
    QStringList m_shown;
    QStringList m_deviceNames;
    QTimer m_refreshTimer;
};
