#pragma once

#include "shell/address/CompletionRows.h"
#include "shell/address/OSCAddressOwner.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class FocusAwareOSCField;
class OSCCompletionPanel;
class QKeyEvent;

// Everything that happens while an OSC address field is edited: focus opens the popup on every
// known address with the current one selected, typing ranks them and offers the typed text as a
// new address, the arrow keys move the selection, Tab and Return accept, Escape closes the popup
// and then reverts, a click on a row accepts it, and the end of editing commits what was typed.
// The popup never takes the keyboard: the field keeps it throughout.
//
// One gesture delivers once: accepting a row calls the owner's pick (or commit, for the custom
// row), Return on typed text commits, and the end of editing that follows adds nothing. An edit
// ended any other way commits only when its normalised text differs from the owner's address.
//
// Focus lost to another window (another application, the palette) is not the end of editing: the
// text, the popup and the editing state stay until the window is active again.
class CompletionController : public QObject {
    Q_OBJECT
public:
    // What the controller needs besides the field and its owner.
    struct Sources {
        // The candidates, prepared for searching; called at every refresh.
        std::function<const OSCQueryParser::SearchIndex &()> candidates;
        // Opens the full palette (after the popup's footer link ended editing).
        std::function<void()> openFullPalette;
    };

    CompletionController(
        FocusAwareOSCField &field, const OSCAddressOwner &owner, Sources sources, QObject *parent);
    ~CompletionController() override;

    bool isEditing() const { return m_isEditing; }
    bool isPopupVisible() const { return m_isPopupVisible; }
    const CompletionRows &rows() const { return m_rows; }
    // Created on the first show and kept; none before.
    OSCCompletionPanel *panel() const;

    // The owner's address changed from `previous`: shown at once, also over what is being typed.
    void ownerAddressChanged(const QString &previous);

    // Recomputes the rows for `text` (the whole list when `initial`), then shows or hides the
    // popup. Does nothing but hide it while the field is not being edited.
    void refresh(const QString &text, bool initial);
    void acceptCompletion(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool handleKey(QKeyEvent *event);
    static bool claimsKey(const QKeyEvent *event);
    void focusIn(Qt::FocusReason reason);
    void focusOut(Qt::FocusReason reason);
    void textEdited(const QString &text);

    void moveSelection(bool down);
    void pressReturn();
    void pressEscape();
    void commitTypedText();
    void openFullPaletteFromFooter();

    // Ends editing; the address the end-of-editing rule gives the owner, when `mayCommit` and it
    // differs from the owner's.
    std::optional<QString> endEditing(bool mayCommit);
    void deliver(const std::optional<QString> &address) const;

    void showPopup();
    void placePopup();
    void hidePopup();
    OSCCompletionPanel &ensurePanel();
    void followWindow(QWidget *window);

    FocusAwareOSCField &m_field;
    const OSCAddressOwner &m_owner;
    Sources m_sources;

    bool m_isEditing = false;
    bool m_isPopupVisible = false;
    CompletionRows m_rows;
    QPointer<OSCCompletionPanel> m_panel;
    QPointer<QWidget> m_followedWindow;
};
