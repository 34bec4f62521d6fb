// The treasure sensor on a needle and a body pane in a forked child, at 30
// and 60 Hz on the stand-in system's clock: its level, the needle's swing in
// each state, the beat and the drop-in.
#include <gtest/gtest.h>

#include <cmath>

#include "QSystem/Q2D/Q2DPicture.h"
#include "Screen/DispMember.h"
#include "dr/ZudarurSensor.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/fakes/include/hooks/sound.h"
#include "tests/support/stand_in_system.h"

namespace {

using dr::Screen::ZudarurSensor;

constexpr float kSensorRates[] = {30.0f, 60.0f};
constexpr const char* kBeatSound = "sensor beat"; // the sound layer's beat, 6260

struct SensorPanes {
    SensorPanes() {
        body = new Q2DPane(::Screen::tag("Nsensor"), Q2DBox{0.0f, 0.0f, 64.0f, 64.0f});
        body->setTranslation(500.0f, 300.0f);
        needle = new Q2DPicture(::Screen::tag("Nhari"), Q2DBox{0.0f, 0.0f, 8.0f, 40.0f});
        body->appendChild(needle);
        sensor.init(needle, body, ZudarurSensor::kNormal);
    }
    Q2DPane* body;
    Q2DPicture* needle;
    ZudarurSensor sensor;
};

template <class Body>
zbtest::ChildResult withSensor(float rate, Body body) {
    return heaptest::inChild([&] {
        heaptest::makeRoot(4u << 20);
        sys = zbtest::standInSystem(1.0f / rate);
        auto* panes = new SensorPanes();
        body(*panes);
    });
}

void runSensor(ZudarurSensor& sensor, float distance, std::int32_t state, int frames) {
    for (int i = 0; i < frames; ++i) {
        sensor.setReading(distance, state, false, false);
        sensor.update();
    }
}

} // namespace

// Far away the level rests at 0.05, at the treasure it is 1, and it crosses
// 0.3 at about 438.
TEST(ZudarurSensor, TheLevelFollowsTheDistance) {
    const float rows[][2] = {{900.0f, 0.05f}, {2000.0f, 0.05f}, {0.0f, 1.0f}, {438.0f, 0.3f}, {450.0f, 0.2875f}};
    for (const auto& row : rows) EXPECT_NEAR(ZudarurSensor::levelOf(row[0]), row[1], 2e-3f) << row[0];
    ZudarurSensor sensor;
    sensor.state = ZudarurSensor::kNone;
    EXPECT_EQ(sensor.getLevel(0.0f), 0.0f);
}

// Near a treasure the needle points to -90 and the body beats every 0.4 s;
// state 0 drives the level to 0, the needle eases back to +90 and the beats
// stop.
TEST(ZudarurSensor, StateNoneEasesTheNeedleHome) {
    for (const float rate : kSensorRates) {
        EXPECT_CHILD_OK(withSensor(rate, [&](SensorPanes& panes) {
            runSensor(panes.sensor, 0.0f, ZudarurSensor::kNormal, int(3 * rate));
            HCHECK(panes.needle->getRotateZ() < -75.0f);
            const int beats = zbtest::fake::sysVTU::sound().log.count(kBeatSound);
            // About 0.4 s apart over three seconds, once the level has risen.
            HCHECK(beats >= 4 && beats <= 8);
            runSensor(panes.sensor, 0.0f, ZudarurSensor::kNone, int(6 * rate));
            HCHECK(panes.needle->getRotateZ() > 85.0f);
            const int after = zbtest::fake::sysVTU::sound().log.count(kBeatSound);
            HCHECK(after - beats <= 1);
        }));
    }
}

// State 5 leaves the needle where it was.
TEST(ZudarurSensor, StateFrozenHoldsTheNeedle) {
    EXPECT_CHILD_OK(withSensor(30.0f, [](SensorPanes& panes) {
        runSensor(panes.sensor, 200.0f, ZudarurSensor::kNormal, 60);
        const float held = panes.needle->getRotateZ();
        const float smoothed = panes.sensor.smoothed;
        runSensor(panes.sensor, 900.0f, ZudarurSensor::kFrozen, 60);
        HCHECK(panes.needle->getRotateZ() == held);
        HCHECK(panes.sensor.smoothed == smoothed);
    }));
}

// Searching, the needle moves at most 30 degrees a frame between random
// targets, drawing a new one within 15 degrees of the old.
TEST(ZudarurSensor, SearchingWandersThirtyDegreesAFrameAtMost) {
    EXPECT_CHILD_OK(withSensor(30.0f, [](SensorPanes& panes) {
        panes.sensor.noJitter = true;
        float last = panes.sensor.needleAngle;
        int targets = 0;
        float target = panes.sensor.searchTarget;
        for (int i = 0; i < 300; ++i) {
            runSensor(panes.sensor, 500.0f, ZudarurSensor::kSearching, 1);
            HCHECK(std::fabs(panes.sensor.needleAngle - last) <= 30.0f + 1e-3f);
            HCHECK(panes.sensor.needleAngle >= -90.0f && panes.sensor.needleAngle <= 90.0f);
            if (panes.sensor.searchTarget != target) ++targets;
            target = panes.sensor.searchTarget;
            last = panes.sensor.needleAngle;
        }
        HCHECK(targets > 10);
    }));
}

// The drop-in gets its treasure 0.25 s after the spring starts: a pop, the
// pick-up sound, and no beat pop for three seconds while the beat sound
// still plays.
TEST(ZudarurSensor, TheGetHoldsTheBeatPopsForThreeSeconds) {
    for (const float rate : kSensorRates) {
        EXPECT_CHILD_OK(withSensor(rate, [&](SensorPanes& panes) {
            auto& log = zbtest::fake::sysVTU::sound().log;
            panes.sensor.startDrop();
            int frames = 0;
            while (log.count("se 0x1886") == 0 && frames < 100) { // 6278
                runSensor(panes.sensor, 0.0f, ZudarurSensor::kNormal, 1);
                panes.sensor.setPosition(0.0f, 0.0f);
                ++frames;
            }
            HCHECK(std::fabs(float(frames) / rate - 0.55f) < 0.05f);
            HCHECK(panes.sensor.getCooldown > 2.9f);
            int beatPops = 0;
            const int beatsBefore = log.count(kBeatSound);
            for (int i = 0; i < int(2.5f * rate); ++i) {
                runSensor(panes.sensor, 0.0f, ZudarurSensor::kNormal, 1);
                if (panes.sensor.pop.state != 0 && panes.sensor.pop.amplitude < 0.2f) ++beatPops;
            }
            HCHECK(beatPops == 0);
            HCHECK(log.count(kBeatSound) > beatsBefore);
            // The spring settles the body on its home.
            for (int i = 0; i < int(3 * rate); ++i) panes.sensor.setPosition(0.0f, 0.0f);
            HCHECK(std::fabs(panes.body->getTranslateY() - 300.0f) < 1.0f);
        }));
    }
}

TEST(ZudarurSensorDeath, ANullPaneStops) {
    EXPECT_DEATH(
        {
            ZudarurSensor sensor;
            sensor.init(nullptr, nullptr, 1);
        },
        "NULL pane");
}
