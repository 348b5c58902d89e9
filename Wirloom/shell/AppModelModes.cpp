// The view model's mode commands: learn mode with the OSCQuery palette, energy-saver mode with
// the window reshaping that goes with it, and the application-wide key commands.
#include "AppModel.h"
#include "EnergySaverWindowGeometry.h"
#include "model/Localization.h"

void AppModel::presentPalette(bool shown)
{
    // Only a window run has a palette window to show.
    if (!m_persistEnabled)
        return;
    if (shown)
        m_services->showPalette(QString());
    else
        m_services->closePalette();
}

// Without a route this switches general learning together with the palette. With one it starts or
// stops learning for that route and leaves the palette alone.
void AppModel::toggleLearn(const std::optional<QUuid> &routeID)
{
    ConnectionController &controller = *m_controller;
    if (!routeID) {
        // Cleared first, so that general learning does not start while still bound to an earlier
        // route.
        controller.setLearnTargetRouteID(std::nullopt);
        controller.setLearning(!controller.isLearning());
        // The state is read back from the controller after the switch, so the palette and the
        // message follow what it actually holds.
        setShowOSCQueryPalette(controller.isLearning());
        presentPalette(controller.isLearning());
        flash(controller.isLearning()
                ? L(QStringLiteral("Palette OSCQuery & Learn active (Ctrl+L) : bouger une entrée "
                                   "et filtrer par mots"),
                    QStringLiteral("OSCQuery & Learn palette active (Ctrl+L): move an input and "
                                   "filter by words"))
                : L(QStringLiteral("Mode Learn désactivé"), QStringLiteral("Learn mode off")));
        return;
    }
    // Asking again for the route being learned stops learning. Asking for another route skips this
    // block and just moves the target.
    if (controller.isLearning() && controller.learnTargetRouteID() == routeID) {
        controller.setLearning(false);
        controller.setLearnTargetRouteID(std::nullopt);
        flash(L(QStringLiteral("Learn arrêté"), QStringLiteral("Learn stopped")));
        return;
    }
    // The target is set before learning starts, so that learning does not begin without its route.
    controller.setLearnTargetRouteID(routeID);
    controller.setLearning(true);
    flash(L(QStringLiteral("Bouger un fader MIDI, une manette ou un capteur pour cette route…"),
        QStringLiteral("Move a MIDI fader, gamepad, or sensor for this route…")));
}

void AppModel::toggleOSCQueryPalette()
{
    // Goes by the palette flag, not by the learning state: if a route is being learned with the
    // palette closed, this opens the palette and learning stays on.
    const bool shown = !m_showOSCQueryPalette;
    setShowOSCQueryPalette(shown);
    m_controller->setLearning(shown);
    presentPalette(shown);
}

// Ends learning along with the palette and closes the window, whereas paletteWindowClosed only
// brings the flag up to date.
void AppModel::closePaletteFromInside()
{
    m_controller->setLearning(false);
    setShowOSCQueryPalette(false);
    presentPalette(false);
}

// The window is already gone, so nothing asks for it to be closed again. Learning is left as it
// is.
void AppModel::paletteWindowClosed()
{
    setShowOSCQueryPalette(false);
}

void AppModel::toggleEnergySaverMode()
{
    const bool on = !m_controller->isEnergySaverMode();
    // The mode has to be set first, because applyEnergySaverWindowGeometry reads it back from the
    // controller.
    m_controller->setEnergySaverMode(on);
    m_controller->syncInputEnginesWithDocument();
    applyEnergySaverWindowGeometry();
    flash(on ? L(QStringLiteral("Mode Économie d'Énergie Minimaliste activé (Alt+Tab / "
                                "Ctrl+Shift+E) — routage 100 % actif, GPU 0 %"),
              QStringLiteral("Minimalist Energy-Saver Mode enabled (Alt+Tab / Ctrl+Shift+E) — "
                             "routing 100% active, GPU 0%"))
             : L(QStringLiteral("Affichage 120 Hz activé (Alt+Tab / Ctrl+Shift+E)"),
                 QStringLiteral("120 Hz display enabled (Alt+Tab / Ctrl+Shift+E)")));
}

void AppModel::applyEnergySaverWindowGeometry()
{
    if (!m_persistEnabled)
        return;
    const std::optional<QRectF> frame = m_services->windowFrame();
    if (!frame)
        return;
    // The saved editor frame goes in and comes out again, so the result must be stored for the
    // next switch to have it.
    const EnergySaverWindowGeometry geometry
        = EnergySaverWindowGeometry::compute(m_controller->isEnergySaverMode(), *frame,
            m_services->availableScreenArea(), m_savedEditorWindowFrame);
    setSavedEditorWindowFrame(geometry.savedEditorFrame);
    // Set before the frame: a window cannot normally be made smaller than its minimum size, so the
    // old minimum could hold back a smaller frame.
    m_services->setWindowMinimumSize(geometry.minimumSize);
    m_services->setWindowFrame(geometry.frame);
}

