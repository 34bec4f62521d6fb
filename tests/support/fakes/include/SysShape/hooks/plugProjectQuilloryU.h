// Fake of include/SysShape/hooks/plugProjectQuilloryU.h: the data root a test
// hands the effect kinds, or none (no particle manager).
#pragma once

class ModelEffectDataRoot;

namespace zbtest::fake::sysshape {

struct Particles {
    ModelEffectDataRoot* root = nullptr;
};
Particles& particles();

} // namespace zbtest::fake::sysshape
