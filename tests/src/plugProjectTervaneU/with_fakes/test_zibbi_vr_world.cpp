// The quirks' world helpers and the headset test drivers: sounds and effects
// at a point, the sun, the test placements and sprouts, and the pluck trace
// and jostle switches.
#include <cmath>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "CollInfo.h"
#include "Game/Enemies/EnemyBase.h"
#include "tests/support/enemy_lists.h"
#include "tests/support/live_emitters.h"
#include "tests/support/test_enemy.h"
#include "Game/Items/ItemZibbihead.h"
#include "Game/Fauna/PlantReaction.h"
#include "Game/Zibbi/ZibbiStateArgs.h"
#include "Game/Zibbi/ZibbiVr.h"
#include "efx/TSimple.h"
#include "Game/GameLightMgr.h"
#include "tests/support/fakes/include/Game/hooks/vr_render.h"
#include "tests/support/fakes/include/hooks/sound.h"
#include "zibbi_vr_fixture.h"

namespace {

using Game::ZibbiMgr;
using vrtest::ZibbiVrTest;

// Nine sounds started in one frame: the ninth takes the first one's point.
TEST_F(ZibbiVrTest, ANinthSoundTakesTheFirstOnesPoint) {
    bw_zibbi_play_sound_at(1, 2, 3, 2058);
    const float* first = zbtest::fake::sysVTU::sound().lastAt;
    for (int i = 2; i <= 8; ++i) bw_zibbi_play_sound_at(float(i), 0, 0, 2058);
    EXPECT_EQ(first[0], 1.0f);
    bw_zibbi_play_sound_at(9, 8, 7, 2058);
    EXPECT_EQ(zbtest::fake::sysVTU::sound().lastAt, first);
    EXPECT_EQ(first[0], 9.0f);
    EXPECT_EQ(first[2], 7.0f);
    EXPECT_EQ(zbtest::fake::sysVTU::sound().log.count("se_at 0x80a"), 9);
}

// Each kind makes its effect at the point: the glow (351, 352), the fluff
// (484), any other the Onion's sparkle (259).
TEST_F(ZibbiVrTest, EveryEffectKindMakesAnEffect) {
    zbtest::effects::TestWorldEffects effects;
    const struct {
        int kind;
        std::vector<uint16_t> ids;
    } cases[] = {{0, {259}}, {1, {351, 352}}, {2, {484}}, {3, {259}}};
    for (const auto& c : cases) {
        effects.clear();
        bw_zibbi_spawn_effect(1, 2, 3, c.kind);
        EXPECT_EQ(zbtest::effects::liveIds(), c.ids) << c.kind;
        EXPECT_TRUE(zbtest::effects::allLiveAt(Vector3f(1, 2, 3))) << c.kind;
    }
}

// The sun stands where the main light does, but not in a cave.
TEST_F(ZibbiVrTest, TheMainLightHasNoPositionInACave) {
    float at[3] = {};
    EXPECT_FALSE(bw_zibbi_main_light_position(at)); // no light manager
    Game::GameLightMgr lights("lights");
    lights.mMainLight.position = Vector3f(0.0f, 900.0f, 0.0f);
    section.mLightMgr = &lights;
    ASSERT_TRUE(bw_zibbi_main_light_position(at));
    EXPECT_EQ(at[1], 900.0f);
    system.mIsInCave = true;
    EXPECT_FALSE(bw_zibbi_main_light_position(at));
    section.mLightMgr = nullptr;
}

TEST_F(ZibbiVrTest, SproutsOfKindFiveAndSixAreRefused) {
    Game::ItemZibbihead::Mgr sprouts;
    Game::ItemZibbihead::mgr = &sprouts;
    EXPECT_FALSE(bw_zibbi_test_sprout(5, 10, 10));
    EXPECT_FALSE(bw_zibbi_test_sprout(6, 10, 10));
    testing::internal::CaptureStdout();
    EXPECT_TRUE(bw_zibbi_test_sprout(4, 10, 10));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("test sprout (pass 4): kind 4 at (10.0"), std::string::npos);
    Game::ItemZibbihead::mgr = nullptr;
}

TEST_F(ZibbiVrTest, APlacedZibbiFacesThePointAndStandsStill) {
    Game::Zibbi* z = free(Vector3f(0, 0, 0));
    z->velocity = Vector3f(5, 0, 0);
    ASSERT_TRUE(bw_zibbi_place_zibbi(indexOf(z), 20, 30, 20, 40));
    EXPECT_EQ(z->position.x, 20.0f);
    EXPECT_EQ(z->velocity.x, 0.0f);
    EXPECT_NEAR(z->faceDir, 0.0f, 1e-6f); // +z
    EXPECT_FALSE(bw_zibbi_place_zibbi(kPool - 1, 0, 0, 0, 1));
}

