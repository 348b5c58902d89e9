/*
 * Settles a quit request, calling ask at most once.
 */
#include "QuitConfirmation.h"

#include "AppModel.h"

bool confirmQuit(AppModel &model, const std::function<QuitChoice()> &ask)
{
    if (!model.hasUnsavedEdits())
        return true;
    switch (ask()) {
    case QuitChoice::discard:
        return true;
    case QuitChoice::cancel:
        return false;
    case QuitChoice::save:
        break;
    }
    for (const QUuid &slotID : model.modifiedSlotIDs()) {
        // The first failure ends the loop; slots saved before it stay saved, and later ones are
        // not tried.
        if (!model.saveSlot(slotID))
            return false;
    }
    return true;
}
