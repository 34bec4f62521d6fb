// The sound-effect helpers: the enemies' death voice by type, the death
// sound's shaping by size, the sensor's beeps at their drawn intervals, and
// the positional start in a silent run.
#include <gtest/gtest.h>

#include "QSystem/QAudio/QAISound.h"
#include "ZSM/SeHelpers.h"
#include "ZSSystem/Scene.h"
#include "tests/src/plugProjectFenmoreU/recording_sound.h"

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

} // namespace
