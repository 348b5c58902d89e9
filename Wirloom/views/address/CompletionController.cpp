/*
 * Runs the editing session of one address field: key, focus and text callbacks arrive from the
 * field, the rows are recomputed, and the popup is shown, moved or hidden. m_isEditing spans the
 * session and gates keys and refreshes, while m_isPopupVisible decides whether a key acts on the
 * rows or on the text. Each way of ending an edit passes through endEditing, and the address goes
 * to the owner only after that, because the owner's answer may change the field.
 */
#include "CompletionController.h"

#include "FocusAwareOSCField.h"
#include "OSCCompletionPanel.h"
#include "OSCCompletionView.h"
#include "shell/address/CompletionPopupGeometry.h"

#include <QKeyEvent>
#include <QScreen>
#include <QTimer>

CompletionController::CompletionController(
    FocusAwareOSCField &field, const OSCAddressOwner &owner, Sources sources, QObject *parent)
    : QObject(parent)
    , m_field(field)
    , m_owner(owner)
    , m_sources(std::move(sources))
{
    field.setOnKey([this](QKeyEvent *event) { return handleKey(event); });
    // Claimed only during an edit; at other times this callback does not keep Return or Escape
    // from a shortcut.
    field.setClaimsKey([this](const QKeyEvent *event) { return m_isEditing && claimsKey(event); });
    field.setOnFocusIn([this](Qt::FocusReason reason) { focusIn(reason); });
    field.setOnFocusOut([this](Qt::FocusReason reason) { focusOut(reason); });
    connect(&field, &QLineEdit::textEdited, this, &CompletionController::textEdited);
}

CompletionController::~CompletionController()
{
    // Null before the first show and also once the window owning the panel has deleted it.
    // Otherwise the panel lives on until the event loop deletes it, so its callbacks, which
    // capture this, are emptied first.
    if (!m_panel)
        return;
    // Later: the panel may be the one whose click is being handled.
    m_panel->completionView().setOnPick({});
    m_panel->completionView().setOnOpenFullPalette({});
    m_panel->hide();
    m_panel->deleteLater();
}

OSCCompletionPanel *CompletionController::panel() const
{
    return m_panel;
}

void CompletionController::ownerAddressChanged(const QString &previous)
{
    // While editing, the user's own text stays as long as the owner's address does.
    if (m_isEditing && previous == m_owner.address)
        return;
    // Setting an equal text would still move the cursor to the end and clear the undo history.
    if (m_field.text() != m_owner.address)
        m_field.setText(m_owner.address);
}

void CompletionController::refresh(const QString &text, bool initial)
{
    if (!m_isEditing) {
        hidePopup();
        return;
    }
    m_rows = CompletionRows::refreshed(text, initial, m_sources.candidates());
    if (m_rows.isEmpty())
        hidePopup();
    else
        showPopup();
}

void CompletionController::acceptCompletion(int index)
{
    if (index < 0 || index >= m_rows.size())
        return;
    m_rows.selectedIndex = index;
    // Held by value, so the owner's callbacks below do not depend on m_rows staying unchanged.
    const OSCCompletionItem item = m_rows.item(index);
    m_field.setText(item.parameter.path);
    // Passes false because the commit or pick below delivers the address. The path is already in
    // the field, since endEditing normalises whatever text it finds there.
    endEditing(false);
    if (item.isCustomAddress)
        m_owner.commit(item.parameter.path);
    else
        m_owner.pick(item.server, item.parameter);
}

bool CompletionController::claimsKey(const QKeyEvent *event)
{
    // The keypad flag is ignored because Enter on the keypad carries it; Shift+Return or Ctrl+Up
    // still go unclaimed.
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}

bool CompletionController::handleKey(QKeyEvent *event)
{
    if (!m_isEditing)
        return false;
    // Qt reports Shift+Tab as Backtab. It accepts no row: false lets focus move back, and focusOut
    // then ends the edit.
    if (event->key() == Qt::Key_Backtab) {
        hidePopup();
        return false;
    }
    if (event->key() == Qt::Key_Tab && event->modifiers() == Qt::NoModifier) {
        if (m_isPopupVisible && m_rows.hasValidSelection()) {
            acceptCompletion(m_rows.selectedIndex);
            return true;
        }
        // Focus moves on, and that ends editing.
        hidePopup();
        return false;
    }
    if (!claimsKey(event))
        return false;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        moveSelection(event->key() == Qt::Key_Down);
        break;
    case Qt::Key_Escape:
        pressEscape();
        break;
    // After claimsKey, only Return and Enter are left for this branch.
    default:
        pressReturn();
        break;
    }
    return true;
}

void CompletionController::moveSelection(bool down)
{
    // With the popup closed, an arrow key only reopens it on the whole list; the selection moves
    // from the next press on.
    if (!m_isPopupVisible) {
        refresh(m_field.text(), true);
        return;
    }
    if (down)
        m_rows.selectNext();
    else
        m_rows.selectPrevious();
    if (m_panel)
        m_panel->completionView().setRows(m_rows);
}

void CompletionController::pressReturn()
{
    // An owner that takes an empty address (to unbind) gets it: the operator cleared the field.
    const bool clearedForOwner = m_owner.allowEmpty && m_field.text().trimmed().isEmpty();
    // Without the check for a cleared field, a selected row could be accepted in place of the
    // empty address the owner allows.
    if (m_isPopupVisible && !clearedForOwner
        && m_rows.returnAction(m_field.text()) == CompletionRows::ReturnAction::acceptSelection)
        acceptCompletion(m_rows.selectedIndex);
    else
        commitTypedText();
}

