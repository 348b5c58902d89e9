/*
 * Turns an import failure into a French and English message; the last case leaves the switch for
 * the final return, so every path yields a message.
 */
#include "ImportError.h"

namespace OSCulatorImporter {
LocalizedError localizedError(ImportError error)
{
    switch (error) {
    case ImportError::invalidPropertyList:
        return { QStringLiteral("Le fichier n'est pas une archive binaire plist valide."),
            QStringLiteral("The file is not a valid binary plist archive.") };
    case ImportError::missingKeyedArchiverObjects:
        break;
    }
    return { QStringLiteral("Structure NSKeyedArchiver introuvable dans le fichier."),
        QStringLiteral("NSKeyedArchiver structure not found in file.") };
}
} // namespace OSCulatorImporter
