#pragma once

#include "model/LocalizedError.h"

namespace OSCulatorImporter {
// Why an import could not open its archive. Nothing else in an import fails.
enum class ImportError { invalidPropertyList, missingKeyedArchiverObjects };

LocalizedError localizedError(ImportError error);
} // namespace OSCulatorImporter
