// Where the router keeps what is no edit: the active document as stored.
#include "ConnectionController.h"

ConnectionDocument *ConnectionController::liveDocument(bool orFirst)
{
    if (ConfigurationSlot *slot = activeSlot())
        return &slot->document;
    if (orFirst && !m_setlist.isEmpty())
        return &m_setlist.first().document;
    return nullptr;
}
