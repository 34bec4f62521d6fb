// The farms: which farm takes an object, the plants' power from the
// obstacles' circles and their edges, what is sent and what is kept, a
// ratio change, the day's clearing, and a map without farm models.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Controller.h"
#include "Game/Creature.h"
#include "Game/Sections/BaseGameSection.h"
#include "Game/Enemies/Farm.h"
#include "Game/GameSystem.h"
#include "Game/Interaction.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Navi/NaviSound.h"
#include "Game/hooks/plugProjectCorvaleU.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/directed_scene.h"
#include "tests/support/vtx_colour_model.h"

namespace {

using Game::Farm::FarmMgr;

// A creature at a place that writes down the farm powers it is sent
// (withering as negative).
struct Spot : Game::Creature {
    explicit Spot(const Vector3f& at_) : at(at_) {}
    Vector3f getPosition() override { return at; }
    const char* getCreatureName() override { return "Spot"; }
    bool stimulate(Game::Interaction& i) override {
        if (auto* grow = dynamic_cast<Game::InteractFarmHaero*>(&i)) powers.push_back(grow->mPower);
        if (auto* wither = dynamic_cast<Game::InteractFarmKarero*>(&i)) powers.push_back(-wither->mPower);
        return true;
    }
    Vector3f at;
    std::vector<int> powers;
};

void onHeap(const std::function<void()>& body) {
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        heaptest::makeRoot(8u << 20)->becomeCurrentHeap();
        body();
    }));
}

// A manager with one farm model per centre, kept with its bytes.
struct Farms {
    explicit Farms(std::vector<Vector3f> centres) {
        for (const Vector3f& c : centres)
            files.push_back(zbtest::buildModelFile(zbtest::farmGroundModel(c.x, c.y, c.z)).bytes);
        for (auto& f : files) mgr.addFarm(f.data(), uint32_t(f.size()));
    }
    std::vector<std::vector<uint8_t>> files;
    FarmMgr mgr{2};
};

TEST(Farms, TheInnerEdgeCountsForGrowthAndTheOuterEdgeForNothing) {
    onHeap([] {
        Farms farms({Vector3f(0, 0, 0)});
        HCHECK_EQ(farms.mgr.modelCount(), 1);
        Spot rock(Vector3f(0, 0, 0));
        const struct {
            float x;
            int power; // the stored power
            int sent;  // what the plant heard (0: nothing)
        } cases[] = {
            {50.0f, 1, 1},    // exactly radius × ratio: the fertile ring
            {49.99f, -1, -1}, // just inside the inner circle
            {99.99f, 1, 1},   // just inside the radius
            {100.0f, 0, 0},   // exactly the radius: outside
            {0.0f, -1, -1},   // on the rock
        };
        std::vector<Spot*> spots;
        std::vector<Game::Farm::Plant*> plants;
        for (const auto& c : cases) {
            spots.push_back(new Spot(Vector3f(c.x, 0, 0)));
            plants.push_back(farms.mgr.addPlant(spots.back()));
            HCHECK(plants.back() != nullptr);
            HCHECK(spots.back()->powers.empty()); // no obstacle yet: nothing sent
        }
        HCHECK(farms.mgr.addObstacle(&rock, 100.0f, 0.5f) != nullptr);
        for (size_t i = 0; i < spots.size(); ++i) {
            HCHECK_EQ(plants[i]->power, cases[i].power);
            HCHECK_EQ(int(spots[i]->powers.size()), cases[i].sent ? 1 : 0);
            if (!spots[i]->powers.empty()) HCHECK_EQ(spots[i]->powers[0], cases[i].sent);
        }
    });
}

// Ratio 1 withers the whole circle, ratio 0 makes it all fertile; a broken
// rock's ratio turns the plants round it.
TEST(Farms, RatioOneWithersTheCircleAndZeroMakesItFertile) {
    onHeap([] {
        Farms farms({Vector3f(0, 0, 0)});
        Spot rock(Vector3f(0, 0, 0)), near(Vector3f(10, 0, 0)), far(Vector3f(170, 0, 0));
        farms.mgr.addPlant(&near);
        farms.mgr.addPlant(&far);
        Game::Farm::Obstacle* obstacle = farms.mgr.addObstacle(&rock, 180.0f, 1.0f);
        HCHECK(obstacle != nullptr);
        if (!obstacle) return;
        HCHECK(near.powers == std::vector<int>{-1});
        HCHECK(far.powers == std::vector<int>{-1});
        obstacle->setPower(0.0f);
        HCHECK((near.powers == std::vector<int>{-1, 1}));
        HCHECK((far.powers == std::vector<int>{-1, 1}));
    });
}

// Two obstacles cancelling leave the plant at 0: nothing is sent and it
// keeps what it was told before.
TEST(Farms, CancellingObstaclesSendNothingSoThePlantKeepsItsPower) {
    onHeap([] {
        Farms farms({Vector3f(0, 0, 0)});
        Spot a(Vector3f(0, 0, 0)), b(Vector3f(100, 0, 0)), plant(Vector3f(20, 0, 0));
        Game::Farm::Plant* entry = farms.mgr.addPlant(&plant);
        farms.mgr.addObstacle(&a, 100.0f, 0.0f); // +1
        HCHECK(plant.powers == std::vector<int>{1});
        farms.mgr.addObstacle(&b, 100.0f, 0.5f); // d = 80 of 100, ratio 0.5: +1
        HCHECK((plant.powers == std::vector<int>{1, 2}));
        Spot c(Vector3f(40, 0, 0));
        farms.mgr.addObstacle(&c, 100.0f, 1.0f); // -1
        Spot d(Vector3f(20, 0, 10));
        farms.mgr.addObstacle(&d, 50.0f, 1.0f); // -1: 0 in all
        HCHECK_EQ(entry->power, 0);
        HCHECK((plant.powers == std::vector<int>{1, 2, 1}));
    });
}

