// What the boss managers share beyond the frame: the shape flag field, the
// species' material animations from the disc, the plain model, and the
// creators every species enters by its type id.
#include <cstdint>
#include <cstring>

#include "Game/Fauna/BigFoot.h"
#include "Game/Fauna/BigTreasure.h"
#include "Game/Bosses/BossMgrs.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "LoadResource.h"
#include "QSystem/Q3D/Q3DMaterialTable.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DPacket.h"
#include "QSystem/Q3D/Q3DShape.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTNameTab.h"
#include "SysShape/Model.h"

namespace Game {

namespace {

constexpr uint32_t kShapeFieldMask = 0xF000u;
constexpr uint32_t kShapeFieldValue = 0x2000u;

template <class SpeciesMgr>
EnemyMgrBase* makeMgr(int, int count, uint8_t viewCount) {
    return new SpeciesMgr(count, viewCount);
}

} // namespace

void setBossShapeField(Q3DModelData* data) {
    if (!data) return;
    Q3DShapeTable& shapes = data->shapeTable;
    for (uint32_t i = 0; i < shapes.count; ++i) {
        Q3DShape* shape = shapes.getShape(i);
        if (shape) shape->flags = (shape->flags & ~kShapeFieldMask) | kShapeFieldValue;
    }
}

void loadBossMatAnimation(Q3DModelData* data, const char* path, Sys::MatBaseAnimation& animation, const char* source,
                          int line) {
    if (data) SysShape::Model::enableMaterialAnim(data, 0);
    uint32_t length = 0;
    LoadResource::Arg arg(path);
    arg.size = &length;
    LoadResource::Node* node = LoadResource::mgr ? LoadResource::mgr->load(arg) : nullptr;
    if (!node || !node->data)
        QUTException::panicMissingFile(source, line, path, "Z2Assert: %s cannot be loaded\n", path);
    // The loader knows the file's length, an empty file's 0 among them: the
    // animation's reader is bounded by it, and its lines name the file.
    {
        QUTException::ReadingGameFile reading(path);
        animation.connect(node->data, data, int32_t(length));
    }
    if (!animation.getAnimation())
        QUTException::panicMissingFile(source, line, path, "Z2Assert: %s holds no animation\n", path);
}

SysShape::Model* createPlainBossModel(Q3DModelData* data, uint32_t flags, uint8_t viewCount) {
    return new SysShape::Model(data, flags, viewCount);
}

void registerBossMgrCreators() {
    GeneralEnemyMgr::registerMgrCreator(69, makeMgr<BigFoot::Mgr>);
    GeneralEnemyMgr::registerMgrCreator(73, makeMgr<BigTreasure::Mgr>);
    GeneralEnemyMgr::registerMgrCreator(56, makeMgr<Damagumo::Mgr>);
    GeneralEnemyMgr::registerMgrCreator(94, makeMgr<DangoMushi::Mgr>);
    GeneralEnemyMgr::registerMgrCreator(66, makeMgr<Houdai::Mgr>);
    GeneralEnemyMgr::registerMgrCreator(30, makeMgr<Queen::Mgr>);
    GeneralEnemyMgr::registerMgrCreator(34, makeMgr<SnakeCrow::Mgr>);
    GeneralEnemyMgr::registerMgrCreator(70, makeMgr<SnakeWhole::Mgr>);
}

} // namespace Game
