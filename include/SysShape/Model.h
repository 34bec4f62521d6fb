// Models over the 3D library's model instances. What the animators need of a
// model so far: its 3D model, whose model data names the calculation kind.
// The joints, visibility and view passes come with the model itself.
#pragma once

#include <cstdint>

class Q3DModel;

namespace SysShape {

class Model {
public:
    Q3DModel* q3dModel = nullptr;
};

} // namespace SysShape
