// The ways between floors over the files of their folders: the entrance
// and the hole load the hole's model and stand on a cap ("futa") and a side
// wall ("side") that follow the model's root joint; the geyser loads its
// model, motions and walkable shape ('foun'). The flag joint is hidden on
// every hole and on an entrance while its cave keeps treasures. A missing
// or damaged file stops the game or leaves the piece out, each as its
// reader says; without the folder the ways have no model or platform.
#include <gtest/gtest.h>

#include "pc_port/bramlow_stubs/disc/missing_game_file.h"

#include <string>

#include "CollInfo.h"
#include "Game/Interaction.h"
#include "Game/Items/ItemBigFountain.h"
#include "Game/Items/ItemCave.h"
#include "Game/Items/ItemHole.h"
#include "Game/Map/MapMgr.h"
#include "Game/Map/PlatMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/PlayData/gameStages.h"
#include "LoadResource.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DShape.h"
#include "Sys/CollTables.h"
#include "Sys/OBBTree.h"
#include "Sys/Triangle.h"
#include "SysShape/AnimMgr.h"
#include "SysShape/Model.h"
#include "ZSM/ObjMgr.h"
#include "cave_ways_fixture.h"
#include "play_data_fixture.h"
#include "item_loader_fixture.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/assets_tree.h"
#include "tests/support/cave_way_files.h"
#include "tests/support/null_map.h"

