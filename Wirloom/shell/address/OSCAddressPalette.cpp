/*
 * Opens the palette in every case; a missing or unknown target only leaves the browser's current
 * server selection unchanged.
 */
#include "OSCAddressPalette.h"

#include "shell/AppModel.h"

namespace OSCAddressPalette {
void open(AppModel &model, const std::optional<QUuid> &targetID)
{
    if (targetID) {
        if (const auto target = model.controller().document().target(targetID))
            model.setSelectedOSCQueryServer(target->name);
    }
    model.shellServices().showPalette(QString());
}
} // namespace OSCAddressPalette
