// The species manager's set-up: its files from the enemy data archives and
// the enemy parameter archive, and each pool entry's model, animator and
// collision tree.
#include <cstdio>

#include "CollInfo.h"
#include "Game/Enemies/EnemyAnimatorBase.h"
#include "Game/Enemies/EnemyStone.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyInfo.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/ModelSetUp.h"
#include "LoadResource.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DModelLoader.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QUtility/QUTException.h"
#include "Stream.h"
#include "SysShape/AnimMgr.h"
#include "SysShape/Model.h"
#include "ZSGame/SysFactory.h"

namespace Game {

namespace {

constexpr const char* kEnemyMgrBaseResourcesSource = "src/plugProjectCorvaleU/enemyMgrBase";
constexpr uint32_t kBmdFlags = 0x240010;
constexpr uint32_t kBdlFlags = 0x2000;
constexpr uint32_t kSharedListFlags = 0x40000;
constexpr uint32_t kModelFlags = 0x20000;
constexpr int kPathLength = 128;

struct Path {
    char text[kPathLength];
};

Path formatPath(const char* format, const char* folder) {
    Path path;
    std::snprintf(path.text, sizeof(path.text), format, folder);
    return path;
}

// The archive mounted from the disc for that path; null when it is missing.
QKRArchive* mountDataArchive(const char* path) {
    if (!LoadResource::mgr) return nullptr;
    LoadResource::Arg arg(path);
    LoadResource::Node* node = LoadResource::mgr->mountArchive(arg);
    return node ? node->archive : nullptr;
}

// The length of a resource of some mounted volume; -1 when none holds it.
int32_t resourceLength(const void* resource) { return QKRFileLoader::getGlobalResSize(resource); }

} // namespace

void EnemyMgrBase::loadResource() {
    if (!isTypeValid()) return;
    loadModelData();
    loadAnimData();
    loadTexData();
}

// A model or animation that cannot be made stops the game naming the
// species' archive it came from.
void EnemyMgrBase::loadModelData() {
    const Path path = formatPath("/enemy/data/%s/model.szs", sourceName(kEnemyFileModel));
    const QUTException::ReadingGameFile reading(path.text);
    makeModelData(mountDataArchive(path.text));
}

void EnemyMgrBase::makeModelData(QKRArchive* archive) {
    Q3DModelData* data = nullptr;
    if (void* bmd = QKRFileLoader::getGlobalResource("enemy.bmd", archive)) {
        data = loadBmd(bmd);
    } else if (void* bdl = QKRFileLoader::getGlobalResource("enemy.bdl", archive)) {
        data = loadBdl(bdl);
    }
    if (!data) QUTException::panic(kEnemyMgrBaseResourcesSource, 815, "EnemyMgrBase:Can not make mdlData\n");
    modelData = data;
    modelData->createSharedDisplayLists(kSharedListFlags);
    modelData->makeSharedDisplayLists();
}

// The model files come from an archive whose blocks know their length; the
// loaders are bounded by it.
Q3DModelData* EnemyMgrBase::loadBmd(void* resource) { return loadModelFile(resource, kBmdFlags); }

Q3DModelData* EnemyMgrBase::loadModelFile(void* resource, uint32_t loaderFlags) {
    const int32_t length = resourceLength(resource);
    return length > 0 ? Q3DModelLoader::load(resource, uint32_t(length), loaderFlags) : nullptr;
}

Q3DModelData* EnemyMgrBase::loadBdl(void* resource) {
    const int32_t length = resourceLength(resource);
    return length > 0 ? Q3DModelLoader::loadDisplayList(resource, uint32_t(length), kBdlFlags) : nullptr;
}

void EnemyMgrBase::loadAnimData() {
    const Path path = formatPath("/enemy/data/%s/anim.szs", sourceName(kEnemyFileAnim));
    const QUTException::ReadingGameFile reading(path.text);
    QKRArchive* archive = mountDataArchive(path.text);
    if (!archive) {
        animMgr = nullptr;
        return;
    }
    const Path list = formatPath("%s/enemyAnimMgr.txt", sourceName(kEnemyFileAnimList));
    animMgr = enemyParmArchive ? SysShape::AnimMgr::load(enemyParmArchive, list.text, modelData, archive, "") : nullptr;
}

// The base changes no texture; the name is resolved as the species do.
void EnemyMgrBase::loadTexData() { (void)sourceName(kEnemyFileTexture); }

// The animation sounds come from the sound system's key archive, in the
// type's sound folder. A silent run has no sound system and so no archive:
// its enemies keep no sound data rather than stopping the game.
void EnemyMgrBase::setupTypeResources() {
    if (!isTypeValid() || !animMgr) return;
    const char* folder = EnemyInfoFunc::getEnemyResName(getEnemyTypeID(), kEnemyInfoAny);
    ZSGame::KeyArcMgr* keys = ZSGame::KeyArcMgr::getInstance();
    if (!keys || !keys->archive) return;
    animMgr->loadSoundData(folder, keys->archive);
    animMgr->registerSounds(nullptr);
}

void EnemyMgrBase::readStoneFile(const char* path) {
    void* file = enemyParmArchive ? enemyParmArchive->getResource(path) : nullptr;
    if (!file) return;
    RamStream stream(file, enemyParmArchive->getResSize(file));
    stream.mode = STREAM_MODE_TEXT;
    stream.tabDepth = 0;
    readEnemyStoneInfo(stream, stoneInfo, path);
}

void EnemyMgrBase::initStoneSetting() {
    if (!isTypeValid()) return;
    readStoneFile(formatPath("%s/enemyStoneInfo.txt", sourceName(kEnemyFileStone)).text);
}

void EnemyMgrBase::loadStoneSettingFrom(const char* path) { readStoneFile(path); }

void EnemyMgrBase::readParmsFile(const char* path) {
    if (parms && enemyParmArchive) parms->loadFile(enemyParmArchive, path);
    for (int i = 0; i < maxObjects; ++i) getEnemy(i)->parms = parms;
}

void EnemyMgrBase::initParms() {
    if (!isTypeValid()) return;
    readParmsFile(formatPath("%s/enemyParm.txt", sourceName(kEnemyFileParms)).text);
}

void EnemyMgrBase::loadParmsFrom(const char* path) { readParmsFile(path); }

SysShape::Model* EnemyMgrBase::createModel() {
    return calcAndLockModel(new SysShape::Model(modelData, kModelFlags, viewCount));
}

void EnemyMgrBase::initObjects() {
    if (!isTypeValid()) return;
    for (int i = 0; i < maxObjects; ++i) {
        EnemyBase* enemy = getEnemy(i);
        SysShape::Model* model = createModel();
        if (animMgr) animMgr->model = model;
        enemy->poolIndex = uint8_t(i);
        enemy->manager = this;
        enemy->model = model;
        enemy->stoneShell = new EnemyStone::Obj(enemy, &stoneInfo);
        if (enemy->animator) enemy->animator->setAnimMgr(animMgr);
        enemy->initMouthSlots();
        enemy->initWalkSmokeEffect();
    }
    const Path coll = formatPath("%s/enemyColl.txt", sourceName(kEnemyFileColl));
    collPartFactory = enemyParmArchive ? CollPartFactory::load(enemyParmArchive, coll.text) : nullptr;
    for (int i = 0; i < maxObjects; ++i) {
        EnemyBase* enemy = getEnemy(i);
        auto* tree = new CollTree;
        enemy->collTree = tree;
        tree->createFromFactory(enemy->model, collPartFactory, nullptr);
        tree->attachModel(enemy->model);
    }
}

} // namespace Game