namespace {

using zbtest::CaveWayFiles;

// The hole's folder as given and the geyser's with every file.
void writeHoleFolder(zbtest::AssetsTree& tree, const CaveWayFiles& f) {
    zbtest::writeCaveWayFolders(
        [&](const std::string& path, const std::vector<uint8_t>& bytes) { tree.write(path, bytes); }, f,
        CaveWayFiles{});
}

void writeGeyserFolder(zbtest::AssetsTree& tree, const CaveWayFiles& f) {
    zbtest::writeCaveWayFolders(
        [&](const std::string& path, const std::vector<uint8_t>& bytes) { tree.write(path, bytes); }, CaveWayFiles{},
        f);
}

using itemtest::placedPlatforms;
using itemtest::sectionLoader;

// Every triangle of the platform walkable with `slip`, nothing buried there.
bool codedAs(const Platform* platform, int slip) {
    if (!platform || !platform->tree || !platform->tree->triangleTable) return false;
    const Sys::TriangleTable& tt = *platform->tree->triangleTable;
    if (tt.num == 0) return false;
    for (int i = 0; i < tt.num; ++i) {
        const MapCode::Code c = tt.objects[i].code;
        if (c.getAttribute() != 1 || c.getSlipCode() != slip || c.isUnburiable() != 1) return false;
    }
    return true;
}

// The instance is the way's, tagged, enabled and on its model's root joint,
// which stands where the way does.
bool onRootJoint(const Game::PlatInstance* instance, Game::BaseItem& way, const char (&tag)[5]) {
    if (!instance || instance->owner != &way || instance->tag.getID() != makeID32(tag) || !instance->isEnabled())
        return false;
    auto* root = reinterpret_cast<Matrix34f*>(way.model->joints[0].getWorldMatrix());
    return instance->matrix == root && root->getTranslation().distance(way.position) < 1e-3f;
}

bool flagShown(Game::BaseItem& way) {
    SysShape::Joint* flag = way.model->getJoint("flag");
    return flag && !(flag->q3dJoint->materials->shape->flags & Q3DShape::kHidden);
}

class CaveWayResources : public zbtest::AssetsTreeTest {};

TEST_F(CaveWayResources, AnEntranceStandsOnItsCapAndSideOnItsRootJoint) {
    writeHoleFolder(tree, CaveWayFiles{});
    EXPECT_CHILD_OK(heaptest::inChild([] {
        sectionLoader();
        Game::ItemCave::Mgr caves;
        caves.loadResources();
        HCHECK(caves.getModelData(0) != nullptr);
        HCHECK(caves.mTextArchiveNode == nullptr);
        HCHECK(codedAs(caves.platforms.cap, 2));
        HCHECK(codedAs(caves.platforms.side, 0));
        Game::ItemCave::GenCaveParm entry;
        Vector3f at(30, 0, 40), rotation(0, 1.0f, 0);
        auto* cave = static_cast<Game::ItemCave::Item*>(caves.birthFromGenerator(at, rotation, &entry));
        HCHECK(cave->model != nullptr);
        HCHECK(onRootJoint(cave->platforms.cap, *cave, "futa"));
        HCHECK(onRootJoint(cave->platforms.side, *cave, "side"));
        HCHECK_EQ(placedPlatforms(), 2);
        cave->setPosition(Vector3f(60, 0, 40), false); // moved: the same two follow it
        HCHECK_EQ(placedPlatforms(), 2);
        HCHECK(onRootJoint(cave->platforms.cap, *cave, "futa"));
    }));
}

TEST_F(CaveWayResources, AHoleSharesTheEntrancesFolderAndHidesTheFlag) {
    writeHoleFolder(tree, CaveWayFiles{});
    EXPECT_CHILD_OK(heaptest::inChild([] {
        sectionLoader();
        Game::ItemHole::Mgr holes;
        holes.loadResources();
        HCHECK(codedAs(holes.platforms.cap, 2));
        HCHECK(codedAs(holes.platforms.side, 1));
        Vector3f at(-20, 0, 10), none(0, 0, 0);
        auto* hole = static_cast<Game::ItemHole::Item*>(holes.birthFromGenerator(at, none, nullptr));
        HCHECK(hole->model != nullptr);
        HCHECK(onRootJoint(hole->platforms.cap, *hole, "futa"));
        HCHECK(onRootJoint(hole->platforms.side, *hole, "side"));
        HCHECK(flagShown(*hole));
        hole->onEntryModel();
        HCHECK(!flagShown(*hole));
    }));
}

// The entrances share their model data: each sets the flag for its own
// cave just before it is entered.
TEST_F(CaveWayResources, AnEntranceShowsItsFlagOnceItsCaveIsEmptied) {
    writeHoleFolder(tree, CaveWayFiles{});
    EXPECT_CHILD_OK(heaptest::inChild([] {
        sectionLoader();
        Game::playDataShape() = playtest::smallShape();
        // The child may inherit the play data an earlier test left.
        Game::PlayData::destroyGlobalForTest();
        Game::PlayData::createGlobal();
        Game::CourseInfo course;
        course.courseIndex = 1;
        zbtest::NullMap map;
        map.courseInfo = &course;
        Game::mapMgr = &map;
        Game::ItemCave::Mgr caves;
        caves.loadResources();
        auto born = [&](uint32_t id) {
            Game::ItemCave::GenCaveParm entry;
            entry.caveId.setID(id);
            Vector3f at(0, 0, 0), none(0, 0, 0);
            return static_cast<Game::ItemCave::Item*>(caves.birthFromGenerator(at, none, &entry));
        };
        Game::PlayData& data = Game::playData();
        while (data.getZudarurNum_Cave(1, playtest::kCaveB) < data.getZudarurMax_Cave(1, playtest::kCaveB))
            data.incCaveZudarur(1, playtest::kCaveB);
        Game::ItemCave::Item* full = born(playtest::kCaveA);
        Game::ItemCave::Item* emptied = born(playtest::kCaveB);
        full->onEntryModel();
        HCHECK(!flagShown(*full));
        emptied->onEntryModel();
        HCHECK(flagShown(*emptied));
        full->onEntryModel();
        HCHECK(!flagShown(*emptied)); // the shapes are shared; the next entry sets its own
        Game::mapMgr = nullptr;
    }));
}

TEST_F(CaveWayResources, AGeyserLoadsItsMotionsAndStandsOnItsShape) {
    writeGeyserFolder(tree, CaveWayFiles{});
    EXPECT_CHILD_OK(heaptest::inChild([] {
        sectionLoader();
        Game::ItemBigFountain::Mgr geysers;
        geysers.loadResources();
        HCHECK(geysers.mAnimMgr != nullptr && geysers.mAnimMgr->count() == 2);
        HCHECK(codedAs(geysers.platform, 2));
        HCHECK(geysers.mTextArchiveNode == nullptr);
        Vector3f at(100, 0, -30), none(0, 0, 0);
        auto* geyser = static_cast<Game::ItemBigFountain::Item*>(geysers.birthFromGenerator(at, none, nullptr));
        HCHECK(geyser->model != nullptr);
        HCHECK(onRootJoint(geyser->platformInstance, *geyser, "foun"));
        HCHECK_EQ(placedPlatforms(), 1);
        HCHECK(geyser->collTree->root != nullptr && geyser->collTree->root->radius == 65.0f);
        HCHECK(!geyser->isPushable());
        HCHECK_EQ(geyser->inverseMass, 0.0f);
        HCHECK(geyser->mAnimator.animation != nullptr); // the shake, waiting at speed 0
        Game::InteractAttack attack(nullptr, 1000.0f, nullptr);
        geyser->interactAttack(attack);
        HCHECK(geyser->isOpen());
    }));
}

TEST_F(CaveWayResources, AGeyserWithItsModelAndNoMotionsStopsTheGame) {
    writeGeyserFolder(tree, CaveWayFiles{});
    auto r = heaptest::inChild([] {
        sectionLoader();
        Game::ItemBigFountain::Mgr geysers;
        geysers.loadResources();
        geysers.mAnimMgr = nullptr;
        Vector3f at(0, 0, 0), none(0, 0, 0);
        geysers.birthFromGenerator(at, none, nullptr);
    });
    EXPECT_FALSE(r.exited_with(0));
    EXPECT_NE(r.out.find("animMgr null @ big fountain"), std::string::npos) << r.out << r.err;
}

// Each missing or damaged piece, through the readers' own answers: a
// missing file stops the game with its line; a damaged platform is refused
// and places nothing; a damaged model stops the game. Every stop names to
// the player the archive that holds the piece, also when the whole archive
// is damaged.
TEST_F(CaveWayResources, AMissingOrDamagedPieceIsAnsweredByItsReader) {
    constexpr const char* kMain = "user/Tervane/objects/dungeon_hole/arc.szs";
    constexpr const char* kTexts = "user/Tervane/objects/dungeon_hole/texts.szs";
    struct Case {
        const char* what;
        CaveWayFiles files;
        const char* stop;    // null: the load goes on
        const char* told;    // the archive the player is told of
        const char* damaged; // an archive overwritten with bytes that are none
    };
    CaveWayFiles noModel, noCap, noSide, cutCap, cutModel, badSide;
    noModel.withModel = false;
    noCap.withCap = false;
    noSide.withSide = false;
    cutCap.cap.resize(cutCap.cap.size() / 2);
    cutModel.model.resize(cutModel.model.size() / 3);
    badSide.side.assign(badSide.side.size(), 0xff);
    const Case cases[] = {
        {"no model", noModel, "fatal error", kMain, nullptr},
        {"no cap", noCap, "platform cap_platform.bin not found !", kTexts, nullptr},
        {"no side", noSide, "platform side_platform.bin not found !", kTexts, nullptr},
        {"cut model", cutModel, "fatal error", kMain, nullptr},
        {"cut cap", cutCap, nullptr, nullptr, nullptr},
        {"corrupt side", badSide, nullptr, nullptr, nullptr},
        // The resource manager refuses a damaged archive as it mounts it.
        {"damaged main archive", CaveWayFiles{}, "mount arc failure", kMain, kMain},
        {"damaged text archive", CaveWayFiles{}, "mount arc failure", kTexts, kTexts},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeHoleFolder(tree, c.files);
        if (c.damaged) tree.write(c.damaged, std::string("no archive at all"));
        auto r = heaptest::inChild([] {
            sectionLoader();
            Game::ItemHole::Mgr holes;
            holes.loadResources();
            Vector3f at(0, 0, 0), none(0, 0, 0);
            auto* hole = static_cast<Game::ItemHole::Item*>(holes.birthFromGenerator(at, none, nullptr));
            HCHECK(hole->model != nullptr);
            // The damaged one is left out; the other is placed.
            HCHECK_EQ(placedPlatforms(), 1);
        });
        if (c.stop) {
            EXPECT_TRUE(r.exited_with(kGameFileStopStatus)) << r.out << r.err;
            EXPECT_NE(r.out.find(c.stop), std::string::npos) << r.out << r.err;
            EXPECT_NE(r.err.find(std::string("assets/") + c.told + " is damaged"), std::string::npos) << r.err;
        } else {
            EXPECT_CHILD_OK(r);
        }
    }
}

TEST_F(CaveWayResources, WithoutTheirFoldersTheWaysHaveNoModelOrPlatform) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        sectionLoader();
        itemtest::LoadedWays loaded;
        Game::ItemCave::GenCaveParm entry;
        Vector3f at(0, 0, 0), none(0, 0, 0);
        Game::BaseItem* ways[] = {loaded.caves.birthFromGenerator(at, none, &entry),
                                  loaded.holes.birthFromGenerator(at, none, nullptr),
                                  loaded.geysers.birthFromGenerator(at, none, nullptr)};
        for (Game::BaseItem* way : ways) HCHECK(way->model == nullptr);
        HCHECK_EQ(placedPlatforms(), 0);
        HCHECK(static_cast<Game::ItemHole::Item*>(ways[1])->isOpen());
    }));
}

} // namespace
