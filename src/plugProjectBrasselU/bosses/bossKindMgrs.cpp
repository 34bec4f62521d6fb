// The six further bosses' managers: the common pattern with each species'
// model flags and material animations.
#include "Game/Bosses/BossMgrs.h"
#include "Game/Fauna/DangoMushi.h"
#include "Game/ModelSetUp.h"
#include "Game/Fauna/Queen.h"
#include "Game/Fauna/SnakeCrow.h"
#include "Game/Fauna/SnakeWhole.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "SysShape/Model.h"

namespace Game {

namespace {

constexpr uint32_t kOwnListModelFlags = 0x40000;
constexpr uint32_t kBodyListModelFlags = 0x80000;
constexpr uint32_t kBodyListFlags = 0x1000000;

const BossKindInfo& row(int typeID) { return *findBossKind(typeID); }

// The base model's set-up after its construction.
SysShape::Model* setUpModel(SysShape::Model* model) { return calcAndLockModel(model); }

} // namespace

namespace DangoMushi {
Mgr::Mgr(int count, uint8_t viewCount_) : BossKindMgr(row(94), count, viewCount_) { name = "ダンゴムシマネージャ"; }
// The "body" material gets display lists of its own in every model, then
// the base set-up.
SysShape::Model* Mgr::createModel() {
    SysShape::Model* model = createPlainBossModel(modelData, kBodyListModelFlags, viewCount);
    createOwnMaterialLists(*model, "body", kBodyListFlags);
    return setUpModel(model);
}
void Mgr::loadTexData() {
    loadBossMatAnimation(modelData, "/enemy/data/DangoMushi/dangomushi.brk", tevAnimation,
                         "src/plugProjectBrasselU/DangoMushiMgr", 107);
}
} // namespace DangoMushi

namespace Queen {
Mgr::Mgr(int count, uint8_t viewCount_) : BossKindMgr(row(30), count, viewCount_) {
    name = "クィーンチャッピーマネージャ";
}
SysShape::Model* Mgr::createModel() { return createPlainBossModel(modelData, kOwnListModelFlags, viewCount); }
void Mgr::loadTexData() {
    loadBossMatAnimation(modelData, "/enemy/data/Queen/queenderede_model.btk", texAnimation,
                         "src/plugProjectBrasselU/QueenMgr", 108);
}
} // namespace Queen

namespace SnakeCrow {
Mgr::Mgr(int count, uint8_t viewCount_) : BossKindMgr(row(34), count, viewCount_) { name = "ヘビガラスマネージャ"; }
Mgr::~Mgr() {}
} // namespace SnakeCrow

namespace SnakeWhole {
Mgr::Mgr(int count, uint8_t viewCount_) : BossKindMgr(row(70), count, viewCount_) { name = "ヘビガラス全身マネージャ"; }
Mgr::~Mgr() {}
} // namespace SnakeWhole

} // namespace Game
