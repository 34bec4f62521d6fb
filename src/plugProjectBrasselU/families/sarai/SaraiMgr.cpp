/*
 * Supplies the managers for three related flyer types through one creator. registerCreators hands
 * createMgr to GeneralEnemyMgr under each type, and createFlyerMgr picks the class from the
 * typeID. The Demon and BombSarai managers also load with flags of their own and adjust their
 * shapes afterwards.
 */
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Fauna/Sarai.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DShape.h"

namespace Game {

namespace {

constexpr uint32_t kDemonLoadFlags = 0x240030u;
constexpr uint32_t kBombSaraiLoadFlags = 0x20240030u;
// Matrix-load mode 2 in bits 12 to 15 of every shape's flag word: each
// shape's draw matrix also goes into the texture-matrix slots.
constexpr uint32_t kShapeMtxMask = 0xF000u;
constexpr uint32_t kShapeMtxMode2 = 0x2000u;

// A null model is passed over. Bits outside the mask survive: 0x51234 becomes 0x50234 and then
// 0x52234.
void setTexMtxMode2(Q3DModelData* data) {
    if (!data) return;
    Q3DShapeTable& shapes = data->shapeTable;
    for (uint16_t i = 0; i < shapes.count; ++i)
        if (Q3DShape* shape = shapes.getShape(i)) shape->flags = (shape->flags & ~kShapeMtxMask) | kShapeMtxMode2;
}

EnemyMgrBase* createFlyerMgr(int typeID, int count, uint8_t views) {
    if (typeID == Sarai::kType) return new Sarai::Mgr(count, views);
    if (typeID == Demon::kType) return new Demon::Mgr(count, views);
    if (typeID == BombSarai::kType) return new BombSarai::Mgr(count, views);
    // An unknown type yields null, so a type registered below needs its own branch here too.
    return nullptr;
}

} // namespace

namespace Demon {

Mgr::Mgr(int count, uint8_t viewCount_) : EnemyMgrBase(count, viewCount_) { name = "オニサライマネージャ"; }

Mgr::~Mgr() {}

void Mgr::loadModelData() {
    // The base call comes first because modelData must be loaded before its shapes can be changed.
    EnemyMgrBase::loadModelData();
    setTexMtxMode2(modelData);
}

Q3DModelData* Mgr::loadBmd(void* resource) { return loadModelFile(resource, kDemonLoadFlags); }

} // namespace Demon

namespace BombSarai {

Mgr::Mgr(int count, uint8_t viewCount_) : EnemyMgrBase(count, viewCount_) { name = "バクダンサライマネージャ"; }

Mgr::~Mgr() {}

void Mgr::loadModelData() {
    EnemyMgrBase::loadModelData();
    setTexMtxMode2(modelData);
}

Q3DModelData* Mgr::loadBmd(void* resource) { return loadModelFile(resource, kBombSaraiLoadFlags); }

} // namespace BombSarai

namespace Sarai {

EnemyMgrBase* createMgr(int typeID, int count, uint8_t viewCount) { return createFlyerMgr(typeID, count, viewCount); }

void registerCreators() {
    GeneralEnemyMgr::registerMgrCreator(kType, createMgr);
    GeneralEnemyMgr::registerMgrCreator(Demon::kType, createMgr);
    GeneralEnemyMgr::registerMgrCreator(BombSarai::kType, createMgr);
}

} // namespace Sarai

} // namespace Game