// The nearest farm by its model's mean position takes an object; a manager
// without farms takes none; the day's end drops every obstacle and plant.
TEST(Farms, TheNearestFarmTakesAnObjectAndTheDayEndDropsThemAll) {
    onHeap([] {
        Farms farms({Vector3f(0, 0, 0), Vector3f(1000, 0, 0)});
        HCHECK_EQ(farms.mgr.modelCount(), 2);
        Game::Farm::Farm* second = farms.mgr.farmAt(1);
        HCHECK(second && second->centre.x == 1000.0f && second->centre.z == 0.0f);
        Spot rock(Vector3f(600, 0, 0)), plant(Vector3f(400, 0, 0));
        Game::Farm::Obstacle* obstacle = farms.mgr.addObstacle(&rock, 180.0f, 1.0f);
        HCHECK(obstacle && obstacle->farm == second);
        Game::Farm::Plant* entry = farms.mgr.addPlant(&plant);
        HCHECK(entry && entry->farm == farms.mgr.farmAt(0));
        HCHECK(plant.powers.empty()); // its farm has no obstacle
        farms.mgr.clearObjectsAll();
        HCHECK_EQ(second->obstacleCount(), 0);
        HCHECK_EQ(farms.mgr.farmAt(0)->plantCount(), 0);

        FarmMgr none(2);
        HCHECK(none.addObstacle(&rock, 180.0f, 1.0f) == nullptr);
        HCHECK(none.addPlant(&plant) == nullptr);
        std::vector<uint8_t> junk(64, 'f');
        none.addFarm(junk.data(), uint32_t(junk.size()));
        HCHECK_EQ(none.modelCount(), 0); // bytes that are no model make no farm
    });
}

// A fully broken rock with the captain within 300 of it votes its music on;
// a rock not fully broken or a captain further away votes it off.
TEST(Farms, AFullyBrokenRockNearTheCaptainVotesForItsMusic) {
    onHeap([] {
        Farms farms({Vector3f(0, 0, 0)});
        Game::NaviMgr captains;
        captains.alloc(2);
        Game::naviMgr = &captains;
        Game::Navi* captain = captains.birth();
        captain->init(nullptr);
        Controller pad{0};
        captain->mController = &pad; // the captain the player steers
        zbtest::DirectedScene music;
        ZSSystem::DirectorBase& director = *music.director(ZSM::DirectorMgr_Scene::kLife);
        ZSM::TrackVote vote;
        vote.init(1, ZSM::TrackVote::kAny, &director);
        farms.mgr.trackVote = &vote;
        Spot rock(Vector3f(0, 0, 0));
        Game::Farm::Obstacle* obstacle = farms.mgr.addObstacle(&rock, 180.0f, 1.0f);
        const struct {
            float ratio;
            float captainX;
            bool on;
        } cases[] = {{0.0f, 300.0f, true}, {0.0f, 301.0f, false}, {0.2f, 10.0f, false}, {-1.0f, 0.0f, true}};
        for (const auto& c : cases) {
            obstacle->setPower(c.ratio);
            captain->setPosition(Vector3f(c.captainX, 0, 0), false);
            farms.mgr.doAnimation();
            HCHECK_EQ(director.isOn(), c.on);
        }
        captain->mController = nullptr;
        Game::naviMgr = nullptr;
    });
}

// The map's hooks make the current manager and give it the models; the
// passes run over them.
TEST(Farms, TheMapHooksMakeTheCurrentManagerAndItsPassesRun) {
    onHeap([] {
        auto file = zbtest::buildModelFile(zbtest::farmGroundModel(0, 0, 0)).bytes;
        game_farm_mgr_create(2);
        HCHECK(Game::Farm::farmMgr != nullptr);
        if (!Game::Farm::farmMgr) return;
        game_farm_mgr_add_farm(file.data(), uint32_t(file.size()));
        HCHECK_EQ(Game::Farm::farmMgr->modelCount(), 1);
        HCHECK_EQ(Game::Farm::farmMgr->flags, 2);
        Game::Farm::farmMgr->doAnimation();
        Game::Farm::farmMgr->doSetView(0);
        Game::Farm::farmMgr->doViewCalc();
        delete Game::Farm::farmMgr;
        HCHECK(Game::Farm::farmMgr == nullptr);
    });
}

} // namespace

// The story's stage hooks: on the surface the manager joins the game
// system's managers and the section's tree, and its clear takes it out of
// both; in a cave the manager of the last surface is forgotten.
TEST(Farms, TheStageHooksMoveTheManagerInAndOutAndACaveForgetsIt) {
    onHeap([] {
        Game::BaseGameSection section;
        section.initHIO(nullptr); // the section's own tree
        Game::GameSystem system(&section);
        Game::gameSystem = &system;
        FarmMgr farms(2);
        Game::Farm::farmMgr = &farms;
        game_farm_mgr_join_stage(false);
        HCHECK(farms.parent != nullptr);
        auto* node = system.takeNode(&farms);
        HCHECK(node != nullptr);
        system.attachNode(node);
        HCHECK(game_farm_mgr_leave_stage());
        HCHECK(farms.parent == nullptr);
        HCHECK(system.takeNode(&farms) == nullptr);
        game_farm_mgr_join_stage(true);
        HCHECK(Game::Farm::farmMgr == nullptr);
        HCHECK(!game_farm_mgr_leave_stage());
        game_farm_mgr_join_stage(false); // no manager: nothing joins
        Game::gameSystem = nullptr;
    });
}
