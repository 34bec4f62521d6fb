// A course's map loaded from its archives on the disc, in a child process
// with a heap (tests/src/QSystem/QKernel/heap_child.h).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Sections/BaseGameSection.h"
#include "Game/Creature.h"
#include "Game/Enemies/Farm.h"
#include "Game/GameLightMgr.h"
#include "Game/GameSystem.h"
#include "Game/Map/MapMgr.h"
#include "Game/Map/WayPoint.h"
#include "Game/Map/seaMgr.h"
#include "Sys/CollTables.h"
#include "pc_port/bramlow_stubs/disc/missing_game_file.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/vtx_colour_model.h"
#include "tests/support/anm_file_writer.h"
#include "tests/support/assets_tree.h"
#include "tests/support/collision_files.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/route_file_writer.h"
#include "tests/support/waterbox_writer.h"
#include "tests/support/yaz_writer.h"

namespace coll = zbtest::coll;
using heaptest::inChild;
using heaptest::makeRoot;

namespace {

// One upward triangle over x, z in [0, 100] at y = 7, in one cell.
std::vector<uint8_t> smallGrid() {
    // The corners (0,0), (100,0) and (0,100) cover only the half of the square where x + z is at
    // most 100. Tests that probe the ground must stay in it, as (10, 10) does.
    coll::GridFile g;
    g.vertices = {{0, 7, 0}, {100, 7, 0}, {0, 7, 100}};
    g.triangles = {coll::triangle(g.vertices, 0, 1, 2)};
    g.min = {0, 0, 0};
    g.max = {100, 10, 100};
    g.cellsX = g.cellsZ = 1;
    // The single cell lists triangle 0, the index in `triangles`. A triangle added to the fixture
    // must be listed here too.
    g.cells = {{0}};
    return coll::writeGrid(g);
}

// The defaults make a course that loads, apart from its refused model. A test changes the fields
// it is about and then calls write(), so a failure can be traced to that one difference.
struct Course {
    std::vector<uint8_t> grid = smallGrid();
    // The box reaches from y 0 to y 30, so the ground at y 7 and route points at that height lie
    // under water until it is drained.
    std::string water = zbtest::writeWaterBoxes({{0, 0, 0, 100, 30, 100}});
    // One code for the grid's one triangle. The first test reads slip code 2 back from it.
    std::vector<uint8_t> codes = coll::writeMapCodes({0x25});
    bool withModel = true;
    bool realModel = false; // else bytes that are no model
    // Has an effect only with both `withModel` and `realModel`, since write() adds the animations
    // beside the real model.
    int textureAnimations = 0;
    std::vector<int> farms; // numbers of the "farm_%d.bmd" files
    bool withTexts = true;
    bool withWater = true;

