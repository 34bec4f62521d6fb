// The work items over the files of their folders: blight rocks and barrels
// load their model and motions (barrels their collision parts too), down
// floors their three kinds' models and walkable platforms, gates their
// model, motions and the platforms of their moving and fixed parts, bridges
// their kinds' models, platform attachers and stage tables. Without the
// folders the items have no model or platform.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CollInfo.h"
#include "Game/Items/ItemBarrel.h"
#include "Game/Items/ItemBridge.h"
#include "Game/Items/ItemDownFloor.h"
#include "Game/Items/ItemGate.h"
#include "Game/Items/ItemRock.h"
#include "Game/Map/PlatMgr.h"
#include "LoadResource.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DShape.h"
#include "Sys/CollTables.h"
#include "Sys/OBBTree.h"
#include "Sys/Triangle.h"
#include "SysShape/AnimMgr.h"
#include "SysShape/Model.h"
#include "ZSM/ObjMgr.h"
#include "item_loader_fixture.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/anm_file_writer.h"
#include "tests/support/assets_tree.h"
#include "tests/support/bridge_writer.h"
#include "tests/support/cave_way_files.h"
#include "tests/support/down_floor_files.h"
#include "tests/support/item_files.h"

namespace {

using zbtest::ItemAnim;
namespace coll = zbtest::coll;

using itemtest::placedPlatforms;
using itemtest::sectionLoader;

std::vector<ItemAnim> motions(int count) {
    std::vector<ItemAnim> out;
    for (int i = 0; i < count; ++i) out.push_back({"m" + std::to_string(i) + ".bck", 20, {{19, 1}}});
    return out;
}

// "<folder>/<archive>" with the model (under `modelName`) and the motions,
// "<folder>/<texts>" with the motion list and `extra` files.
struct KindFolder {
    std::string folder;
    std::string archive = "arc.szs";
    std::string texts = "texts.szs";
    std::vector<std::string> models;
    std::vector<ItemAnim> anims;
    std::string animList = "animmgr.txt";
    std::vector<std::pair<std::string, std::vector<uint8_t>>> extra;
    std::vector<uint8_t> model = zbtest::buildModelFile(zbtest::oneTriangleModel()).bytes;
};

void writeFolder(zbtest::AssetsTree& tree, const KindFolder& k) {
    zbtest::RarcWriter main("arc");
    for (const std::string& m : k.models) main.root().file(m, k.model);
    for (const ItemAnim& a : k.anims) main.root().file(a.file, zbtest::itemKeyAnimation(a.frames));
    tree.write(k.folder + "/" + k.archive, zbtest::yaz0_compress(main.build()));
    zbtest::RarcWriter texts("texts");
    if (!k.anims.empty()) texts.root().file(k.animList, zbtest::itemAnimList(k.anims));
    for (const auto& [name, bytes] : k.extra) texts.root().file(name, bytes);
    tree.write(k.folder + "/" + k.texts, zbtest::yaz0_compress(texts.build()));
}

std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

// Every triangle of the platform walkable as the work items' are: attribute
// 3, slip code 0, nothing buried there.
bool workItemCoded(const Platform* platform) {
    if (!platform || !platform->tree || !platform->tree->triangleTable) return false;
    const Sys::TriangleTable& tt = *platform->tree->triangleTable;
    if (tt.num == 0) return false;
    for (int i = 0; i < tt.num; ++i) {
        const MapCode::Code c = tt.objects[i].code;
        if (c.getAttribute() != 3 || c.getSlipCode() != 0 || c.isUnburiable() != 1) return false;
    }
    return true;
}

bool placedOn(const Game::PlatInstance* instance, Game::BaseItem& item, const char (&tag)[5]) {
    return instance && instance->owner == &item && instance->tag.getID() == makeID32(tag) && instance->isEnabled();
}

class WorkItemResources : public zbtest::AssetsTreeTest {};

TEST_F(WorkItemResources, ARockLoadsItsModelAndMotionsAndTakesBlowsOnItsRoot) {
    KindFolder rock;
    rock.folder = "user/Tervane/objects/ojamarock";
    rock.models = {"rock.bmd"};
    rock.anims = motions(13);
    writeFolder(tree, rock);
    EXPECT_CHILD_OK(heaptest::inChild([] {
        sectionLoader();
        Game::ItemRock::Mgr rocks;
        rocks.loadResources();
        HCHECK(rocks.getModelData(0) != nullptr);
        HCHECK(rocks.mAnimMgr != nullptr && rocks.mAnimMgr->count() == 13);
        HCHECK(rocks.mTextArchiveNode == nullptr);
        Game::BaseItem* born = rocks.birthAt(Vector3f(10, 0, 20));
        HCHECK(born->model != nullptr);
        HCHECK(born->mAnimator.manager == rocks.mAnimMgr);
        // The blows land on one sphere as wide as level 0's work radius.
        HCHECK(born->collTree->root != nullptr);
        if (born->collTree->root) HCHECK(born->collTree->root->radius == 35.0f);
    }));
}

TEST_F(WorkItemResources, ABarrelLoadsItsModelMotionsAndCollisionParts) {
    KindFolder barrel;
    barrel.folder = "user/Tervane/objects/barrel";
    barrel.models = {"model.bmd"};
    barrel.anims = motions(2);
    barrel.animList = "animmgr.txt"; // the list is asked as "animMgr.txt"; archives keep names lower-cased
    barrel.extra = {{"coll.txt", bytesOf(zbtest::itemCollFile(25))}};
    writeFolder(tree, barrel);
    EXPECT_CHILD_OK(heaptest::inChild([] {
        sectionLoader();
        Game::ItemBarrel::Mgr barrels;
        barrels.loadResources();
        HCHECK(barrels.getModelData(0) != nullptr);
        HCHECK(barrels.mCollPartFactory != nullptr);
        Game::BaseItem* born = barrels.birthAt(Vector3f(0, 0, 0));
        HCHECK(born->model != nullptr);
        HCHECK(born->mAnimator.manager == barrels.mAnimMgr);
        HCHECK(born->collTree->root != nullptr);
        if (born->collTree->root) HCHECK(born->collTree->root->radius == 25.0f);
    }));
}

TEST_F(WorkItemResources, ADownFloorStandsOnItsKindsPlatformUntilItIsCrushed) {
    zbtest::writeDownFloorFolder(
        [this](const std::string& path, const std::vector<uint8_t>& bytes) { tree.write(path, bytes); },
        zbtest::DownFloorFiles{});
    EXPECT_CHILD_OK(heaptest::inChild([] {
        sectionLoader();
        Game::ItemDownFloor::Mgr mgr; // loads at once
        for (int k = 0; k < Game::ItemDownFloor::kKindCount; ++k) {
            HCHECK(mgr.getModelData(k) != nullptr);
            HCHECK(workItemCoded(mgr.platforms[k]));
        }
        HCHECK(mgr.mAnimMgr != nullptr);
        Game::ItemDownFloor::GenDownFloorParm entry;
        entry.kind = 1;
        Vector3f at(30, 0, 40), rotation(0, 0, 0);
        auto* floor = static_cast<Game::ItemDownFloor::Item*>(mgr.birthFromGenerator(at, rotation, &entry));
        HCHECK(floor->model != nullptr);
        HCHECK(floor->mAnimator.manager == mgr.mAnimMgr);
        HCHECK(placedOn(floor->platform, *floor, "down"));
        if (floor->platform) HCHECK(floor->platform->platform == mgr.platforms[1]);
        HCHECK_EQ(placedPlatforms(), 1);
        floor->crush();
        HCHECK(floor->platform == nullptr);
        HCHECK_EQ(placedPlatforms(), 0);
    }));
}

// A shape's hidden mark, as its joint's showing and hiding sets it.
bool shapeHidden(const Game::BaseItem& item, uint32_t shape) {
    const Q3DShape* s = item.model->q3dModel->modelData->shapeTable.getShape(shape);
    return s && (s->flags & Q3DShape::kHidden) != 0;
}

// Joint 0 "root", joint 1 "move" (the moving part) carrying the shape.
std::vector<uint8_t> gateModel() {
    zbtest::ModelFileContents m = zbtest::wayModelWithFlag();
    m.jointNames = {"root", "move"};
    return zbtest::buildModelFile(m).bytes;
}

// The gates' colour animation lives only in the archive of the gates' own
// folder, which their manager mounts by its full path.
void writeGateLook(zbtest::AssetsTree& tree) {
    zbtest::RarcWriter again("arc");
    again.root().file("gate_soft.brk", zbtest::tevColourAnimation(3));
    tree.write("user/Tervane/gates/gate-arc.szs", zbtest::yaz0_compress(again.build()));
}

KindFolder gateFolder() {
    KindFolder gates;
    gates.folder = "user/Tervane/objects/gates";
    gates.archive = "gate-arc.szs";
    gates.texts = "gate-texts.szs";
    gates.models = {"gate_soft.bmd"};
    gates.model = gateModel();
    gates.anims = motions(6);
    gates.animList = "gateanimmgr.txt";
    gates.extra = {{"gatecoll.txt", bytesOf(zbtest::itemCollFile(20))},
                   {"cent.pla", zbtest::squarePlatform(100)},
                   {"side.pla", zbtest::squarePlatform(60)}};
    return gates;
}

TEST_F(WorkItemResources, AGateStandsOnItsMovingAndFixedPartsAndLosesTheMovingOneWhenGone) {
    writeFolder(tree, gateFolder());
    writeGateLook(tree);
    EXPECT_CHILD_OK(heaptest::inChild([] {
        sectionLoader();
        Game::ItemGateMgr gates; // loads at once
        HCHECK(gates.getModelData(0) != nullptr);
        HCHECK(gates.mAnimMgr != nullptr && gates.mCollPartFactory != nullptr);
        HCHECK(gates.shapes.moving != nullptr && gates.shapes.fixed != nullptr);
        HCHECK(gates.mTextArchiveNode == nullptr);
        Game::GenGateParm entry;
        Vector3f at(0, 0, 0), rotation(0, 0, 0);
        auto* gate = static_cast<Game::ItemGate*>(gates.birthFromGenerator(at, rotation, &entry));
        HCHECK(gate->model != nullptr);
        HCHECK(gate->mAnimator.manager == gates.mAnimMgr);
        HCHECK(placedOn(gate->movingInstance, *gate, "gate"));
        HCHECK(placedOn(gate->fixedInstance, *gate, "none"));
        HCHECK_EQ(placedPlatforms(), 2);
        // The colour animation is played at the frame of the gate's colour,
        // and the moving part is drawn while it stands.
        HCHECK(gates.shapes.look == &gates.shapes.colourLook);
        HCHECK(gate->materialAnimator.animation == gates.shapes.look);
        gate->generatorKind = 1;
        gate->lodFlags |= Game::Creature::kLODVisible;
        gate->onEntryModel();
        HCHECK(gate->materialAnimator.frame == 1.0f);
        HCHECK(!shapeHidden(*gate, 0));
        // Every segment falls: the moving part's platform goes, the fixed
        // part's stays, and the moving part is no longer drawn.
        for (int s = 0; s < Game::ItemGate::kSegmentCount; ++s) gate->onFallEnd();
        HCHECK(gate->isGone());
        HCHECK(gate->movingInstance == nullptr);
        HCHECK(gate->fixedInstance != nullptr);
        HCHECK_EQ(placedPlatforms(), 1);
        gate->onEntryModel();
        HCHECK(shapeHidden(*gate, 0));
    }));
}

// The electric gates' folder: the model's one shape on its root joint (the
// moving part of an electric gate), their texture scroll only in the
// archive mounted again by its full path.
TEST_F(WorkItemResources, AnElectricGateScrollsItsTextureAndDrawsItsRootWhileItStands) {
    KindFolder gates;
    gates.folder = "user/Tervane/objects/gates";
    gates.archive = "e-gate-arc.szs";
    gates.texts = "e-gate-texts.szs";
    gates.models = {"e-gate.bmd"};
    gates.anims = motions(6);
    gates.animList = "e-animmgr.txt";
    gates.extra = {{"e-coll.txt", bytesOf(zbtest::itemCollFile(20))},
                   {"e-cent.pla", zbtest::squarePlatform(100)},
                   {"e-side.pla", zbtest::squarePlatform(60)}};
    writeFolder(tree, gates);
    zbtest::RarcWriter again("arc");
    again.root().file("e-gate.btk", zbtest::loopingTexMtxAnimation());
    tree.write("user/Tervane/gates/e-gate-arc.szs", zbtest::yaz0_compress(again.build()));
    EXPECT_CHILD_OK(heaptest::inChild([] {
        sectionLoader();
        Game::ItemDengekiGate::Mgr electric; // loads at once
        HCHECK(electric.shapes.look == &electric.shapes.scrollLook);
        Game::GenGateParm entry;
        Vector3f at(0, 0, 0), rotation(0, 0, 0);
        auto* gate = static_cast<Game::ItemGate*>(electric.birthFromGenerator(at, rotation, &entry));
        HCHECK(gate->materialAnimator.animation == electric.shapes.look);
        gate->lodFlags |= Game::Creature::kLODVisible;
        gate->onEntryModel();
        HCHECK(gate->materialAnimator.frame > 0.0f);
        HCHECK(!shapeHidden(*gate, 0));
        for (int s = 0; s < Game::ItemGate::kSegmentCount; ++s) gate->onFallEnd();
        gate->onEntryModel();
        HCHECK(shapeHidden(*gate, 0));
    }));
}

// Joints "root", "room00" .. "room03" and "final": two stages.
std::vector<uint8_t> twoStageBridge() {
    zbtest::ModelFileContents m = zbtest::oneTriangleModel();
    m.jointNames = zbtest::bridgeJointNames(2);
    m.joints.assign(m.jointNames.size(), zbtest::ModelJoint{});
    m.hierarchy = {{0x10, 0}, {1, 0}};
    for (uint16_t j = 1; j < m.jointNames.size(); ++j) m.hierarchy.push_back({0x10, j});
    for (const auto& e :
         std::vector<std::pair<uint16_t, uint16_t>>{{1, 0}, {0x11, 0}, {1, 0}, {0x12, 0}, {2, 0}, {2, 0}, {2, 0}})
        m.hierarchy.push_back(e);
    return zbtest::buildModelFile(m).bytes;
}

// One triangle part on each of joints 1..5: "room00" .. "room03", "final".
std::vector<uint8_t> roomAttacher() {
    const std::vector<coll::Vec> v = {{0, 0, 0}, {0, 0, 100}, {100, 0, 0}};
    static const coll::BoxNode leaf = coll::leafAround(v, {0});
    std::vector<coll::AttachedShape> parts;
    for (int16_t j = 1; j <= 5; ++j) parts.push_back(coll::AttachedShape{j, {coll::triangle(v, 0, 1, 2)}, &leaf});
    return coll::writePlatAttacher(v, parts);
}

const Game::PlatInstance* onJoint(const Game::ItemBridge::Item& bridge, int joint) {
    for (int i = 0; i < bridge.jointPlatforms.count; ++i)
        if (bridge.jointPlatforms.attacher->getJointIndex(i) == joint) return bridge.jointPlatforms.instances[i];
    return nullptr;
}

bool tagged(const Game::PlatInstance* instance, const char (&tag)[5], bool enabled) {
    return instance && instance->tag.getID() == makeID32(tag) && instance->isEnabled() == enabled;
}

TEST_F(WorkItemResources, ABridgeLoadsEachKindsModelAttacherAndStageTable) {
    const char* folders[] = {"user/Tervane/bridge/s_bridge", "user/Tervane/bridge/slope_u",
                             "user/Tervane/bridge/l_bridge"};
    const char* models[] = {"s_bridge.bmd", "slope_u.bmd", "l_bridge.bmd"};
    for (int k = 0; k < 3; ++k) {
        KindFolder bridge;
        bridge.folder = folders[k];
        bridge.models = {models[k]};
        bridge.model = twoStageBridge();
        bridge.extra = {{"platform.bin", roomAttacher()}};
        writeFolder(tree, bridge);
    }
    EXPECT_CHILD_OK(heaptest::inChild([] {
        sectionLoader();
        Game::ItemBridge::Mgr bridges;
        bridges.loadResources();
        for (int k = 0; k < Game::ItemBridge::kKindCount; ++k) {
            HCHECK(bridges.getModelData(k) != nullptr);
            HCHECK(bridges.attachers[k] != nullptr && bridges.attachers[k]->getNumShapes() == 5);
            if (bridges.attachers[k] && bridges.attachers[k]->getNumShapes() == 5)
                HCHECK(workItemCoded(bridges.attachers[k]->getPlatform(0)));
            HCHECK_EQ(bridges.tables[k].stageCount, 2);
        }
        Game::ItemBridge::GenBridgeParm entry;
        entry.kind = 2;
        Vector3f at(0, 0, 0), rotation(0, 0, 0);
        auto* bridge = static_cast<Game::ItemBridge::Item*>(bridges.birthFromGenerator(at, rotation, &entry));
        HCHECK(bridge->model != nullptr);
        HCHECK_EQ(bridge->stageCount, 2);
        // Stage 0 is being built: only its face ("room00") stands; the planks
        // and the whole bridge wait.
        HCHECK_EQ(bridge->jointPlatforms.count, 5);
        HCHECK_EQ(placedPlatforms(), 5);
        HCHECK(tagged(onJoint(*bridge, 1), "brbk", true));
        HCHECK(tagged(onJoint(*bridge, 2), "br__", false));
        HCHECK(tagged(onJoint(*bridge, 3), "brbk", false));
        HCHECK(tagged(onJoint(*bridge, 5), "finl", false));
        // The shape hangs on "final": hidden while the bridge is built.
        bridge->onEntryModel();
        HCHECK(shapeHidden(*bridge, 0));
        // Built to the end: the whole bridge alone, and shown.
        bridge->setCurrentStage(2);
        HCHECK(tagged(onJoint(*bridge, 1), "brbk", false));
        HCHECK(tagged(onJoint(*bridge, 5), "finl", true));
        bridge->onEntryModel();
        HCHECK(!shapeHidden(*bridge, 0));
    }));
}

TEST_F(WorkItemResources, WithoutTheirFoldersTheWorkItemsHaveNoModelOrPlatform) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        sectionLoader();
        Game::ItemRock::Mgr rocks;
        rocks.loadResources();
        Game::ItemBarrel::Mgr barrels;
        barrels.loadResources();
        Game::ItemDownFloor::Mgr floors;
        Game::ItemGateMgr gates;
        HCHECK(rocks.birthAt(Vector3f(0, 0, 0))->model == nullptr);
        HCHECK(barrels.birthAt(Vector3f(0, 0, 0))->model == nullptr);
        Game::ItemDownFloor::GenDownFloorParm floorEntry;
        Game::GenGateParm gateEntry;
        Vector3f at(0, 0, 0), rotation(0, 0, 0);
        HCHECK(floors.birthFromGenerator(at, rotation, &floorEntry)->model == nullptr);
        HCHECK(gates.birthFromGenerator(at, rotation, &gateEntry)->model == nullptr);
        HCHECK_EQ(placedPlatforms(), 0);
    }));
}

} // namespace
