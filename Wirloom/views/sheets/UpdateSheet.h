#pragma once

#include "updater/UpdaterState.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class ConnectionHeroGraphic;
class QProgressBar;
class QVBoxLayout;
class Updater;
class TextButton;

// The sheet through which the operator follows an update check and starts an installation: the
// running version, one row showing the updater's state, and the buttons. It keeps no state of its
// own: it follows the updater's, and its buttons call the updater or `close` (which clears the
// view model's sheet). Closing it stops nothing that runs.
//
// Return installs while a release is on offer and closes the sheet otherwise. "Check Again" is
// disabled while an installation runs, since a check then would be ignored.
class UpdateSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr int sheetWidth = 440;
    static constexpr int inset = 20;

    UpdateSheet(Updater &updater, std::function<void()> close, QWidget *parent = nullptr);

    // The row shown for the current state, for tests.
    QWidget *stateRow() const { return m_stateRow; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *makeHeader();
    QWidget *makeButtons();
    void followState();
    void fitHeight();
    void install();

    QPointer<Updater> m_updater;
    std::function<void()> m_close;
    QVBoxLayout *m_column = nullptr;
    ConnectionHeroGraphic *m_hero = nullptr;
    QWidget *m_stateRow = nullptr;
    std::optional<UpdaterState::Kind> m_shownKind;
    QProgressBar *m_progress = nullptr;
    TextButton *m_checkAgain = nullptr;
    TextButton *m_later = nullptr;
    TextButton *m_install = nullptr;
    TextButton *m_closeButton = nullptr;
};
