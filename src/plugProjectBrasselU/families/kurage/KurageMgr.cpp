/*
 * Creates the managers of the two floater kinds and adjusts the model they load. Both kinds share
 * one manager base, which takes its name from the Kind table, loads the model through the common
 * enemy code and then changes the matrix mode of its shapes. The type number decides which object
 * class and table go together.
 */
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Fauna/Kurage.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DShape.h"

namespace Game::Floater {

namespace {

constexpr uint32_t kLoaderFlags = 0x20240030u;
// Matrix-load mode 2 in bits 12 to 15 of every shape's flag word: each
// shape's draw matrix also goes into the texture-matrix slots.
constexpr uint32_t kShapeMtxMask = 0xF000u;
constexpr uint32_t kShapeMtxMode2 = 0x2000u;

} // namespace

MgrBase::MgrBase(const Kind& kind_, int count, uint8_t viewCount_) : EnemyMgrBase(count, viewCount_), kind(kind_) {
    name = kind.mgrName;
}

Q3DModelData* MgrBase::loadBmd(void* resource) { return loadModelFile(resource, kLoaderFlags); }

void MgrBase::loadModelData() {
    EnemyMgrBase::loadModelData();
    if (!modelData) return;
    Q3DShapeTable& shapes = modelData->shapeTable;
    // Bits outside the mask survive: 0x1234 becomes 0x2234. This must follow the base load, which
    // supplies the shapes.
    for (uint16_t i = 0; i < shapes.count; ++i)
        if (Q3DShape* shape = shapes.getShape(i)) shape->flags = (shape->flags & ~kShapeMtxMask) | kShapeMtxMode2;
}

EnemyMgrBase* createMgr(int typeID, int count, uint8_t views) {
    if (typeID == Kurage::kType) return new Mgr<Kurage::Obj>(kKurage, count, views);
    if (typeID == OniKurage::kType) return new Mgr<OniKurage::Obj>(kOniKurage, count, views);
    return nullptr;
}

void registerCreators() {
    GeneralEnemyMgr::registerMgrCreator(Kurage::kType, createMgr);
    GeneralEnemyMgr::registerMgrCreator(OniKurage::kType, createMgr);
}

} // namespace Game::Floater