namespace {
// Modifiers must match exactly, so Alt+Shift+Tab is not accepted.
bool isEnergySaverKey(const KeyDown &key)
{
    return (key.key == Qt::Key_Tab && key.modifiers == Qt::AltModifier)
        || (key.key == Qt::Key_E && key.modifiers == (Qt::ControlModifier | Qt::ShiftModifier));
}

// The letter of the key whatever the modifiers did to the typed text.
QChar keyLetter(const KeyDown &key)
{
    // Qt numbers Key_A to Key_Z in sequence, so Key_C is 2 past Key_A and gives 'c'. This works
    // even when Ctrl turns the typed text into a control character.
    if (key.key >= Qt::Key_A && key.key <= Qt::Key_Z)
        return QChar(u'a' + (key.key - Qt::Key_A));
    // Other keys count only when they typed exactly one character. The null QChar returned
    // otherwise matches none of the commands.
    return key.text.size() == 1 ? key.text.at(0).toLower() : QChar();
}
} // namespace

void AppModel::toggleRouting()
{
    // The value is flipped inside the edit, from what the document holds at that moment.
    m_controller->edit(
        [](ConnectionDocument &document) { document.oscInputEnabled = !document.oscInputEnabled; });
}

void AppModel::undo()
{
    // When there is nothing to undo, no message appears.
    if (m_controller->undo())
        flash(L(QStringLiteral("Modification annulée (Ctrl+Z)"),
            QStringLiteral("Change undone (Ctrl+Z)")));
}

void AppModel::redo()
{
    if (m_controller->redo())
        flash(L(QStringLiteral("Modification rétablie (Ctrl+Shift+Z)"),
            QStringLiteral("Change redone (Ctrl+Shift+Z)")));
}

// Only decides which command a key stands for and runs nothing. handlesKey and handleKeyDown both
// rely on it, so their answers agree for the same state.
std::optional<AppModel::KeyCommand> AppModel::keyCommand(const KeyDown &key) const
{
    // An open sheet blocks every command, the energy saver included.
    if (hasOpenSheet())
        return std::nullopt;
    // Before the field test: the energy saver answers while the operator types.
    if (isEnergySaverKey(key))
        return KeyCommand::toggleEnergySaver;
    // While a text field has the focus, plain letters and Ctrl+Z are left to it.
    if (key.isFieldFocused)
        return std::nullopt;
    const QChar letter = keyLetter(key);
    const Qt::KeyboardModifiers modifiers = key.modifiers;
    // Each test compares the whole set of modifiers, so the four uses of Z stay apart: plain
    // resets the view, Shift zooms to fit, Ctrl undoes and Ctrl+Shift redoes.
    if (modifiers == Qt::NoModifier && letter == u'z')
        return KeyCommand::resetView;
    if ((modifiers == Qt::NoModifier && letter == u'f')
        || (modifiers == Qt::ShiftModifier && letter == u'z'))
        return KeyCommand::zoomToFit;
    if (modifiers == Qt::ControlModifier && letter == u'z')
        return KeyCommand::undo;
    if ((modifiers == Qt::ControlModifier && letter == u'y')
        || (modifiers == (Qt::ControlModifier | Qt::ShiftModifier) && letter == u'z'))
        return KeyCommand::redo;
    return std::nullopt;
}

// Lets a caller ask whether a key would be taken without running its command.
bool AppModel::handlesKey(const KeyDown &key) const
{
    return keyCommand(key).has_value();
}

bool AppModel::handleKeyDown(const KeyDown &key)
{
    const std::optional<KeyCommand> command = keyCommand(key);
    // False tells the caller that the key was not used here.
    if (!command)
        return false;
    switch (*command) {
    case KeyCommand::toggleEnergySaver:
        toggleEnergySaverMode();
        break;
    case KeyCommand::resetView:
        resetViewToDefault();
        break;
    case KeyCommand::zoomToFit:
        zoomToFitAll();
        break;
    case KeyCommand::undo:
        undo();
        break;
    case KeyCommand::redo:
        redo();
        break;
    }
    // The key counts as handled even if the command had no effect, such as an undo with nothing to
    // undo.
    return true;
}
