#pragma once

#include <QWidget>

class OSCCompletionView;

// The window of the completion popup: frameless, over the field's window and transient for it,
// and never active, so that the keyboard stays in the field while the popup shows. A window system
// that activates it anyway (some Wayland compositors, the offscreen platform) gets the activation
// handed straight back to the field's window.
class OSCCompletionPanel : public QWidget {
    Q_OBJECT
public:
    explicit OSCCompletionPanel(QWidget *window);

    OSCCompletionView &completionView() const { return *m_view; }
    // Moves the panel over another window, keeping its content.
    void attachTo(QWidget *window);

protected:
    bool event(QEvent *event) override;

private:
    static Qt::WindowFlags windowFlags();

    OSCCompletionView *m_view;
};
