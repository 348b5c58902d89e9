// Unsaved edits: which slots hold a document that differs from what was last opened or saved.
#include "AppModel.h"

bool AppModel::isSlotModified(const ConfigurationSlot &slot) const
{
    if (m_rigSlotIDs.contains(slot.id))
        return false;
    const auto saved = m_savedDocuments.constFind(slot.id);
    return saved != m_savedDocuments.cend() && !slot.document.isStructurallyEqual(*saved);
}

void AppModel::rememberSavedDocument(const QUuid &slotID, const ConnectionDocument &document)
{
    m_savedDocuments.insert(slotID, document);
}

// What the system learnt by itself holds in the saved document too: it is no unsaved edit.
void AppModel::applySystemUpdateToSavedDocument(
    const QUuid &slotID, const ConnectionController::DocumentMutation &update)
{
    const auto saved = m_savedDocuments.find(slotID);
    if (saved != m_savedDocuments.end())
        update(*saved);
}

QList<QUuid> AppModel::modifiedSlotIDs() const
{
    QList<QUuid> modified;
    for (const ConfigurationSlot &slot : m_controller->setlist()) {
        if (isSlotModified(slot))
            modified.append(slot.id);
    }
    if (m_setAside) {
        for (const ConfigurationSlot &slot : m_setAside->setlist) {
            if (isSlotModified(slot))
                modified.append(slot.id);
        }
    }
    return modified;
}

void AppModel::refreshUnsavedEdits()
{
    QSet<QUuid> present;
    // A slot seen for the first time (the start-up document, a slot another part added) starts
    // out clean: what it holds is what it was given.
    for (const ConfigurationSlot &slot : m_controller->setlist()) {
        present.insert(slot.id);
        if (!m_rigSlotIDs.contains(slot.id) && !m_savedDocuments.contains(slot.id))
            rememberSavedDocument(slot.id, slot.document);
    }
    if (m_setAside) {
        for (const ConfigurationSlot &slot : m_setAside->setlist)
            present.insert(slot.id);
    }
    m_savedDocuments.removeIf([&](const auto &entry) { return !present.contains(entry.key()); });

    const QList<QUuid> modified = modifiedSlotIDs();
    const bool activeModified = modified.contains(m_controller->activeSlotID());
    assign(m_isModified, activeModified, &AppModel::isModifiedChanged);
    assign(m_hasUnsavedEdits, !modified.isEmpty(), &AppModel::hasUnsavedEditsChanged);
}
