#pragma once

#include <QWidget>

class AppModel;
class CentrePane;
class SlidingPane;

// The full editor: the top bar, the preset and setlist bar and the triage bar; the work area of
// sidebar, centre pane and inspector; the console drawer and the status bar. Built fresh each
// time the editor is shown, so every view inside starts with its own state anew.
class EditorView : public QWidget {
    Q_OBJECT
public:
    // The side panes' widths, a separator line apart from the centre pane.
    static constexpr int sidebarWidth = 224;
    static constexpr int inspectorWidth = 326;

    // `animationMs` is how long the panes take to slide in and out (0: at once).
    EditorView(AppModel &model, int animationMs, QWidget *parent = nullptr);

    CentrePane &centrePane() const { return *m_centrePane; }
    SlidingPane &sidebar() const { return *m_sidebar; }
    SlidingPane &inspector() const { return *m_inspector; }
    SlidingPane &consoleDrawer() const { return *m_consoleDrawer; }

private:
    QWidget *workArea(AppModel &model, int animationMs);

    CentrePane *m_centrePane = nullptr;
    SlidingPane *m_sidebar = nullptr;
    SlidingPane *m_inspector = nullptr;
    SlidingPane *m_consoleDrawer = nullptr;
};
