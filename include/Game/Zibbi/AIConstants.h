// Defined in src/plugProjectTervaneU/zibbi/ai.
// The Zibbi AI's global tuning values, read from "/user/Tervane/aiConstants.txt"
// at game-system start-up.
#pragma once

#include "TagParameters.h"

namespace Game {

class AIConstants : public TagParameters {
public:
    static constexpr const char* kPath = "/user/Tervane/aiConstants.txt";
    // Without the file (or the key) gravity still has to be usable: the
    // jump and throw arithmetic divides by it.
    static constexpr float kDefaultGravity = 980.0f;

    // Reads the file at `path`; keys it lacks keep their defaults.
    explicit AIConstants(const char* path = kPath);

    // Declared in this order; the list runs newest-first.
    PrimTagParm<float> mGravity;
    PrimTagParm<int> mDopeCount;
    PrimTagParm<int> mDebt;
    PrimTagParm<float> mCameraAngle; // degrees
};

// The global instance, null outside game sections.
extern AIConstants* aiConstants;

// The movers' downward acceleration; the default outside game sections.
inline float aiGravity() { return aiConstants ? aiConstants->mGravity.value : AIConstants::kDefaultGravity; }

} // namespace Game
