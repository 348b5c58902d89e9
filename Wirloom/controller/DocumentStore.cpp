/*
 * Keeps a list of document slots, one of them active by id, with undo and redo stacks of whole
 * documents. An edit goes through setDocument(), which records the old document before write()
 * replaces it and signals; undo and redo push the current document on the opposite stack and use
 * the same write(). System updates leave that path and change the active document and the stacks
 * together. A gesture has to be closed while its own slot is still active, because closing it
 * compares the current document with the last undo entry.
 */
#include "DocumentStore.h"

#include <algorithm>

namespace {
ConnectionDocument startupDocument()
{
    OSCTarget target;
    target.id = QUuid::createUuid();
    target.index = 1;
    target.name = QStringLiteral("Kinevo");
    target.host = QStringLiteral("127.0.0.1");
    target.port = 2337;
    target.oscQueryPort = 2338;
    target.isOnline = true;

    ConnectionSnapshot preset;
    preset.id = QUuid::createUuid();
    preset.name = QStringLiteral("Default Mapping");
    preset.sendValuesOnRecall = true;

    ConnectionDocument document;
    document.name = ConnectionDocument::untitledName();
    document.targets = { target };
    document.snapshots = { preset };
    document.activeSnapshotID = preset.id;
    return document;
}
} // namespace

DocumentStore::DocumentStore(QObject *parent)
    : QObject(parent)
{
    const ConnectionDocument document = startupDocument();
    ConfigurationSlot slot;
    slot.id = QUuid::createUuid();
    slot.title = document.name;
    slot.document = document;
    m_setlist = { slot };
    m_activeSlotID = slot.id;
}

void DocumentStore::setSetlist(const QList<ConfigurationSlot> &setlist)
{
    // The active id is left alone, so when no new slot carries it, document() falls back to the
    // first slot.
    m_setlist = setlist;
    emit setlistChanged();
}

void DocumentStore::setActiveSlotID(const QUuid &slotID)
{
    // Closed before the id changes: endEditGesture() reads document(), which afterwards would be
    // the new slot's, compared with an undo entry of the old one.
    endEditGesture();
    m_activeSlotID = slotID;
    emit setlistChanged();
}

ConfigurationSlot *DocumentStore::activeSlot()
{
    for (ConfigurationSlot &slot : m_setlist) {
        if (slot.id == m_activeSlotID)
            return &slot;
    }
    return nullptr;
}

ConfigurationSlot *DocumentStore::documentSlot()
{
    ConfigurationSlot *slot = activeSlot();
    return slot || m_setlist.isEmpty() ? slot : &m_setlist.first();
}

ConnectionDocument DocumentStore::document() const
{
    for (const ConfigurationSlot &slot : m_setlist) {
        if (slot.id == m_activeSlotID)
            return slot.document;
    }
    if (!m_setlist.isEmpty())
        return m_setlist.first().document;
    return ConnectionDocument {};
}

void DocumentStore::setDocument(const ConnectionDocument &document)
{
    const ConnectionDocument current = this->document();
    // A change that is not structural is still written below, but costs no undo step.
    if (!document.isStructurallyEqual(current))
        recordUndoStep(current);
    write(document);
}

void DocumentStore::edit(const DocumentMutation &mutation)
{
    ConnectionDocument edited = document();
    mutation(edited);
    setDocument(edited);
}

void DocumentStore::write(const ConnectionDocument &document)
{
    if (ConfigurationSlot *slot = activeSlot()) {
        slot->document = document;
        slot->title = document.name;
    } else {
        ConfigurationSlot fresh;
        fresh.title = document.name;
        fresh.document = document;
        m_setlist = { fresh };
        m_activeSlotID = fresh.id;
    }
    emit setlistChanged();
}

