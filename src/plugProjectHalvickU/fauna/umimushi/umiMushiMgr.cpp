// The sea slugs' parameters and their one manager: the normal kind's objects
// first, then the blind kind's, one model with its materials drawn in the
// second buffer, and the body's looping texture animation shared by all.
#include <cstdio>

#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Fauna/UmiMushi.h"
#include "ID32.h"
#include "LoadResource.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/QUtility/QUTException.h"
#include "Sys/MatAnimation.h"
#include "SysShape/Model.h"

namespace Game::UmiMushi {

namespace {
constexpr const char* kMgrSource = "plugProjectHalvickU/umiMushiMgr";
constexpr const char* kBodyAnimation = "/enemy/data/UmiMushi/umimusi_model1.btk";
constexpr uint32_t kLoaderFlags = 0x1240030u;
constexpr uint32_t kModelFlags = 0x20000u;
constexpr uint32_t kMaterialModeMask = 0xF000u;
constexpr uint32_t kMaterialModeSecond = 0x2000u;
} // namespace

ProperParms::ProperParms()
    : damageRate(this, makeID32("fp01"), "ダメージ率", 1.0f, 0.0f, 1.0f),
      turnStartAngle(this, makeID32("fp02"), "回転開始角度", 60.0f, 0.0f, 180.0f),
      turnEndAngle(this, makeID32("fp03"), "回転終了角度", 10.0f, 0.0f, 180.0f),
      searchSpeed(this, makeID32("fp04"), "サーチ移動速度", 10.0f, 0.0f, 100.0f),
      searchTurnRate(this, makeID32("fp06"), "サーチ回転速度率", 0.1f, 0.0f, 1.0f),
      searchTurnMax(this, makeID32("fp07"), "サーチ回転最大速度", 5.0f, 0.0f, 360.0f),
      purpleDamageRate(this, makeID32("fp09"), "紫ゼビダメージ率", 0.0f, 0.0f, 1.0f),
      caveTerritory(this, makeID32("fp10"), "洞窟テリトリー", 200.0f, 0.0f, 500.0f),
      whiteDamage(this, makeID32("fp11"), "白ゼビダメージ", 300.0f, 0.0f, 1000.0f),
      blindLife(this, makeID32("fp12"), "盲目ライフ", 1000.0f, 0.0f, 2000.0f),
      blindWaitTicks(this, makeID32("fp13"), "盲目待ち間隔", 200.0f, 0.0f, 500.0f),
      blindWalkTicks(this, makeID32("fp14"), "盲目移動間隔", 200.0f, 0.0f, 500.0f),
      attackWaitTicks(this, makeID32("ip01"), "攻撃後待ち時間", 100, 0, 300) {}

Mgr::Mgr(int count, uint8_t viewCount_) : EnemyMgrBase(count, viewCount_) { name = "ウミムシマネージャ"; }

Mgr::~Mgr() { delete texAnimation; }

void Mgr::createObj(int count) {
    objects = new Obj[count];
    int stamped = 0;
    for (int type : {kNormalType, kBlindType}) {
        const uint32_t reserved = generalEnemyMgr ? generalEnemyMgr->getEnemyNum(type, false) : 0;
        for (uint32_t i = 0; i < reserved && stamped < count; ++i) objects[stamped++].enemyType = type;
    }
}

// No first calculation and no locked display lists: the body colour is
// written into its material every frame.
SysShape::Model* Mgr::createModel() { return new SysShape::Model(modelData, kModelFlags, viewCount); }

void Mgr::loadModelData() {
    EnemyMgrBase::loadModelData();
    if (!modelData) return;
    Q3DMaterialTable& table = modelData->materialTable;
    for (uint16_t i = 0; i < table.count; ++i)
        if (Q3DMaterial* material = table.getMaterial(i))
            material->materialMode = (material->materialMode & ~kMaterialModeMask) | kMaterialModeSecond;
}

void Mgr::loadTexData() {
    if (!modelData) return;
    SysShape::Model::enableMaterialAnim(modelData, 0);
    if (!LoadResource::mgr) QUTException::panic(kMgrSource, 91, "Z2Assert");
    LoadResource::Arg arg(kBodyAnimation);
    uint32_t size = 0;
    arg.size = &size;
    LoadResource::Node* node = LoadResource::mgr->load(arg);
    if (!node || !node->data) QUTException::panicMissingFile(kMgrSource, 91, kBodyAnimation, "Z2Assert");
    texAnimation = new Sys::MatTexAnimation();
    // Bounded by the loaded length, an empty file's 0 among them; the
    // reader's lines name the file.
    {
        QUTException::ReadingGameFile reading(kBodyAnimation);
        texAnimation->connect(node->data, modelData, int32_t(node->size));
    }
    // Another kind of animation in the file was said by its loader: the
    // body then stays unscrolled.
    if (!texAnimation->animation) {
        std::printf("[Enemy] UmiMushi: %s holds no texture animation; the body does not scroll\n", kBodyAnimation);
        delete texAnimation;
        texAnimation = nullptr;
    }
}

Q3DModelData* Mgr::loadBmd(void* resource) { return loadModelFile(resource, kLoaderFlags); }

EnemyMgrBase* createMgr(int typeID, int count, uint8_t views) {
    return typeID == kBaseType ? new Mgr(count, views) : nullptr;
}

void registerCreators() { GeneralEnemyMgr::registerMgrCreator(kBaseType, createMgr); }

} // namespace Game::UmiMushi