// --- plants ----------------------------------------------------------------------

// The plants' answers as the plant species give them: a brushed plant
// shakes from then on.
std::vector<const Game::Creature*>& shakingPlants() {
    static std::vector<const Game::Creature*> shaking;
    return shaking;
}
bool plantShakes(const Game::Creature* plant) {
    for (const Game::Creature* p : shakingPlants())
        if (p == plant) return true;
    return false;
}
void shakePlant(Game::Creature* plant, Game::Creature*) {
    if (!plantShakes(plant)) shakingPlants().push_back(plant);
}

class PlantTest : public ZibbiVrTest {
protected:
    void SetUp() override {
        ZibbiVrTest::SetUp();
        Game::generalEnemyMgr = &enemies.general();
        shakingPlants().clear();
        Game::plantReaction::install(plantShakes, shakePlant);
    }
    void TearDown() override {
        Game::plantReaction::install(nullptr, nullptr);
        for (zbtest::TestEnemy& p : plants) p.collTree = nullptr;
        ZibbiVrTest::TearDown();
    }
    // A plant of that type at the point, one sphere part of radius 5 around
    // its foot.
    Game::EnemyBase* plant(int type, const Vector3f& at) {
        zbtest::TestEnemy& p = plants.emplace_back(type);
        CollPart& part = parts.emplace_back();
        part.center = at;
        part.radius = part.baseRadius = 5.0f;
        part.type = COLLTYPE_SPHERE;
        trees.emplace_back().root = &part;
        p.collTree = &trees.back();
        // Placed after its parts, so its bounding sphere stands on them.
        p.setPosition(at, false);
        size_t i = 0;
        while (i < types.size() && types[i] != type) ++i;
        if (i == types.size()) {
            types.push_back(type);
            enemies.addMgr(type);
        }
        enemies.add(int(i), &p);
        return &p;
    }
    int rustles() const { return zbtest::fake::sysVTU::sound().log.count("se_at 0x80a"); }
    zbtest::EnemyLists enemies;
    std::vector<int> types;
    std::deque<zbtest::TestEnemy> plants;
    std::deque<CollPart> parts;
    std::deque<CollTree> trees;
};

// A brushed plant rustles once; brushing it again finds it only when a
// rustling plant may answer, and does not start it again.
TEST_F(PlantTest, ARustlingPlantAnswersOnlyWhenAllowed) {
    plant(47, Vector3f(100, 0, 100));
    EXPECT_EQ(bw_zibbi_touch_plant_any(200, 0, 100, 3), nullptr);
    EXPECT_STREQ(bw_zibbi_touch_plant_any(104, 2, 100, 3), "Clover");
    EXPECT_EQ(Game::plantReaction::count(), 1);
    EXPECT_EQ(rustles(), 1);
    EXPECT_EQ(bw_zibbi_touch_plant_any(104, 2, 100, 3), nullptr);
    EXPECT_STREQ(bw_zibbi_touch_plant(104, 2, 100, 3, 1), "Clover");
    EXPECT_EQ(Game::plantReaction::count(), 1);
    EXPECT_EQ(rustles(), 2);
}

// The nearest flower-like plant wins; both Figwort kinds answer 5.
TEST_F(PlantTest, TheNearestFlowerIsFoundAndBothFigwortsAnswerFive) {
    plant(46, Vector3f(30, 0, 0));
    plant(50, Vector3f(10, 0, 0));
    float out[6] = {};
    EXPECT_EQ(bw_zibbi_find_plant(0, 0, 0, 40, out), 5);
    EXPECT_EQ(out[0], 10.0f);
    EXPECT_EQ(bw_zibbi_find_plant(0, 0, 0, 5, out), 0);
    EXPECT_EQ(bw_zibbi_find_plant(28, 0, 0, 40, out), 1);
}

// --- drivers ---------------------------------------------------------------------

struct JostleCase {
    const char* value;
    int mode;
};

class JostleSwitchTest : public ZibbiVrTest, public ::testing::WithParamInterface<JostleCase> {};

TEST_P(JostleSwitchTest, TheJostleSwitchPicksItsMode) {
    if (GetParam().value)
        ::setenv("BRIMWATER_TEST_JOSTLE", GetParam().value, 1);
    else
        ::unsetenv("BRIMWATER_TEST_JOSTLE");
    EXPECT_EQ(ZibbiMgr::jostleModeForTest(), GetParam().mode);
    ::unsetenv("BRIMWATER_TEST_JOSTLE");
}