bool DocumentStore::applySystemUpdate(const DocumentMutation &update)
{
    ConfigurationSlot *slot = activeSlot();
    if (!slot)
        return false;
    // The update is tried on a copy, so when it changes nothing structural, document and history
    // stay untouched and no signal goes out.
    ConnectionDocument updated = slot->document;
    update(updated);
    if (updated.isStructurallyEqual(slot->document))
        return false;
    // The mutation runs once more for each stored document, so it must cope with documents that
    // differ from the active one.
    const auto updateEach = [&update](QList<ConnectionDocument> &documents) {
        for (ConnectionDocument &document : documents)
            update(document);
    };
    updateEach(m_undoStack);
    updateEach(m_redoStack);
    if (m_editGesture) {
        updateEach(m_editGesture->undoStackBefore);
        updateEach(m_editGesture->redoStackBefore);
    }
    slot->document = std::move(updated);
    emit systemUpdateApplied(slot->id, update);
    emit setlistChanged();
    return true;
}

void DocumentStore::recordUndoStep(const ConnectionDocument &current)
{
    // Later writes of a gesture stop here. The first one saves both stacks before the append and
    // the clear below, so that endEditGesture() can bring back even the redo steps.
    if (m_editGesture) {
        if (m_editGesture->recorded)
            return;
        *m_editGesture = EditGesture { true, m_undoStack, m_redoStack };
    }
    m_undoStack.append(current.strippedOfTelemetry());
    if (m_undoStack.size() > undoCapacity)
        m_undoStack.remove(0, m_undoStack.size() - undoCapacity);
    m_redoStack.clear();
    emit historyChanged();
}

void DocumentStore::beginEditGesture()
{
    endEditGesture();
    m_editGesture = EditGesture {};
}

void DocumentStore::endEditGesture()
{
    if (!m_editGesture)
        return;
    const EditGesture gesture = std::move(*m_editGesture);
    m_editGesture.reset();
    // The last undo entry is the document from before the gesture. A value dragged from 5 to 9 and
    // back to 5 matches it, so the step is taken out again.
    if (!gesture.recorded || m_undoStack.isEmpty()
        || !document().isStructurallyEqual(m_undoStack.last()))
        return;
    m_undoStack = gesture.undoStackBefore;
    m_redoStack = gesture.redoStackBefore;
    emit historyChanged();
}

bool DocumentStore::undo()
{
    // Ending the gesture may drop its step, so the test for an empty stack has to come after.
    endEditGesture();
    if (m_undoStack.isEmpty())
        return false;
    const ConnectionDocument previous = m_undoStack.takeLast();
    m_redoStack.append(document().strippedOfTelemetry());
    write(previous);
    emit historyChanged();
    return true;
}

bool DocumentStore::redo()
{
    endEditGesture();
    if (m_redoStack.isEmpty())
        return false;
    const ConnectionDocument next = m_redoStack.takeLast();
    m_undoStack.append(document().strippedOfTelemetry());
    write(next);
    emit historyChanged();
    return true;
}

void DocumentStore::clearUndoHistory()
{
    m_editGesture.reset();
    m_undoStack.clear();
    m_redoStack.clear();
    emit historyChanged();
}

std::optional<ConfigurationSlot> DocumentStore::switchTo(const QUuid &slotID)
{
    const auto slot = std::find_if(m_setlist.cbegin(), m_setlist.cend(),
        [&](const ConfigurationSlot &candidate) { return candidate.id == slotID; });
    if (slot == m_setlist.cend())
        return std::nullopt;
    // A copy: listeners of the change may replace the setlist.
    const ConfigurationSlot active = *slot;
    endEditGesture();
    if (m_activeSlotID != active.id)
        clearUndoHistory();
    m_activeSlotID = active.id;
    emit setlistChanged();
    return active;
}

std::optional<QUuid> DocumentStore::slotMatching(const QString &text) const
{
    const QString key = text.trimmed();
    bool isNumber = false;
    // A position in range wins over a title: among three slots, "2" is the second even if another
    // is titled "2", while "7" is looked up as a title.
    const qlonglong number = key.toLongLong(&isNumber);
    if (isNumber && number >= 1 && number <= m_setlist.size())
        return m_setlist.at(number - 1).id;
    for (const ConfigurationSlot &slot : m_setlist) {
        if (slot.title.compare(key, Qt::CaseInsensitive) == 0
            || slot.document.name.compare(key, Qt::CaseInsensitive) == 0)
            return slot.id;
    }
    return std::nullopt;
}
