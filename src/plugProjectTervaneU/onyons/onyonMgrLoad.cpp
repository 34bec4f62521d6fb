// The onion manager's resources: the onions', the pod's and the ship's
// archives, models, animation lists and collision descriptions. Apart from
// the manager's other steps, so that a program that only looks onions up
// does not link the loaders.
#include <cstdio>

#include "CollInfo.h"
#include "Game/GameSystem.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/PlayData/PlayData.h"
#include "LoadResource.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DModelLoader.h"
#include "QSystem/Q3D/Q3DShape.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QUtility/QUTException.h"
#include "SysShape/AnimMgr.h"
#include "SysShape/Model.h"
#include "System.h"

namespace Game {
namespace ItemOnyon {

namespace {

constexpr const char* kOnyonMgrLoadSource = "onyonMgr";
constexpr uint32_t kOnionModelFlags = 0x240000;
constexpr uint32_t kPodModelFlags = 0x30;
constexpr uint32_t kShipModelFlags = 0x21020030;
constexpr uint32_t kSharedListFlags = 0x40000;
// Matrix-load mode 2 in bits 12 to 15 of every shape's flag word.
constexpr uint32_t kShapeMtxMask = 0xF000u;
constexpr uint32_t kShapeMtxMode2 = 0x2000u;
// Where an archive is mounted on the heap: its head for what stays, its
// tail for what is read and let go.
constexpr int kMountHead = 1;
constexpr int kMountTail = 2;

// The pod is used in the challenge modes and, outside the battle, in a cave.
bool podIsUsed() {
    const int mode = gameSystemMode();
    if (mode == GAME_MODE_CHALLENGE_1P || mode == GAME_MODE_CHALLENGE_2P) return true;
    return mode != GAME_MODE_VERSUS && gameSystemInCave();
}

// Asked without making the play data: made here it would live on the stage's
// heap and dangle once the stage is cleared.
bool golden() { return PlayData::hasGlobal() && (playData().mShipFlags & 1) != 0; }

// An archive of the game's files mounted whole; none when missing.
QKRArchive* mountWhole(const char* path, LoadResource::Node*& node, int direction = kMountHead) {
    node = nullptr;
    if (!LoadResource::mgr) return nullptr;
    LoadResource::Arg arg(path);
    arg.direction = direction;
    node = LoadResource::mgr->mountArchive(arg);
    return node ? node->archive : nullptr;
}

// The model file of an archive; a missing one stops with `missing`.
Q3DModelData* loadShape(QKRArchive* archive, const char* file, uint32_t flags, const char* missing) {
    void* data = archive ? archive->getResource(file) : nullptr;
    if (!data) QUTException::panic(kOnyonMgrLoadSource, __LINE__, "%s", missing);
    Q3DModelData* model = Q3DModelLoader::load(data, uint32_t(archive->getResSize(data)), flags);
    if (!model) QUTException::panic(kOnyonMgrLoadSource, __LINE__, "%s", missing);
    return model;
}

constexpr const char* kBootLooks[Mgr::kOnyonCount] = {"kidou_blue.brk", "kidou_red.brk", "kidou_yellow.brk"};
constexpr const char* kShipLooks[2] = {"ufo.brk", "ufo_2.brk"};

} // namespace

// --- resources ------------------------------------------------------------------

// One shape: its archive, model, and from its objects folder the texts
// archive with the animation list and the collision description.
void Mgr::loadShape(int shape, const char* folder, const char* modelFile, uint32_t flags, const char* missing,
                    const char* animFile, const char* collFile) {
    char path[128];
    std::snprintf(path, sizeof path, "%s/arc.szs", folder);
    LoadResource::Node* node = nullptr;
    QKRArchive* archive = mountWhole(path, node);
    if (!archive) {
        // No game files at all (a tree without its data): the objects are
        // made without a model. A model missing from its archive still stops.
        std::printf("[Onyon] %s not found: no model\n", path);
        return;
    }
    {
        // A stop over a missing or damaged model names the archive.
        QUTException::ReadingGameFile reading(path);
        shapes[shape] = ItemOnyon::loadShape(archive, modelFile, flags, missing);
    }
    archives[shape] = archive;
    mObjectPathName = folder;
    char textsPath[128];
    std::snprintf(textsPath, sizeof textsPath, "%s/texts.szs", folder);
    LoadResource::Node* textNode = nullptr;
    if (QKRArchive* texts = mountWhole(textsPath, textNode, kMountTail)) {
        QUTException::ReadingGameFile reading(textsPath);
        animMgrs[shape] = SysShape::AnimMgr::load(texts, animFile, shapes[shape], archive, nullptr);
        collFactories[shape] = CollPartFactory::load(texts, collFile);
    }
    // The texts are read; only the main archive stays mounted.
    delete textNode;
}

// The material animations of the onion's or the ship's archive, on its model
// data. An onion without a boot look keeps its model's own colours (one
// line); the ship's two must be there.
void Mgr::loadMaterialAnims(int shape) {
    QKRArchive* archive = archives[shape];
    if (!archive || !shapes[shape]) return;
    SysShape::Model::enableMaterialAnim(shapes[shape], 0);
    const bool isShip = shape == ShapeShip;
    const int count = isShip ? 2 : kOnyonCount;
    for (int i = 0; i < count; ++i) {
        const char* file = isShip ? kShipLooks[i] : kBootLooks[i];
        void* data = archive->getResource(file);
        if (!data && isShip) QUTException::panic(kOnyonMgrLoadSource, __LINE__, "Z2Assert");
        if (!data) {
            std::printf("[Onyon] %s not found: that onion keeps its own colours\n", file);
            continue;
        }
        materialAnims[(isShip ? MatShipFirst : MatBootBlue) + i].connect(data, shapes[shape],
                                                                         int32_t(archive->getResSize(data)));
    }
}

// The pod and the ship draw through display lists their model data shares:
// without them their materials have none, and they drew in the colours the
// model drawn before them left.
void Mgr::shareDisplayLists(int shape) {
    Q3DModelData* data = shapes[shape];
    if (!data) return;
    data->createSharedDisplayLists(kSharedListFlags);
    data->makeSharedDisplayLists();
    Q3DShapeTable& table = data->shapeTable;
    for (uint16_t i = 0; i < table.count; ++i)
        if (Q3DShape* s = table.getShape(i)) s->flags = (s->flags & ~kShapeMtxMask) | kShapeMtxMode2;
}

void Mgr::loadOnyonResources() {
    if (sys) sys->heapStatusStart("onyon-arc", nullptr);
    loadShape(ShapeOnion, "user/Tervane/onyon", "goal.bmd", kOnionModelFlags, "goal.bmd not found !!\n",
              "onyonAnimMgr.txt", "onyonColl.txt");
    loadMaterialAnims(ShapeOnion);
    podLoaded = podIsUsed();
    if (podLoaded)
        loadShape(ShapePod, golden() ? "user/Tervane/pod_gold" : "user/Tervane/pod", "pot.bmd", kPodModelFlags,
                  "pot.bmd not found !!\n", "animMgr.txt", "coll.txt");
    if (podLoaded) shareDisplayLists(ShapePod);
    loadShape(ShapeShip, golden() ? "user/Tervane/ufo_gold" : "user/Tervane/ufo", "ufo.bmd", kShipModelFlags,
              "ufo.bmd not found!\n", "animmgr.txt", "coll.txt");
    shareDisplayLists(ShapeShip);
    loadMaterialAnims(ShapeShip);
    mObjectPathName = "user/Tervane/onyon";
    if (sys) sys->heapStatusEnd("onyon-arc");
}

} // namespace ItemOnyon
} // namespace Game
