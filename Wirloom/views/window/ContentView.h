#pragma once

#include "DisplayHost.h"

#include <QPointer>
#include <QWidget>

class AppModel;
class EditorView;
class EnergySaverStageView;
class SheetPresenter;

// The root view of the main window: the full editor, or the energy-saver stage while the
// controller is in that mode. Switching modes, or the resolved interface language, destroys the
// shown content and builds the other one fresh, so nothing of a hidden editor paints, ticks or
// listens. The sheets and the alert sit outside that content and survive both switches.
//
// The window shows one with its sheets; the off-screen renderer makes one that presents no
// sheet, alert or prompt, animates nothing and leaves the window's repaint clock alone.
class ContentView : public QWidget {
    Q_OBJECT
public:
    enum class Presentation { window, offscreen };

    ContentView(AppModel &model, Presentation presentation, QWidget *parent = nullptr);
    ~ContentView() override;

    // The editor or the stage view.
    QWidget *content() const { return m_content; }
    EditorView *editor() const;
    EnergySaverStageView *stage() const;
    DisplayHost &displayHost() { return m_displayHost; }
    // None off screen.
    SheetPresenter *sheets() const { return m_sheets; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void rebuildIfNeeded();
    void rebuild();

    AppModel &m_model;
    Presentation m_presentation;
    DisplayHost m_displayHost;
    QPointer<QWidget> m_content;
    bool m_showsStage = false;
    QString m_languageCode;
    SheetPresenter *m_sheets = nullptr;
};
