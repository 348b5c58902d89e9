#pragma once

#include "model/AudioInteractionMode.h"

#include <QToolButton>
#include <functional>

class QMenu;

// The mode menu of the audio section: a face showing the route's mode with its description, and
// a menu of every mode, "label — description". A choice is reported; the face shows the mode it
// is given.
class AudioModeMenuButton : public QToolButton {
    Q_OBJECT
public:
    explicit AudioModeMenuButton(QWidget *parent = nullptr);

    void setMode(AudioInteractionMode mode);
    AudioInteractionMode mode() const { return m_mode; }
    void setOnChoice(std::function<void(AudioInteractionMode)> onChoice);
    // The menu's texts in the interface language.
    void retranslate();
    QMenu *modeMenu() const { return m_menu; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QMenu *m_menu;
    AudioInteractionMode m_mode = AudioInteractionMode::amplitude;
    std::function<void(AudioInteractionMode)> m_onChoice;
};