void CompletionController::pressEscape()
{
    if (m_isPopupVisible) {
        hidePopup();
        return;
    }
    m_field.setText(m_owner.address);
    endEditing(false);
}

void CompletionController::commitTypedText()
{
    // No value means there is nothing to commit, and the field falls back to the owner's address.
    // Unlike endEditing, Return does not compare with that address, so an unchanged one is
    // committed too.
    const auto address = OSCAddressOwner::committedAddress(m_field.text(), m_owner.allowEmpty);
    m_field.setText(address.value_or(m_owner.address));
    endEditing(false);
    if (address)
        m_owner.commit(*address);
}

void CompletionController::openFullPaletteFromFooter()
{
    // Ended before the palette opens: if the palette takes the focus, focusOut finds no edit and
    // the address is not delivered twice.
    const std::optional<QString> address = endEditing(true);
    // The palette first: the owner's answer to the commit may rebuild its form, field included.
    if (m_sources.openFullPalette) {
        const auto open = m_sources.openFullPalette;
        open();
    }
    deliver(address);
}

void CompletionController::focusIn(Qt::FocusReason)
{
    // Back from another window: the edit goes on where it was.
    if (m_isEditing)
        return;
    m_isEditing = true;
    // After the focus change has run its course: a click that focused the field also places the
    // cursor, and a focus that does not last opens nothing.
    QTimer::singleShot(0, this, [this] {
        if (m_isEditing)
            refresh(m_field.text(), true);
    });
}

void CompletionController::focusOut(Qt::FocusReason reason)
{
    if (!m_isEditing)
        return;
    // Another window became active, or a context menu opened: the edit is not over.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return;
    deliver(endEditing(true));
}

void CompletionController::textEdited(const QString &text)
{
    if (m_owner.onLiveTextChange) {
        // Called through a copy, so the running function stays alive even if the owner replaces
        // its callback meanwhile.
        const auto onLiveTextChange = m_owner.onLiveTextChange;
        onLiveTextChange(text);
    }
    refresh(text, false);
}

// Leaves the normalised text in the field, or the owner's address if the text is empty and that is
// not allowed. With an owner's address of /a/b, text normalising to /a/c returns /a/c when
// mayCommit is true; text normalising to /a/b returns nothing.
std::optional<QString> CompletionController::endEditing(bool mayCommit)
{
    // Cleared before anything else: clearFocus below calls back into focusOut at once, which would
    // otherwise end the edit a second time and could commit again.
    m_isEditing = false;
    hidePopup();
    const QString address = OSCAddressOwner::normalized(m_field.text());
    std::optional<QString> committed;
    if (address.isEmpty() && !m_owner.allowEmpty) {
        m_field.setText(m_owner.address);
    } else {
        m_field.setText(address);
        if (mayCommit && address != m_owner.address)
            committed = address;
    }
    if (m_field.hasFocus())
        m_field.clearFocus();
    return committed;
}

void CompletionController::deliver(const std::optional<QString> &address) const
{
    if (address)
        m_owner.commit(*address);
}

void CompletionController::showPopup()
{
    QWidget *window = m_field.window();
    if (!m_field.isVisible() || m_rows.isEmpty()) {
        hidePopup();
        return;
    }
    OSCCompletionPanel &panel = ensurePanel();
    // Attached before show because changing the parent hides a widget, and placed before show so
    // that the panel does not appear at its previous position first.
    panel.attachTo(window);
    panel.completionView().setRows(m_rows);
    followWindow(window);
    placePopup();
    panel.show();
    panel.raise();
    m_isPopupVisible = true;
}

void CompletionController::placePopup()
{
    QWidget *window = m_field.window();
    // The panel is a window of its own, so the field, screen and window rectangles are all in
    // global coordinates. Without a screen, the window's frame serves as the available area.
    const QRect field(m_field.mapToGlobal(QPoint(0, 0)), m_field.size());
    const QScreen *screen = m_field.screen();
    const QRect windowFrame = window->frameGeometry();
    const QRect available = screen ? screen->availableGeometry() : windowFrame;
    m_panel->setGeometry(
        CompletionPopupGeometry::frame(field, available, windowFrame, m_rows.size()));
}

void CompletionController::hidePopup()
{
    m_isPopupVisible = false;
    if (m_panel)
        m_panel->hide();
}

// Builds the panel on first need as a child of the field's window, which then owns it. If that
// window deletes it, the QPointer turns null and the next call builds another.
OSCCompletionPanel &CompletionController::ensurePanel()
{
    if (!m_panel) {
        m_panel = new OSCCompletionPanel(m_field.window());
        OSCCompletionView &view = m_panel->completionView();
        view.setOnPick([this](int index) { acceptCompletion(index); });
        view.setOnOpenFullPalette([this] { openFullPaletteFromFooter(); });
    }
    return *m_panel;
}

// The panel is placed in global coordinates, so the window's moves and resizes must be watched to
// keep it at the field. One window is watched at a time; the old one loses its filter before the
// new one gets it.
void CompletionController::followWindow(QWidget *window)
{
    if (m_followedWindow == window)
        return;
    if (m_followedWindow)
        m_followedWindow->removeEventFilter(this);
    m_followedWindow = window;
    window->installEventFilter(this);
}

bool CompletionController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_followedWindow && m_isPopupVisible) {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            placePopup();
        else if (event->type() == QEvent::Hide)
            hidePopup();
    }
    // The window's events are only observed; the base class returns false, so they still reach the
    // window.
    return QObject::eventFilter(watched, event);
}