INSTANTIATE_TEST_SUITE_P(Values, JostleSwitchTest,
                         ::testing::Values(JostleCase{"pair", 2}, JostleCase{"1", 1}, JostleCase{"1x", 1},
                                           JostleCase{"pairs", 0}, JostleCase{"0", 0}, JostleCase{"", 0},
                                           JostleCase{nullptr, 0}));

// Eight pulls are traced at once; a ninth is not. A pull that ends before
// the body rose 15 units never popped out.
TEST_F(ZibbiVrTest, ANinthPluckIsNotTraced) {
    ::setenv("BRIMWATER_TEST_PLUCKLOG", "1", 1);
    std::vector<Game::Zibbi*> pulled;
    for (int i = 0; i < 9; ++i) {
        Game::Zibbi* z = squad(Vector3f(float(i) * 10.0f, 0, 40));
        Game::NukareStateArg pull(0, navi);
        z->mFsm->transitUnchecked(z, Game::Zibbi::kStateNukare, &pull);
        pulled.push_back(z);
    }
    testing::internal::CaptureStdout();
    ZibbiMgr::trackPlucks();
    std::string log = testing::internal::GetCapturedStdout();
    for (int i = 0; i < 8; ++i)
        EXPECT_NE(log.find("pluck trace (test): Zibbet " + std::to_string(i) + " kind 0"), std::string::npos) << i;
    EXPECT_EQ(log.find("pluck trace (test): Zibbet 8 "), std::string::npos);
    pulled[0]->mFsm->transitUnchecked(pulled[0], Game::Zibbi::kStateWalk, nullptr);
    testing::internal::CaptureStdout();
    ZibbiMgr::trackPlucks();
    log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("pluck trace end (test): a kind 0 Zibbet was pulled out in"), std::string::npos);
    EXPECT_NE(log.find("(it never popped out)"), std::string::npos);
    testing::internal::CaptureStdout();
    ZibbiMgr::trackPlucks();
    log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("pluck trace (test): Zibbet 8 "), std::string::npos); // the freed slot
    ::unsetenv("BRIMWATER_TEST_PLUCKLOG");
}

float xzDistance(const Vector3f& a, const Vector3f& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// In its "pair" form the probe reports every 2 s and, 12 s after more than
// five stood around the captain, sets two of them into each other, with the
// first trial's four frame captures.
TEST_F(ZibbiVrTest, ThePairProbeReportsAndRunsItsFirstTrial) {
    ::setenv("BRIMWATER_TEST_JOSTLE", "pair", 1);
    std::deque<CollPart> parts;
    std::deque<CollTree> trees;
    auto body = [&](Game::Creature* c, const Vector3f& at) {
        CollPart& p = parts.emplace_back();
        p.center = at;
        p.radius = p.baseRadius = 5.0f;
        p.type = COLLTYPE_SPHERE;
        trees.emplace_back().root = &p;
        c->collTree = &trees.back();
    };
    body(navi, navi->position);
    // Six around him; the first two nearest each other, the first nearer him.
    const Vector3f places[6] = {{0, 0, 25}, {15, 0, 25}, {-30, 0, 0}, {35, 0, -10}, {0, 0, -40}, {-25, 0, -30}};
    for (const Vector3f& at : places) {
        Game::Zibbi* z = squad(at);
        body(z, z->position);
    }
    testing::internal::CaptureStdout();
    for (int frame = 0; frame < 30 * 14; ++frame) ZibbiMgr::trackPlucks();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("[Brimwater] jostle (test): 30 Hz ticks; 6.0 of your squad standing"), std::string::npos) << log;
    EXPECT_NE(log.find("jostle by colour (test): blue standing"), std::string::npos);
    EXPECT_NE(log.find("jostle, your captain's body bumping Zibbet (test): none near"), std::string::npos);
    EXPECT_NE(log.find("jostle trial 1 (test): Zibbet 0 (kind 0, 25.0 units from the captain) and its neighbour 1"),
              std::string::npos);
    EXPECT_NE(log.find("jostle trial 1 (test): within 1 s the push moved Zibbet 0"), std::string::npos);
    EXPECT_EQ(zbtest::fake::game::captures(),
              (std::vector<std::string>{"jostle_trial2_0", "jostle_trial2_1", "jostle_trial2_2", "jostle_trial2_3"}));
    // Set 5 + 5 - 2 from the one that stays.
    EXPECT_NEAR(xzDistance(zibbis->objects[1].position, zibbis->objects[0].position), 8.0f, 1e-4f);
    for (int i = 0; i < zibbis->capacity; ++i) zibbis->objects[i].collTree = nullptr;
    navi->collTree = nullptr;
    ::unsetenv("BRIMWATER_TEST_JOSTLE");
}

} // namespace
