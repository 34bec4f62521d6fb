// Fake of include/QSystem/Q3D/hooks/modes.h: the tint a test gives one model.
#pragma once

class Q3DModel;

namespace zbtest::fake::q3d {

struct Modes {
    const Q3DModel* tinted = nullptr;
    float rgb[3] = {1, 1, 1};
};
Modes& modes();

} // namespace zbtest::fake::q3d
