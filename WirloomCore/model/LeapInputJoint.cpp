/*
 * Supplies the raw value and the French and English labels of each hand measure, and separates the
 * measures with three coordinates from the single numbers.
 */
#include "LeapInputJoint.h"

namespace {
constexpr VocabularyEntry<LeapInputJoint> leapInputJointEntries[] = {
    { LeapInputJoint::index, "index", "index (Bout de l'index)", "index" },
    { LeapInputJoint::palm, "palm", "palm (Centre de la paume)", "palm" },
    { LeapInputJoint::wrist, "wrist", "wrist (Poignet)", "wrist" },
    { LeapInputJoint::thumb, "thumb", "thumb (Pouce)", "thumb" },
    { LeapInputJoint::middle, "middle", "middle (Majeur)", "middle" },
    { LeapInputJoint::ring, "ring", "ring (Annulaire)", "ring" },
    { LeapInputJoint::pinky, "pinky", "pinky (Auriculaire)", "pinky" },
    { LeapInputJoint::pinch, "pinch", "pinch (Pince pouce-index 0…1)", "pinch (0…1)" },
    { LeapInputJoint::grab, "grab", "grab (Fermeture poing 0…1)", "grab (0…1)" },
    { LeapInputJoint::orientation, "orientation", "orientation (Roll / Pitch / Yaw)",
        "orientation (Roll / Pitch / Yaw)" },
};
} // namespace

std::span<const VocabularyEntry<LeapInputJoint>> Vocabulary<LeapInputJoint>::entries()
{
    return leapInputJointEntries;
}

bool isVector3D(LeapInputJoint joint)
{
    // Written as an exclusion, so orientation counts as a vector through its roll, pitch and yaw.
    // A new single-valued joint must be added here, or it will be taken for a vector.
    return joint != LeapInputJoint::pinch && joint != LeapInputJoint::grab;
}
