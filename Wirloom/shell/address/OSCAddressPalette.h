#pragma once

#include <QUuid>
#include <optional>

class AppModel;

// The address field's way into the OSCQuery palette, shared by its palette button and its popup's
// footer link.
namespace OSCAddressPalette {
// Points the inspector's OSCQuery browser at the field's target when the document has it (the
// palette itself always opens on all servers), then asks for the palette with an empty search.
void open(AppModel &model, const std::optional<QUuid> &targetID);
} // namespace OSCAddressPalette
