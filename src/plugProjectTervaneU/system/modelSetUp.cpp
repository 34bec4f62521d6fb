// Models calculated once and their display lists locked.
#include "Game/ModelSetUp.h"

#include <cstring>

#include "QSystem/Q3D/Q3DMaterialTable.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DPacket.h"
#include "QSystem/QUtility/QUTNameTab.h"
#include "SysShape/Model.h"

namespace Game {

// A null model, or one without a Q3D model, comes back unchanged. The order matters: matrices and
// materials are calculated before the lists are made, and the lock comes last.
SysShape::Model* calcAndLockModel(SysShape::Model* model) {
    Q3DModel* q3d = model ? model->q3dModel : nullptr;
    if (!q3d) return model;
    q3d->calc();
    q3d->calcMaterial();
    q3d->makeDisplayLists();
    q3d->lock();
    return model;
}

// The model must have its Q3D model already. The loop does not stop at the first match, so
// materials sharing the name are all handled, and an unknown name does nothing.
void createOwnMaterialLists(SysShape::Model& model, const char* material, uint32_t flags) {
    Q3DModel* q3d = model.q3dModel;
    const Q3DMaterialTable& table = q3d->modelData->materialTable;
    if (!table.names) return;
    const QUTNameTab names(table.names);
    for (uint16_t i = 0; i < table.count; ++i) {
        const char* name = names.getName(i);
        if (!name || std::strcmp(name, material) != 0) continue;
        Q3DMatPacket& packet = q3d->matPackets[i];
        // Falls back to the head of the packet's shape list when no initial shape packet is set.
        Q3DShapePacket* first = packet.initShapePacket ? packet.initShapePacket : packet.shapePackets;
        if (first) first->createDisplayLists(flags);
    }
}

} // namespace Game
