#pragma once

#include "model/ConfigurationSlot.h"
#include "model/ConnectionDocument.h"

#include <QList>
#include <QObject>
#include <QUuid>
#include <functional>
#include <optional>

// The setlist and its active document, with the undo history. The active document changes in two
// ways. An edit (an operator's gesture, an API call, an OSC command) is one undo step when it
// changes something, and makes the document differ from the one last saved. A system update (what
// discovery learns of the network) is neither: it holds in the active document and in every
// document of its history, so that undo never takes it back, and `systemUpdateApplied` hands it to
// whoever keeps the saved document, so that it never reads as an unsaved change.
//
// It knows nothing of what runs the document (servers, engines, routes): its owner follows
// `setlistChanged`.
class DocumentStore : public QObject {
    Q_OBJECT
public:
    using DocumentMutation = std::function<void(ConnectionDocument &)>;

    static constexpr qsizetype undoCapacity = 100;

    // Starts with one untitled slot holding a document with one local target and one preset.
    explicit DocumentStore(QObject *parent = nullptr);

    const QList<ConfigurationSlot> &setlist() const { return m_setlist; }
    // Replaces the slots as they are: no undo step, the history stays.
    void setSetlist(const QList<ConfigurationSlot> &setlist);
    QUuid activeSlotID() const { return m_activeSlotID; }
    // Ends an open gesture; the history stays.
    void setActiveSlotID(const QUuid &slotID);
    // The active slot's document, else the first slot's, else an empty document.
    ConnectionDocument document() const;
    // The active slot, for the writes that are neither edits nor system updates (live values,
    // the port the receiver fell back to). Whoever writes through it says so by its own signal.
    ConfigurationSlot *activeSlot();
    // The slot whose document `document()` returns; none in an empty setlist.
    ConfigurationSlot *documentSlot();

    // An edit: records an undo step first when the document changes. With no active slot the
    // document becomes the only one.
    void setDocument(const ConnectionDocument &document);
    void edit(const DocumentMutation &mutation);
    // A change nobody made: no undo step; applied to the history and the open gesture's too.
    // Returns whether the active document changed.
    bool applySystemUpdate(const DocumentMutation &update);

    bool undo();
    bool redo();
    void clearUndoHistory();
    const QList<ConnectionDocument> &undoStack() const { return m_undoStack; }
    const QList<ConnectionDocument> &redoStack() const { return m_redoStack; }

    // One undo step for a whole gesture (a drag): inside it the first write that changes
    // something records the document as it was before the gesture, later writes record nothing;
    // every write still takes effect at once. A gesture that ends where it began leaves no step.
    // Undo, redo, a history reset and a configuration switch end an open gesture.
    void beginEditGesture();
    void endEditGesture();
    bool isInEditGesture() const { return m_editGesture.has_value(); }

    // Makes a slot active and returns it; switching to another slot forgets the history. None
    // when no slot has that id.
    std::optional<ConfigurationSlot> switchTo(const QUuid &slotID);
    // The slot a text names: a position from 1, else a slot or document title in any case.
    std::optional<QUuid> slotMatching(const QString &text) const;

signals:
    // The slots or the active slot changed.
    void setlistChanged();
    void historyChanged();
    // A system update of the slot's document, sent before `setlistChanged` so that a listener
    // can apply it to its own copies (the saved document) first.
    void systemUpdateApplied(const QUuid &slotID, const DocumentStore::DocumentMutation &update);

private:
    // The history as it stood when a gesture made its first change, put back when the gesture
    // ends with nothing changed.
    struct EditGesture {
        bool recorded = false;
        QList<ConnectionDocument> undoStackBefore;
        QList<ConnectionDocument> redoStackBefore;
    };

    void recordUndoStep(const ConnectionDocument &current);
    void write(const ConnectionDocument &document);

    QList<ConfigurationSlot> m_setlist;
    QUuid m_activeSlotID;
    QList<ConnectionDocument> m_undoStack;
    QList<ConnectionDocument> m_redoStack;
    std::optional<EditGesture> m_editGesture;
};
