// The world objects' effects beyond their ids: the warp swirl's rates, a
// pellet's dive by its size, the tables' last entries for indices past
// them, and the onion's beam following its body in VR with its debug line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "efx/TObject.h"
#include "efx/TOnyon.h"
#include "tests/support/effect_archives.h"
#include "tests/support/live_emitters.h"

namespace {

using zbtest::effects::TestWorldEffects;

const Vector3f kObjectAt(5.0f, 0.0f, -5.0f);

std::vector<float> swirlRates(const efx::WarpZone& swirl) {
    std::vector<float> rates;
    for (const efx::TForever& member : swirl.mItems) rates.push_back(member.mEmitter->mRate);
    return rates;
}

// Counts the lines of a text.
int lineCount(const std::string& text) { return int(std::count(text.begin(), text.end(), '\n')); }

} // namespace

TEST(EfxObject, TheSwirlsRatesByIndexAndSwitch) {
    TestWorldEffects world;
    efx::WarpZone swirl;
    efx::Arg at(kObjectAt);
    ASSERT_TRUE(swirl.create(&at));
    using S = efx::WarpZone::Switch;
    const struct {
        int index;
        S onOff;
        std::vector<float> rates;
    } cases[] = {{0, S::Off, {0.3f, 0.06f, 0.225f, 0.1f}},
                 {1, S::On, {0.25f, 0.05f, 0.0f, 0.08f}},
                 {2, S::Off, {0.15f, 0.04f, 0.15f, 0.06f}},
                 {2, S::On, {0.15f, 0.04f, 0.0f, 0.06f}}};
    for (const auto& c : cases) {
        swirl.setRate(c.index, c.onOff);
        EXPECT_EQ(swirlRates(swirl), c.rates) << c.index;
    }
    swirl.forceKill();
}

// An index or kind past the table takes its last entry and says so once
// for the class. Each runs in a fresh program (the once is the program's),
// which exits with the number of lines said.
TEST(EfxObjectDeathTest, PastTheTableTheLastEntryIsTakenAndSaidOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TestWorldEffects world;
            efx::WarpZone swirl;
            efx::Arg at(kObjectAt);
            if (!swirl.create(&at)) std::_Exit(100);
            testing::internal::CaptureStderr();
            swirl.setRate(3, efx::WarpZone::Switch::Off);
            swirl.setRate(7, efx::WarpZone::Switch::Off);
            const std::string told = testing::internal::GetCapturedStderr();
            if (swirlRates(swirl) != std::vector<float>{0.15f, 0.04f, 0.15f, 0.06f}) std::_Exit(101);
            if (told.find("[efx] WarpZone: rate index 3 has no entry, 2 used\n") != 0) std::_Exit(102);
            swirl.forceKill();
            std::_Exit(lineCount(told));
        },
        testing::ExitedWithCode(1), "");
    EXPECT_EXIT(
        {
            TestWorldEffects world;
            testing::internal::CaptureStderr();
            for (std::uint32_t kind : {3u, 9u}) {
                efx::ArgKouhai arg(kObjectAt, kind);
                efx::TKouhaiDamage hit;
                if (!hit.create(&arg) || hit.mEmitters[0]->mGlobalScale.x != 1.0f) std::_Exit(100);
            }
            std::_Exit(lineCount(testing::internal::GetCapturedStderr()));
        },
        testing::ExitedWithCode(1), "");
}

TEST(EfxObject, APelletsDiveIsScaledBySizeOver35) {
    TestWorldEffects world;
    efx::ArgScale arg(kObjectAt, 70.0f);
    efx::TZudarurDive dive;
    ASSERT_TRUE(dive.create(&arg));
    for (const QPABaseEmitter* e : dive.mEmitters) {
        EXPECT_FLOAT_EQ(e->mGlobalScale.y, 2.0f);
        EXPECT_FLOAT_EQ(e->mGlobalParticleScale[0], 2.0f);
    }
}

// The first call of the program reads the switches: the debug line on the
// 1st, 201st and 401st update of each colour; in VR the beam's height
// follows the body between 85 and 115 percent.
TEST(EfxObject, TheOnionsBeamFollowsItsBodyAndSaysItsState) {
    setenv("BRIMWATER_DEBUG_ONION", "1", 1);
    efx::OnyonVrView blue;
    blue.colour = 0;
    blue.animation = 2;
    blue.stored = 12;
    testing::internal::CaptureStdout();
    for (int i = 0; i < 401; ++i) efx::onyonBeamFollow(blue, false);
    efx::OnyonVrView yellow;
    yellow.colour = 2;
    efx::onyonBeamFollow(yellow, false);
    const std::string said = testing::internal::GetCapturedStdout();
    const std::string blueLine = "[VR onion] blue Onion: idle animation 2 (breathing), 12 Zibbet inside\n";
    EXPECT_EQ(said,
              blueLine + blueLine + blueLine + "[VR onion] yellow Onion: idle animation -1 (still), 0 Zibbet inside\n");
    unsetenv("BRIMWATER_DEBUG_ONION");

    const struct {
        bool vr, joint;
        float height, scale;
    } cases[] = {{true, true, 57.0f, 0.95f},
                 {true, true, 120.0f, 1.15f},
                 {true, true, 10.0f, 0.85f},
                 {false, true, 57.0f, 1.0f},
                 {true, false, 57.0f, 1.0f}};
    testing::internal::CaptureStdout();
    for (const auto& c : cases) {
        efx::OnyonVrView red;
        red.colour = 1;
        red.hasBodyJoint = c.joint;
        red.bodyHeight = c.height;
        efx::onyonBeamFollow(red, c.vr);
        EXPECT_FLOAT_EQ(red.spotHeightScale, c.scale) << c.height;
    }
    testing::internal::GetCapturedStdout();
}
