// The kind managers' resources: archives from the pellet folder, the
// configs' model data, motions and collision templates, and the models made
// from them.
#include <cstdio>
#include <string>

#include "CollInfo.h"
#include "Game/GameConfig.h"
#include "Game/GameSystem.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Pellets/PelletConfig.h"
#include "Game/Pellets/PelletMgr.h"
#include "Game/Pellets/PelletView.h"
#include "LoadResource.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DModelLoader.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QUtility/QUTException.h"
#include "SysShape/AnimMgr.h"
#include "SysShape/Model.h"
#include "System.h"

namespace Game {

namespace {

// Fills per-config tables of model data, animation managers and collision factories from files
// under the pellet folder, and hands the entries out by config index. One loader goes through the
// whole config list and opens each motion and collision file by its own path; the other takes the
// configs marked in mUseFlags and reads those files from one shared archive. The tables then serve
// createModel and setupCollision, which gives a pellet the collision tree of its pool slot.
// Loading has to come before createModel, and allocCollision before setupCollision, which
// otherwise finds no slot and returns.
constexpr const char* kPelletMgrLoadSource = "plugProjectTervaneU/pelletMgr";
constexpr int kPelletMgrLoadMountHead = 1;
constexpr int kPelletMgrLoadMountTail = 2;
// Model loader flags of the pellets' model data.
constexpr uint32_t kAllFlagsMaterialMode = 0x21020030;
constexpr uint32_t kAllFlags = 0x21020010;
constexpr uint32_t kUsedFlagsIndirect = 0x21020030;
constexpr uint32_t kUsedFlags = 0x20020030;
// Has to be set in both kUsed values, because loadUsedResources takes it off by subtraction; from
// a value without it the subtraction would borrow from higher bits.
constexpr uint32_t kMaterialModeFlag = 0x20;

// The path has to fit in 64 bytes with its terminator, since the buffer's size is not passed on.
// Without a sys, language 0 is used.
std::string folder() {
    char out[64];
    pelletFolder(sys ? sys->language : 0, gameConfig.parms.pelletMultiLang.value, out);
    return out;
}

// Gives null when there is no resource manager, so callers test the node before they read its
// archive.
LoadResource::Node* mount(const std::string& path, int direction) {
    if (!LoadResource::mgr) return nullptr;
    LoadResource::Arg arg(path.c_str());
    arg.direction = direction;
    return LoadResource::mgr->mountArchive(arg);
}

// A config can say "no file" in two ways, with an empty field or with the word "null" in lower
// case.
bool named(const std::string& file) { return !file.empty() && file != "null"; }

// Views of the models: one unless the section shows two.
uint32_t viewCount() { return gameSystem && gameSystem->isTwoPlayer() ? 2u : 1u; }

// A model loaded with "code" bit 1 draws every material in mode 2 (bits
// 12-15 of its mode word).
void setMaterialDrawMode(Q3DModelData* data, const PelletConfig& config) {
    if (!data || !(config.code & PelletConfig::kCodeModelMaterialMode)) return;
    // Bits 12-15 are cleared before 2 is put there, so the old mode leaves nothing behind: 0x1234
    // becomes 0x2234. Null materials are skipped.
    for (uint16_t i = 0; i < data->materialTable.count; ++i)
        if (Q3DMaterial* m = data->materialTable.getMaterial(i))
            m->materialMode = (m->materialMode & ~0xF000u) | 0x2000u;
}

} // namespace

// Null stands both for a config that names no archive and for a failed mount. The loaders treat
// the two alike: it matters to them once a model is wanted from it.
QKRArchive* BasePelletMgr::mountConfigArchive(const PelletConfig& config) {
    if (!named(config.archive)) return nullptr;
    LoadResource::Node* node = mount(folder() + config.archive, kPelletMgrLoadMountHead);
    return node ? node->archive : nullptr;
}

void BasePelletMgr::loadAllResources() {
    if (!LoadResource::mgr) return;
    for (int i = 0; i < mConfigCount; ++i) {
        PelletConfig& config = mConfigList->configs[size_t(i)];
        // The index leads from a config back to its slot in the tables; the cast holds up to
        // 32767.
        config.index = int16_t(i);
        QKRArchive* archive = mountConfigArchive(config);
        const std::string archivePath = folder() + config.archive;
        if (named(config.bmd)) {
            QUTException::ReadingGameFile reading(archivePath.c_str());
            // Without an archive the lookup is skipped and file stays null, so a missing archive
            // ends in the same panic as a missing model. The load below counts on that panic not
            // returning, as it uses archive untested.
            void* file = archive ? archive->getResource(config.bmd.c_str()) : nullptr;
            if (!file)
                QUTException::panic(kPelletMgrLoadSource, __LINE__, "meck ** %s : is not foun !\n", config.bmd.c_str());
            const uint32_t flags =
                (config.code & PelletConfig::kCodeModelMaterialMode) ? kAllFlagsMaterialMode : kAllFlags;
            mModelData[size_t(i)] = Q3DModelLoader::load(file, uint32_t(archive->getResSize(file)), flags);
            setMaterialDrawMode(mModelData[size_t(i)], config);
        }
        // The motions are loaded after the model because they are given its mModelData entry.
        if (named(config.animMgr))
            mAnimMgrs[size_t(i)] =
                SysShape::AnimMgr::load((folder() + config.animMgr).c_str(), mModelData[size_t(i)], archive);
        if (named(config.collTree))
            mCollFactories[size_t(i)] = CollPartFactory::load((folder() + config.collTree).c_str());
    }
}

// A resource the config does not name counts as loaded. A config with a model but no motion or
// collision file is complete once its mModelData entry is set.
bool BasePelletMgr::isLoaded(int configIndex) const {
    if (configIndex < 0 || configIndex >= mConfigCount) return false;
    const PelletConfig& config = mConfigList->configs[size_t(configIndex)];
    const size_t i = size_t(configIndex);
    return (!named(config.bmd) || mModelData[i]) && (!named(config.animMgr) || mAnimMgrs[i]) &&
           (!named(config.collTree) || mCollFactories[i]);
}

void BasePelletMgr::loadUsedResources(const char* textsName, UsedConfigs which) {
    if (!LoadResource::mgr) return;
    auto wanted = [&](int i) { return mUseFlags[size_t(i)] && (which == UsedConfigs::All || !isLoaded(i)); };
    // Looks for work first, so a call with nothing new to load returns before the texts archive is
    // mounted.
    if (which == UsedConfigs::NotLoaded) {
        bool any = false;
        for (int i = 0; i < mConfigCount && !any; ++i) any = wanted(i);
        if (!any) return;
    }
    const std::string textsPath = folder() + textsName;
    LoadResource::Node* texts = mount(textsPath, kPelletMgrLoadMountTail);
    if (!texts || !texts->archive)
        QUTException::panicMissingFile(kPelletMgrLoadSource, __LINE__, textsPath.c_str(), "%s: not found !\n",
                                       textsPath.c_str());
    for (int i = 0; i < mConfigCount; ++i) {
        if (!wanted(i)) continue;
        PelletConfig& config = mConfigList->configs[size_t(i)];
        config.index = int16_t(i);
        QKRArchive* archive = mountConfigArchive(config);
        const std::string archivePath = folder() + config.archive;
        if (named(config.bmd)) {
            QUTException::ReadingGameFile reading(archivePath.c_str());
            // A missing archive has its own panic here, so the lookup below can use the pointer
            // untested.
            if (!archive) QUTException::panic(kPelletMgrLoadSource, __LINE__, "archive not found\n");
            void* file = archive->getResource(config.bmd.c_str());
            if (!file) QUTException::panic(kPelletMgrLoadSource, __LINE__, "%s : is not foun !\n", config.bmd.c_str());
            uint32_t flags = config.indirectMode != PelletConfig::kIndirectNone ? kUsedFlagsIndirect : kUsedFlags;
            // Without the material mode bit an indirect config goes from 0x21020030 to 0x21020010,
            // the same value as kAllFlags, and a plain one from 0x20020030 to 0x20020010.
            if (!(config.code & PelletConfig::kCodeModelMaterialMode)) flags -= kMaterialModeFlag;
            mModelData[size_t(i)] = Q3DModelLoader::load(file, uint32_t(archive->getResSize(file)), flags);
            setMaterialDrawMode(mModelData[size_t(i)], config);
        }
        // In the texts archive a config's files sit in a directory of its own name: name "ring"
        // with motion file "a.txt" is looked up as "ring/a.txt".
        const std::string own = config.name + "/";
        QUTException::ReadingGameFile readingTexts(textsPath.c_str());
        if (named(config.animMgr))
            mAnimMgrs[size_t(i)] = SysShape::AnimMgr::load(texts->archive, (own + config.animMgr).c_str(),
                                                           mModelData[size_t(i)], archive, nullptr);
        if (named(config.collTree))
            mCollFactories[size_t(i)] = CollPartFactory::load(texts->archive, (own + config.collTree).c_str());
    }
    // Given up after the last config, since the loads in the loop read from its archive. What they
    // built must not refer to it after this.
    delete texts;
}

uint32_t BasePelletMgr::modelViewCount() { return viewCount(); }

Q3DModelData* BasePelletMgr::getModelData(int configIndex) {
    return configIndex >= 0 && configIndex < mConfigCount ? mModelData[size_t(configIndex)] : nullptr;
}

SysShape::AnimMgr* BasePelletMgr::getAnimMgr(int configIndex) {
    return configIndex >= 0 && configIndex < mConfigCount ? mAnimMgrs[size_t(configIndex)] : nullptr;
}

// There is one tree for a pool slot, but the parts are shared, so their number has to cover the
// pellets that exist together. A pellet set up before a second call still points into the old
// trees and needs setupCollision again.
void BasePelletMgr::allocCollision(int poolSize, int parts) {
    releaseCollision();
    mCollTrees.reset(new CollTree[size_t(poolSize)]);
    mCollTreeCount = poolSize;
    mCollParts.alloc(parts);
}

// A section's heap takes the part pool with it; a manager that builds its
// pool again (or is destroyed outside one) gives the old one back itself.
void BasePelletMgr::releaseCollision() {
    // Deleting null does nothing, so with the pointers cleared below this can run twice, or before
    // the first allocation.
    delete[] mCollParts.objects;
    delete[] mCollParts.freeFlags;
    mCollParts.objects = nullptr;
    mCollParts.freeFlags = nullptr;
    mCollParts.capacity = 0;
    mCollParts.liveCount = 0;
    mCollTrees.reset();
    mCollTreeCount = 0;
}

void BasePelletMgr::setupCollision(Pellet& pellet) {
    const int slot = pellet.mPoolIndex;
    if (slot < 0 || slot >= mCollTreeCount) return;
    CollTree& tree = mCollTrees[size_t(slot)];
    // Released before the early returns, so a slot used again does not keep the last pellet's
    // parts. The pellet's pointer stays null unless a tree is built further down.
    tree.release();
    pellet.collTree = nullptr;
    PelletConfig* config = getPelletConfig(pellet.mConfigIndex);
    if (!config) return;
    if (!pellet.model) {
        setupBodyCollision(pellet, *config, tree);
        return;
    }
    // A config without a collision file gets one sphere of its radius on joint 0.
    if (CollPartFactory* factory = mCollFactories[size_t(pellet.mConfigIndex)])
        tree.createFromFactory(pellet.model, factory, &mCollParts);
    else
        tree.createSingleSphere(pellet.model, 0, Sys::Sphere(Vector3f(0.0f, 0.0f, 0.0f), config->radius), &mCollParts);
    pellet.collTree = &tree;
}

// A body pellet has no model of its own: its sphere rides on the body's,
// where the body says.
void BasePelletMgr::setupBodyCollision(Pellet& pellet, const PelletConfig& config, CollTree& tree) {
    PelletView* body = pellet.mBody;
    SysShape::Model* shape = body ? body->viewGetShape() : nullptr;
    // The pellet keeps the null collTree from setupCollision, so the setup has to run again once
    // the body has a shape.
    if (!shape) return;
    tree.createSingleSphere(shape, body->viewGetCollTreeJointIndex(), Sys::Sphere(Vector3f(), config.pRadius),
                            &mCollParts);
    // The offset can be set only now, because createSingleSphere makes the root; the sphere itself
    // starts at the joint's origin.
    tree.root->offset = body->viewGetCollTreeOffset();
    pellet.collTree = &tree;
}

// A config that names no model gives null, while a named model whose data is not loaded is a
// panic. Each model made is new, but those of one config share its Q3DModelData.
SysShape::Model* BasePelletMgr::createModel(int configIndex, int) {
    PelletConfig* config = getPelletConfig(configIndex);
    if (!config || !named(config->bmd)) return nullptr;
    Q3DModelData* data = getModelData(configIndex);
    if (!data) QUTException::panic(kPelletMgrLoadSource, __LINE__, "bpmgr:no modelData!%d\n", configIndex);
    return new SysShape::Model(data, 0, viewCount());
}

} // namespace Game
