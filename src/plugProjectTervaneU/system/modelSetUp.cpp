// Models calculated once and their display lists locked.
#include "Game/ModelSetUp.h"

#include "QSystem/Q3D/Q3DModel.h"
#include "SysShape/Model.h"

namespace Game {

SysShape::Model* calcAndLockModel(SysShape::Model* model) {
    Q3DModel* q3d = model ? model->q3dModel : nullptr;
    if (!q3d) return model;
    q3d->calc();
    q3d->calcMaterial();
    q3d->makeDisplayLists();
    q3d->lock();
    return model;
}

} // namespace Game
