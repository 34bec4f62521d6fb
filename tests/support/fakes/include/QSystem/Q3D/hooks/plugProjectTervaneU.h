// Fake of include/QSystem/Q3D/hooks/plugProjectTervaneU.h: the models
// registered with the cutscene interpolator, in order.
#pragma once

#include <vector>

class Q3DModel;

namespace zbtest::fake::q3d {

struct MovieInterp {
    std::vector<Q3DModel*> registered;
};
MovieInterp& movieInterp();

} // namespace zbtest::fake::q3d
