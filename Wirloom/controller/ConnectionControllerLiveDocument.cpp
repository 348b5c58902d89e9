// Where the router keeps what is no edit: the active document as stored.
#include "ConnectionController.h"

ConnectionDocument *ConnectionController::liveDocument(bool orFirst)
{
    ConfigurationSlot *slot = orFirst ? m_documents.documentSlot() : m_documents.activeSlot();
    return slot ? &slot->document : nullptr;
}
