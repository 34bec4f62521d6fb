// The sound-effect helpers: the enemies' death voice by type, the death
// sound's shaping by size, the sensor's beeps at their drawn intervals, and
// the positional start in a silent run, and the world map rocket's engine.
#include <gtest/gtest.h>

#include "QSystem/QAudio/QAISound.h"
#include "ZSM/ObjCalc.h"
#include "ZSM/SeHelpers.h"
#include "ZSM/WorldMapRocket.h"
#include "ZSSystem/Scene.h"
#include "ZSSystem/SysIF.h"
#include "tests/src/plugProjectFenmoreU/recording_sound.h"
#include "tests/src/plugProjectFenmoreU/sound_system_child.h"
#include "tests/support/child_process.h"
#include "tests/support/sample_disc_sound.h"

namespace {

using zbtest::sound::RecordingObject;

TEST(SeHelpers, TheDeathVoiceTakesItsVolumeAndPitchFromTheEnemysType) {
    struct Case {
        int type;
        float volume;
        float pitch;
    } cases[] = {{3, 0.0f, 0.0f}, {77, 0.4f, 2.3f}, {53, 1.0f, 0.8f}, {1, 0.6f, 1.6f}, {85, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        RecordingObject enemy;
        ASSERT_NE(ZSM::startEnemyDeadVoice(enemy, c.type), nullptr) << c.type;
        EXPECT_EQ(enemy.started, std::vector<uint32_t>{ZSM::kEnemyDeadVoice}) << c.type;
        EXPECT_FLOAT_EQ(enemy.sound.last("volume", 0), c.volume) << c.type;
        EXPECT_FLOAT_EQ(enemy.sound.last("pitch", 0), c.pitch) << c.type;
    }
    RecordingObject refused;
    refused.silent = true;
    EXPECT_EQ(ZSM::startEnemyDeadVoice(refused, 77), nullptr);
    EXPECT_TRUE(refused.sound.moves.empty()) << "nothing set on a refused start";
}

TEST(SeHelpers, TheDeathSoundsShapeFollowsTheBoundsRadius) {
    struct Case {
        float radius;
        float volume;
        float pitch;
    } cases[] = {{250.0f, 1.0f, 0.7f}, {5.0f, 0.5f, 1.7f}};
    for (const Case& c : cases) {
        const ZSM::DeadSeShape shape = ZSM::enemyDeadSeShape(c.radius);
        EXPECT_NEAR(shape.volume, c.volume, 1e-5f) << c.radius;
        EXPECT_NEAR(shape.pitch, c.pitch, 1e-5f) << c.radius;
    }
    const ZSM::DeadSeShape middle = ZSM::enemyDeadSeShape(60.0f);
    EXPECT_GT(middle.volume, 0.5f);
    EXPECT_LT(middle.pitch, 1.7f);
}

// The cave hole's sound starts through the item's own object; a refused
// start gives nothing.
TEST(SeHelpers, TheCaveHolesSoundStartsThroughTheItemsObject) {
    RecordingObject hole;
    EXPECT_EQ(ZSM::startCaveHoleSe(hole), &hole.sound);
    EXPECT_EQ(hole.started, std::vector<uint32_t>{ZSM::kCaveHoleSe});
    RecordingObject refused;
    refused.silent = true;
    EXPECT_EQ(ZSM::startCaveHoleSe(refused), nullptr);
    const ZSGame::SoundTable::CategoryPrm& d = ZSM::CreaturePrm::runInstance().distanceParm;
    EXPECT_EQ(d.middleDistance, 400.0f);
    EXPECT_EQ(d.farDistance, 700.0f);
}

TEST(SeHelpers, TheSensorBeatTurnsLinearAndHighPastItsThreshold) {
    struct Case {
        float nearness;
        float volume;
        uint16_t port;
        bool raised;
    } cases[] = {
        {0.77f, 1.0f, 85, false}, {0.78f, 0.9869565f, 87, true}, {1.0f, 0.7f, 127, true}, {0.0f, 0.3f, 0, false}};
    for (const Case& c : cases) {
        const ZSM::SensorBeatShape shape = ZSM::sensorBeatShape(c.nearness);
        EXPECT_NEAR(shape.volume, c.volume, 1e-5f) << c.nearness;
        EXPECT_EQ(shape.port, c.port) << c.nearness;
        EXPECT_EQ(shape.pitch > 0.0f, c.raised) << c.nearness;
    }
}

// Without a sound system no beep sounds, but the beeps' frame counter and
// drawn interval run as they would: the close beeps every 10 or 11 frames,
// the searching ones every 53 to 68.
TEST(SeHelpers, TheSensorBeepsComeAtTheirDrawnIntervals) {
    struct Case {
        ZSM::SensorTick mode;
        int least;
        int most;
    } cases[] = {{ZSM::SensorTick::Close, 10, 11}, {ZSM::SensorTick::Searching, 53, 68}};
    for (const Case& c : cases) {
        ZSM::resetSensorTickForTests();
        std::vector<int> draws;
        for (int frame = 0; frame < 3000; ++frame) {
            EXPECT_EQ(ZSM::startSensorTick(uint8_t(c.mode), 0.5f), nullptr);
            if (ZSM::sensorTickCounterForTests() == 0) draws.push_back(frame);
        }
        ASSERT_GT(draws.size(), 10u);
        for (size_t i = 2; i < draws.size(); ++i) {
            EXPECT_GE(draws[i] - draws[i - 1], c.least) << int(c.mode);
            EXPECT_LE(draws[i] - draws[i - 1], c.most) << int(c.mode);
        }
    }
    ZSM::resetSensorTickForTests();
    for (int frame = 0; frame < 100; ++frame) EXPECT_EQ(ZSM::startSensorTick(2, 0.5f), nullptr);
    EXPECT_EQ(ZSM::sensorTickCounterForTests(), 0) << "another mode leaves the counter alone";
}

TEST(SeHelpers, APositionalStartInASilentRunPlaysNothing) {
    ZSSystem::sceneMgr = nullptr;
    const pc_vec3 at{1.0f, 2.0f, 3.0f};
    EXPECT_EQ(ZSM::startSeAt(ZSM::kEnemyDeadSe, &at), nullptr);
    EXPECT_EQ(ZSM::startEnemyDeadSe(&at, 30.0f), nullptr);
}

// A splash starts at its place on the sound system and takes the pitch and
// volume of its size at once; in a silent run it plays nothing.
TEST(SeHelpers, ASplashTakesThePitchOfItsSizeAtOnce) {
    constexpr uint32_t kSplash = 14409;
    const zbtest::ChildResult r = zbtest::run_forked([] {
        std::vector<uint8_t> data = zbtest::sample_sound_init_data();
        ZSSystem::SysIF* sys = zbtest::sound::constructSoundSystem(data);
        if (!sys) return 2;
        sys->publish();
        ZSSystem::SceneMgr scenes;
        ZSSystem::Scene root{ZSSystem::Scene::kNoWaveScene};
        scenes.root = scenes.endScene = &root;
        ZSSystem::sceneMgr = &scenes;
        ZSM::ObjCalc_SingleGame listeners;
        const pc_vec3 at{10.0f, 0.0f, 20.0f};
        QAISound* splash = ZSM::startSplashSeAt(kSplash, &at, 1.3f, 0.7f);
        if (!splash) return 3;
        if (splash->id != kSplash) return 4;
        if (splash->getPitch(0) != 1.3f) return 5;
        return splash->getVolume(0) == 0.7f ? 0 : 6;
    });
    EXPECT_TRUE(r.exited_with(0)) << r.status << r.out << r.err;
    ZSSystem::sceneMgr = nullptr;
    const pc_vec3 at{1.0f, 2.0f, 3.0f};
    EXPECT_EQ(ZSM::startSplashSeAt(kSplash, &at, 1.2f), nullptr);
}

using zbtest::sound::RecordingSound;

// The engine's place on the screen: left, middle and right, top and bottom,
// through the curves on either side of the middle.
TEST(WorldMapRocket, TheEnginesPanAndSurroundFollowTheShipsScreenPlace) {
    struct Case {
        float x, y, pan, surround;
    } cases[] = {{0.0f, 100.0f, 0.0f, 0.0f},
                 {304.0f, 180.0f, 0.5f, 0.5f},
                 {608.0f, 260.0f, 1.0f, 1.0f},
                 {-50.0f, 400.0f, 0.0f, 1.0f}};
    for (const Case& c : cases) {
        ZSM::WorldMapRocket rocket;
        rocket.setState(ZSM::WorldMapRocket::kCruise);
        RecordingSound sound;
        rocket.shape(sound, c.x, c.y);
        EXPECT_NEAR(sound.last("pan", 0), c.pan, 1e-5f) << c.x;
        EXPECT_NEAR(sound.last("surround", 0), c.surround, 1e-5f) << c.y;
    }
    // A quarter of the way, the curve's side below the middle.
    ZSM::WorldMapRocket rocket;
    RecordingSound sound;
    rocket.shape(sound, 152.0f, 140.0f);
    EXPECT_GT(sound.last("pan", 0), 0.0f);
    EXPECT_LT(sound.last("pan", 0), 0.5f);
}

// The strong lift-off keeps its place and settles into the cruise once its
// pitch passes 2.3; a restore goes back to the level of the first ducking
// ever (not taken again) and to the low state below half, the cruise above.
TEST(WorldMapRocket, TheStrongLiftOffAndTheRestoreSettleByThemselves) {
    ZSM::resetWorldMapRocketForTests();
    ZSM::WorldMapRocket rocket;
    rocket.setState(ZSM::WorldMapRocket::kStrongLiftOff);
    RecordingSound lift;
    rocket.shape(lift, 300.0f, 200.0f);
    EXPECT_EQ(lift.lastMove("pan", 0), nullptr) << "no pan in the strong lift-off";
    EXPECT_EQ(lift.lastMove("surround", 0), nullptr);
    ASSERT_NE(lift.lastMove("pitch", 0), nullptr);
    EXPECT_FLOAT_EQ(lift.lastMove("pitch", 0)->value, 2.5f);
    EXPECT_EQ(lift.lastMove("pitch", 0)->frames, 5u);
    EXPECT_EQ(rocket.state, ZSM::WorldMapRocket::kCruise);

    RecordingSound engine;
    rocket.setState(ZSM::WorldMapRocket::kLow);
    rocket.shape(engine, 300.0f, 200.0f); // the level now 0.3
    rocket.setState(ZSM::WorldMapRocket::kDucked);
    rocket.shape(engine, 300.0f, 200.0f);
    EXPECT_FLOAT_EQ(engine.last("volume", 0), 0.1f);
    rocket.setState(ZSM::WorldMapRocket::kRestore);
    rocket.shape(engine, 300.0f, 200.0f);
    EXPECT_FLOAT_EQ(engine.last("volume", 0), 0.3f);
    EXPECT_EQ(engine.lastMove("volume", 0)->frames, 5u);
    EXPECT_EQ(rocket.state, ZSM::WorldMapRocket::kLow);

    // Ducked again from the cruise: the saved level stays the first one.
    rocket.setState(ZSM::WorldMapRocket::kCruise);
    rocket.shape(engine, 300.0f, 200.0f);
    rocket.setState(ZSM::WorldMapRocket::kDucked);
    rocket.shape(engine, 300.0f, 200.0f);
    rocket.setState(ZSM::WorldMapRocket::kRestore);
    rocket.shape(engine, 300.0f, 200.0f);
    EXPECT_FLOAT_EQ(engine.last("volume", 0), 0.3f);
    EXPECT_EQ(rocket.state, ZSM::WorldMapRocket::kLow);
    ZSM::resetWorldMapRocketForTests();
}

// Without a sound system the engine plays nowhere and no world map scene
// is current.
TEST(WorldMapRocket, ASilentRunHasNoEngineAndNoRocket) {
    ZSM::WorldMapRocket rocket;
    rocket.setState(ZSM::WorldMapRocket::kCruise);
    EXPECT_EQ(rocket.update(300.0f, 200.0f), nullptr);
    EXPECT_EQ(ZSM::getWorldMapRocket(), nullptr);
}

} // namespace
