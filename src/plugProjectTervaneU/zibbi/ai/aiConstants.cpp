#include "Game/Zibbi/AIConstants.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "Game/TextFileLoad.h"

namespace Game {

AIConstants* aiConstants = nullptr;

AIConstants::AIConstants(const char* path)
    : TagParameters("aiConstants"),
      mGravity(this, "gravity"),
      mDopeCount(this, "dopecount"),
      mDebt(this, "debt"),
      mCameraAngle(this, "camera_angle") {
    // Gravity has no default of its own in the file's format: a value that
    // no file wrote stays marked, so its absence can be told apart.
    mGravity.value = std::numeric_limits<float>::quiet_NaN();
    mDopeCount.value = 2;
    mDebt.value = 10000;
    mCameraAngle.value = 180.0f;
    loadTextFileInto(path, *this);
    // The jump and throw arithmetic divides by gravity, so a missing or zero
    // value would turn every throw into infinities.
    if (!std::isfinite(mGravity.value) || mGravity.value == 0.0f) {
        std::printf("[AIConstants] %s gives no usable \"gravity\": %.1f is used\n", path, double(kDefaultGravity));
        std::fflush(stdout);
        mGravity.value = kDefaultGravity;
    }
}

} // namespace Game