    // Lays out up to three archives: the shared water models, the course's own files and its
    // texts. Files already in the tree under other names stay, so a test that writes several
    // courses and needs a file to be absent must empty the tree first.
    void write(const zbtest::AssetsTree& tree) const {
        zbtest::RarcWriter waterArc("waterbox2p");
        auto& folder = waterArc.root().dir("2p", "2P  ");
        folder.file("2p.bmd", std::string(32, 'w'));
        // Leaving out this one file while the archive itself stays readable is what makes the
        // water manager stop in the missing files test.
        if (withWater) folder.file("2p.btk", std::string(32, 'k'));
        tree.write("user/Tervane/map/waterbox2p.szs", zbtest::yaz0_compress(waterArc.build()));
        zbtest::RarcWriter arc("arc");
        if (withModel && realModel) {
            arc.root().file("model.bmd", zbtest::buildModelFile(zbtest::oneTriangleModel()).bytes);
            for (int i = 1; i <= textureAnimations; i++)
                arc.root().file("texanm_" + std::to_string(i) + ".btk", zbtest::loopingTexMtxAnimation());
        } else if (withModel)
            arc.root().file("model.bmd", std::string(64, 'm'));
        // Numbers are written as given, gaps included, so a test can leave a hole in the sequence.
        for (int n : farms)
            arc.root().file("farm_" + std::to_string(n) + ".bmd",
                            zbtest::buildModelFile(zbtest::farmGroundModel(float(n) * 1000.0f, 0, 0)).bytes);
        tree.write("course/arc.szs", zbtest::yaz0_compress(arc.build()));
        if (!withTexts) return;
        zbtest::RarcWriter texts("texts");
        // An empty grid means no "grid.bin" at all, which stops the game. A shortened one is still
        // written, and is refused while loading goes on.
        if (!grid.empty()) texts.root().file("grid.bin", grid);
        texts.root().file("waterbox.txt", water);
        texts.root().file("mapcode.bin", codes);
        tree.write("course/texts.szs", zbtest::yaz0_compress(texts.build()));
    }
};

// Must run in the child after makeRoot(). The map is put in `Game::mapMgr` before load() starts,
// so code reached from there can already find it. Nothing deletes it: it lasts until the child
// exits. Without a route path the map is loaded with none.
Game::ShapeMapMgr* loadCourse(const char* routePath = nullptr) {
    auto* map = new Game::ShapeMapMgr();
    Game::mapMgr = map;
    Game::ShapeMapMgr::LoadArg arg;
    arg.folder = "/course";
    arg.routePath = routePath;
    map->load(arg);
    return map;
}

class MapLoad : public zbtest::AssetsTreeTest {};

TEST_F(MapLoad, GroundWaterAndCodesFromTheTextArchive) {
    Course().write(tree);
    auto r = inChild([] {
        makeRoot(8u << 20);
        Game::ShapeMapMgr* map = loadCourse();
        HCHECK(map->modelData != nullptr);
        HCHECK(map->getMinY(Vector3f(10, 0, 10)) == 7.0f);
        HCHECK_EQ(map->seaMgr->boxCount(), 1);
        Game::CurrTriInfo tri;
        // The position is the input of the query; getCurrTri() fills in the triangle found there.
        tri.position = Vector3f(10, 0, 10);
        map->getCurrTri(tri);
        HCHECK(tri.triangle && tri.triangle->code.getSlipCode() == 2);
        HCHECK(map->model == nullptr); // the fixture's "model.bmd" is no model
    });
    EXPECT_CHILD_OK(r);
    const size_t at = r.out.find("[Map] model.bmd refused");
    EXPECT_NE(at, std::string::npos) << r.out;
    // Searching on from just past the refusal shows that it is the only "[Map]" line, so nothing
    // else in the load complained.
    EXPECT_EQ(r.out.find("[Map]", at + 1), std::string::npos) << r.out;
}

TEST_F(MapLoad, TheMapModelIsBuiltAndRunsWithTheMap) {
    Course course;
    course.realModel = true;
    course.textureAnimations = 2;
    course.write(tree);
    auto r = inChild([] {
        makeRoot(8u << 20);
        Game::ShapeMapMgr* map = loadCourse();
        HCHECK(map->model != nullptr);
        if (map->model) HCHECK_EQ(map->model->textureAnimationCount(), 2);
        // These calls have no result to compare. The test passes if the child gets through them
        // with the built model and exits normally.
        map->doSetView(0);
        map->doViewCalc();
        map->doEntry();
        map->frameReset();
    });
    EXPECT_CHILD_OK(r);
    EXPECT_EQ(r.out.find("[Map] model.bmd refused"), std::string::npos) << r.out;
}

// The farm models count from 1 up to the first one missing: without
// "farm_1.bmd" the manager has no farms and takes no obstacle.
TEST_F(MapLoad, FarmModelsUpToTheFirstMissingGoToTheFarmManager) {
    // With files 1, 2 and 4 the count ends at the missing 3, so 4 is ignored and two farms remain.
    // With 2 and 3 it ends at once, with none.
    const struct {
        std::vector<int> files;
        int farms;
    } cases[] = {{{1, 2, 4}, 2}, {{2, 3}, 0}, {{}, 0}};
    for (const auto& c : cases) {
        Course course;
        course.farms = c.files;
        course.write(tree);
        const int farms = c.farms;
        auto r = inChild([farms] {
            makeRoot(8u << 20);
            loadCourse();
            // The manager has to exist even for a course without farms; only its model count is
            // then zero.
            HCHECK(Game::Farm::farmMgr != nullptr);
            if (!Game::Farm::farmMgr) return;
            HCHECK_EQ(Game::Farm::farmMgr->flags, 2);
            HCHECK_EQ(Game::Farm::farmMgr->modelCount(), farms);
            Game::Creature rock;
            // Both sides are truth values: an obstacle comes back exactly when there is at least
            // one farm.
            HCHECK((Game::Farm::farmMgr->addObstacle(&rock, 180.0f, 1.0f) != nullptr) == (farms > 0));
        });
        EXPECT_CHILD_OK(r) << c.files.size() << " files";
    }
}

TEST_F(MapLoad, DrainedWaterLeavesTheRouteDry) {
    Course().write(tree);
    // Two points linked to each other, both inside the water box at y 7.
    tree.write("data/route.txt", zbtest::routeFile({{0, {1}, 50, 7, 50}, {1, {0}, 60, 7, 50}}));
    auto r = inChild([] {
        makeRoot(8u << 20);
        Game::ShapeMapMgr* map = loadCourse("/data/route.txt");
        HCHECK(map->route != nullptr);
        if (!map->route) return;
        Game::WayPoint* wp = map->route->getWayPoint(0);
        // The flags are set by hand first, so that the later check sees one go away and not one
        // that was never set.
        map->route->refreshWaterFlags();
        HCHECK(wp && wp->isFlag(Game::WayPoint::kInWater));
        map->seaMgr->boxAt(0)->startDown(-50);
        // 400 steps of a sixtieth of a second are about 6.7 seconds, enough for the water to sink
        // below the point.
        for (int frame = 0; frame < 400; frame++) map->seaMgr->update(1.0f / 60);
        // The refresh comes once for the whole drain, not on each frame. The call made by hand
        // above went straight to the route and is not in this count.
        HCHECK_EQ(map->waterFlagRefreshes, 1);
        HCHECK(wp && !wp->isFlag(Game::WayPoint::kInWater));
    });
    EXPECT_CHILD_OK(r);
}

TEST_F(MapLoad, BadTextsLeaveTheirPartEmpty) {
    struct Case {
        bool cutGrid, cutWater;
        const char* log;
    };
    // Each case spoils one text and checks that the other still loads, so a refusal stays within
    // its own part.
    for (Case c :
         {Case{true, false, "[Collision] collision grid refused"}, Case{false, true, "[Water] waterbox.txt refused"}}) {
        Course course;
        if (c.cutGrid) course.grid.resize(course.grid.size() - 5);
        // The text is cut before the box's fifth number: 0, 0, 0 and 100 are left, and 30 and 100
        // are gone.
        if (c.cutWater) course.water.resize(course.water.find("30.0")); // four corners of six
        course.write(tree);
        auto r = inChild([&] {
            makeRoot(8u << 20);
            Game::ShapeMapMgr* map = loadCourse();
            // Compares two truth values: the ground is found at 7 exactly when the grid was left
            // whole.
            HCHECK_EQ(map->getMinY(Vector3f(10, 0, 10)) == 7.0f, !c.cutGrid);
            HCHECK_EQ(map->seaMgr->boxCount(), c.cutWater ? 0 : 1);
        });
        EXPECT_CHILD_OK(r);
        const size_t at = r.out.find(c.log);
        EXPECT_NE(at, std::string::npos) << r.out;
        EXPECT_EQ(r.out.find(c.log, at + 1), std::string::npos) << r.out; // once
    }
}

TEST_F(MapLoad, MissingArchiveModelOrGridStops) {
    // Each stop tells the player which file is missing or damaged.
    struct Case {
        bool archive, model, grid, water;
        const char* where;
        const char* told;
    };
    // An archive that is absent is told as missing. One that opens but lacks a needed file is told
    // as damaged, so the last three cases name the archive and not the file inside it.
    for (Case c : {Case{false, true, true, true, "\"plugProjectTervaneU/mapMgr\" on line 720",
                        "assets/course/arc.szs is missing"},
                   Case{true, false, true, true, "\"plugProjectTervaneU/mapMgr\" on line 729",
                        "assets/course/arc.szs is damaged"},
                   Case{true, true, false, true, "\"plugProjectTervaneU/mapMgr\" on line 887",
                        "assets/course/texts.szs is damaged"},
                   Case{true, true, true, false, "\"plugProjectTervaneU/gameSeaMgr\" on line 567",
                        "assets/user/Tervane/map/waterbox2p.szs is damaged"}}) {
        // Without this, archives of an earlier case could stand in for those the current one
        // leaves out.
        std::filesystem::remove_all(tree.assets());
        Course course;
        course.withModel = c.model;
        course.withWater = c.water;
        if (!c.grid) course.grid.clear();
        // Without `archive` nothing is written at all, not even the water. The expected message
        // shows that the course archive is the first one to stop the load.
        if (c.archive) course.write(tree);
        auto r = inChild([] {
            makeRoot(8u << 20);
            loadCourse();
        });
        EXPECT_FALSE(r.exited_with(0)) << c.where;
        // The assertion may be printed to either stream, so both are searched. The message for the
        // player must be on the error stream.
        EXPECT_NE((r.out + r.err).find("Z2Assert"), std::string::npos) << r.out << r.err;
        EXPECT_NE((r.out + r.err).find(c.where), std::string::npos) << r.out << r.err;
        EXPECT_NE(r.err.find(c.told), std::string::npos) << r.err;
    }
}

// A course with neither a text archive nor a grid file of its own stops
// naming the text archive: it is where the grid would be, missing or
// refused alike.
TEST_F(MapLoad, NoTextArchiveAndNoGridFileNamesTheTextArchive) {
    for (const bool damaged : {false, true}) {
        std::filesystem::remove_all(tree.assets());
        Course course;
        course.withTexts = false;
        course.write(tree);
        // Begins like a compressed file but has no usable contents, so the archive is present and
        // yet refused.
        if (damaged) tree.write("course/texts.szs", std::string("Yaz0 cut short"));
        auto r = inChild([] {
            makeRoot(8u << 20);
            loadCourse();
        });
        EXPECT_FALSE(r.exited_with(0)) << damaged;
        EXPECT_NE(r.err.find(damaged ? "assets/course/texts.szs is damaged" : "assets/course/texts.szs is missing"),
                  std::string::npos)
            << r.err;
    }
}

// The course's light file goes to the section's light manager; one cut short
// is refused and the lights keep what they had.
TEST_F(MapLoad, LightFileGoesToTheSectionsLightManager) {
    struct Case {
        const char* text;
        int loads;
        uint8_t type;
    };
    // A longer version token is taken whole and named by its first four
    // characters.
    for (const Case& c : {Case{"0001 1 # spot\n", 1, 1}, Case{"0001\n", 0, 0}, Case{"00010123 0\n", 1, 0}}) {
        Course().write(tree);
        tree.write("data/light.ini", std::string(c.text));
        auto r = inChild([&c] {
            makeRoot(8u << 20);
            struct Section final : Game::BaseGameSection {
            } section;
            Game::GameLightMgr lights("lights");
            section.mLightMgr = &lights;
            Game::GameSystem system(&section);
            system.mMode = Game::GAME_MODE_VERSUS; // the fixture's water is the split-screen one
            // The load gets to the lights through the global system and its section, so both must
            // be linked up before load() is called.
            Game::gameSystem = &system;
            auto* map = new Game::ShapeMapMgr();
            Game::mapMgr = map;
            Game::ShapeMapMgr::LoadArg arg;
            arg.folder = "/course";
            arg.dataFolder = "/data";
            map->load(arg);
            HCHECK_EQ(lights.mLoadCount, c.loads);
            HCHECK_EQ(lights.mSetting.mType, c.type);
            if (c.loads) HCHECK(std::string(lights.mVersion) == "0001");
            // `system` is local to this function, so the global must not outlive it.
            Game::gameSystem = nullptr;
        });
        EXPECT_CHILD_OK(r) << c.text;
        // The refusal must be logged when nothing was loaded, and must not be logged otherwise.
        EXPECT_EQ(r.out.find("[Light] light file /data/light.ini refused") != std::string::npos, c.loads == 0) << r.out;
    }
}

// A version the reader does not know stops the game as a damaged file: the
// player is told which one, and it is no crash.
TEST_F(MapLoad, ALightFileOfAnUnknownVersionStopsNamingIt) {
    Course().write(tree);
    // Apart from its version this is the text that loads in the test above, so the version alone
    // causes the stop.
    tree.write("data/light.ini", std::string("0x01 1 # spot\n"));
    auto r = inChild([] {
        makeRoot(8u << 20);
        struct Section final : Game::BaseGameSection {
        } section;
        Game::GameLightMgr lights("lights");
        section.mLightMgr = &lights;
        Game::GameSystem system(&section);
        system.mMode = Game::GAME_MODE_VERSUS;
        Game::gameSystem = &system;
        auto* map = new Game::ShapeMapMgr();
        Game::mapMgr = map;
        Game::ShapeMapMgr::LoadArg arg;
        arg.folder = "/course";
        arg.dataFolder = "/data";
        // The load is expected to end the process here, so no checks or clean-up follow it.
        map->load(arg);
    });
    // The exact status matters: a crash or a failed assertion would also be non-zero, but would
    // not be the orderly stop for a bad game file.
    EXPECT_TRUE(r.exited_with(kGameFileStopStatus)) << r.out << r.err;
    EXPECT_NE(r.out.find("Unknown version"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("had to stop: the game file "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("assets/data/light.ini is damaged."), std::string::npos) << r.out;
}

} // namespace
