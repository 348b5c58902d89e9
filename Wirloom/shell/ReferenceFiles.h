#pragma once

#include <QString>
#include <optional>

// A stage production's files that the self test and the "dovetone" picture compare against:
// an OSCulator configuration, a Millumin project and the document cleaned from them. They exist
// only on machines that have them, in the folder named by WIRLOOM_REFERENCE_DIR.
struct ReferenceFiles {
    QString osculatorConfiguration;
    QString milluminProject;
    QString cleanedDocument;

    // None when the variable is unset or empty; the files themselves may be missing.
    static std::optional<ReferenceFiles> fromEnvironment();
};
