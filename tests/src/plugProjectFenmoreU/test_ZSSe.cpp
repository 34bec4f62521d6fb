// The sound-effect manager: the delay checkers' holds, the variant draws and
// message voices, the captains' rappa values, the camera factor, and the
// checks that stop the program.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "QSystem/QAudio/QAISound.h"
#include "ZSGame/SeMgr.h"
#include "ZSSystem/SysIF.h"
#include "tests/src/plugProjectFenmoreU/recording_sound.h"
#include "tests/support/child_process.h"

namespace {

using zbtest::sound::RecordingObject;

// The text starts at "in", leaving out the word before it, so the match rests on the file and line
// alone.
std::string zsSePanicAt(const char* file, int line) {
    return "in \"" + std::string(file) + "\" on line " + std::to_string(line);
}

// The random generator is reset on both sides of a case: its draws do not depend on the cases
// before it, and the many it makes do not shift those of the cases after.
class SeMgrTest : public ::testing::Test {
protected:
    void SetUp() override { QAISound::resetRandomForTests(); }
    void TearDown() override { QAISound::resetRandomForTests(); }
};

// Started in one frame, a checker of base 0 and spread 3 refuses every start
// until its count has passed the hold it drew: two frames at the least.
TEST_F(SeMgrTest, ACheckerRefusesUntilItsCountPassesTheDrawnHold) {
    ZSGame::SeDelayChecker checker(0, 3);
    RecordingObject object;
    std::map<int, int> holds;
    // A new checker is free, so this start is accepted and draws the first hold. Its value 7
    // differs from the 0 used below, so the last check can recognise it.
    ASSERT_NE(checker.startSound(&object, 100, 7), nullptr);
    for (int round = 0; round < 200; ++round) {
        // The limit is read before the loop because the accepted start that ends the loop draws a
        // new one.
        const int limit = checker.limit;
        ASSERT_LE(limit, 2) << "base 0 + spread 3 truncated";
        int frames = 0;
        while (checker.startSound(&object, 101, 0) == nullptr) { // accepted: it holds again
            checker.exec();
            ++frames;
            // The longest hold, limit 2, takes 4 frames, so a count of 10 means the checker no
            // longer lets go and the case fails instead of looping forever.
            ASSERT_LT(frames, 10);
        }
        // Each refused call is followed by one frame: limit 0 gives 2 of them, limit 2 gives 4.
        EXPECT_EQ(frames, limit + 2) << round;
        ++holds[limit];
    }
    EXPECT_EQ(holds.size(), 3u) << "holds 0, 1 and 2 are all drawn";
    EXPECT_EQ(object.values.front(), 7u) << "the caller's value goes with the start";
}

TEST_F(SeMgrTest, TheManagerMakesItsEightCheckersFree) {
    ZSGame::SeMgr mgr;
    const uint16_t shapes[8][2] = {{0, 3}, {9, 9}, {0, 5}, {20, 9}, {20, 20}, {0, 2}, {2, 5}, {4, 10}};
    for (int i = 0; i < ZSGame::SeMgr::kDelayCheckers; ++i) {
        EXPECT_EQ(mgr.delayCheckers[i].base, shapes[i][0]) << i;
        EXPECT_EQ(mgr.delayCheckers[i].spread, shapes[i][1]) << i;
        // Before its first start a checker has its base as limit, but it does not hold: even the
        // one with base 20 accepts a sound at once.
        EXPECT_EQ(mgr.delayCheckers[i].limit, shapes[i][0]) << i;
        EXPECT_FALSE(mgr.delayCheckers[i].isHolding()) << i;
    }
    EXPECT_EQ(mgr.variantParam, -1.0f);
    // Without a sound system a system sound starts nothing, yet the checker
    // holds and the next start takes the other handle.
    ZSGame::SeDelayChecker& checker = mgr.delayCheckers[5];
    EXPECT_EQ(checker.startSystemSe(0x5001, 0), nullptr);
    EXPECT_TRUE(checker.isHolding());
    EXPECT_EQ(checker.handleIndex, 1);
    EXPECT_EQ(ZSGame::SeMgr::get(), nullptr) << "a silent run has no manager to ask";
}

TEST_F(SeMgrTest, TheFirstVariantHasItsChanceAndTheOthersShareTheRest) {
    // The chance `p` goes to the first variant and the others split the rest evenly: 0.5 with
    // three variants leaves 0.25 for each of the other two. The value -1 asks for an even draw
    // over all, and 0 shuts the first variant out.
    struct Case {
        float p;
        uint32_t count;
        std::vector<double> shares;
    } cases[] = {
        {0.5f, 3, {0.5, 0.25, 0.25}},
        {-1.0f, 4, {0.25, 0.25, 0.25, 0.25}},
        {0.0f, 3, {0.0, 0.5, 0.5}},
    };
    // With this many draws a share strays by about 0.0016 at most as its standard deviation, so
    // the tolerance of 0.01 leaves room for chance but not for a wrong split.
    constexpr int kDraws = 100000;
    for (const Case& c : cases) {
        std::vector<int> seen(c.count, 0);
        for (int i = 0; i < kDraws; ++i) {
            const uint32_t id = ZSGame::SeMgr::getRandomVariant(c.p, 6000, c.count);
            ASSERT_GE(id, 6000u);
            ASSERT_LT(id, 6000u + c.count);
            ++seen[id - 6000];
        }
        for (uint32_t k = 0; k < c.count; ++k)
            EXPECT_NEAR(double(seen[k]) / kDraws, c.shares[k], 0.01) << "p " << c.p << " variant " << k;
    }
}

// The quiet mumble plays about every other call and never its first id; the
// other families always play, spread over all their ids.
TEST_F(SeMgrTest, MessageVoicesPickTheirFamilysVariants) {
    // The number passed in names a family, not the voice to be played. For 6224 the draw covers
    // 6225 to 6238, 14 ids, and the loud flag removes the silent half of the calls. The number
    // 6300 belongs to no family and gets no voice, so its first and last ids are not used.
    struct Case {
        uint32_t id;
        bool loud;
        uint32_t first, last;
        double playShare;
    } cases[] = {
        {6224, false, 6225, 6238, 0.5}, {6224, true, 6225, 6238, 1.0}, {6239, false, 6239, 6253, 1.0},
        {6214, false, 6214, 6223, 1.0}, {6300, true, 0, 0, 0.0},
    };
    ZSGame::SeMgr mgr;
    constexpr int kCalls = 20000;
    for (const Case& c : cases) {
        int played = 0;
        std::map<uint32_t, int> ids;
        for (int i = 0; i < kCalls; ++i) {
            const uint32_t id = mgr.pickMessageVoice(c.id, c.loud);
            if (id == ZSGame::SeMgr::kNoVoice) continue;
            ++played;
            ++ids[id];
            EXPECT_EQ(mgr.variantParam, -1.0f);
        }
        EXPECT_NEAR(double(played) / kCalls, c.playShare, 0.02) << c.id;
        // Without a played voice the map is empty, and reading its first or last entry would be
        // invalid.
        if (c.playShare == 0.0) continue;
        EXPECT_EQ(ids.begin()->first, c.first) << c.id;
        EXPECT_EQ(ids.rbegin()->first, c.last) << c.id;
        // The two ends and the number of distinct ids together show that no id in between was left
        // out.
        EXPECT_EQ(ids.size(), c.last - c.first + 1) << c.id;
    }
    zbtest::sound::RecordingSound voice;
    mgr.voiceHandle = &voice;
    mgr.stopMessageVoice();
    // The running voice is stopped once, with a fade of 0 frames.
    EXPECT_EQ(voice.stops, std::vector<uint32_t>{0});
}

// Inside the dead zone nothing starts; beyond it the level falls from 16 to
// 3 at full deflection.
TEST_F(SeMgrTest, TheRappaLevelFollowsTheStickOutsideItsDeadZone) {
    // An inactive whistle stays silent even at full deflection, and the direction does not matter:
    // a stick at -1 gives the same level 3 as any full push.
    struct Case {
        bool active;
        float x, y;
        bool starts;
        uint16_t level;
    } cases[] = {
        {true, 0.05f, 0.09f, false, 0}, {false, 1.0f, 0.0f, false, 0}, {true, 0.11f, 0.0f, true, 16},
        {true, 0.0f, -1.0f, true, 3},   {true, 0.5f, 0.2f, true, 10},
    };
    for (const Case& c : cases) {
        // A new object for each case starts without a level and, by its destruction at the end of
        // the round, frees the captain's slot for the next one.
        ZSGame::Rappa rappa;
        rappa.registerCaptain(1);
        RecordingObject object;
        QAISound* sound = rappa.update(c.active, c.x, c.y, &object);
        EXPECT_EQ(sound != nullptr, c.starts) << c.x << " " << c.y;
        EXPECT_EQ(rappa.getLevel(), c.level) << c.x << " " << c.y;
        if (c.starts) {
            EXPECT_EQ(object.started, std::vector<uint32_t>{14}) << "the second captain's sound";
        }
        EXPECT_EQ(ZSGame::Rappa::ofCaptain(1), &rappa);
    }
    EXPECT_EQ(ZSGame::Rappa::ofCaptain(1), nullptr) << "destroyed, the slot is cleared";
}

TEST_F(SeMgrTest, TheCameraFactorRunsAlongItsThreeStretches) {
    ZSGame::CameraMgr camera;
    // The distances are the corners of the curve, plus points on the flat ends and one halfway:
    // 173.145 lies midway between 131.25 and 215.04, and its factor 0.755 midway between 0.8 and
    // 0.71, so that stretch is linear.
    struct Case {
        float distance, factor;
    } cases[] = {
        {0.0f, 1.0f},     {61.66f, 1.0f},   {131.25f, 0.8f},  {173.145f, 0.755f},
        {215.04f, 0.71f}, {330.18f, 0.62f}, {1000.0f, 0.62f},
    };
    for (const Case& c : cases) EXPECT_NEAR(camera.calcFactor(c.distance), c.factor, 1e-4f) << c.distance;
    // The weight is set to a value other than its normal one so that the update can be seen
    // putting it back to 1.
    camera.weight[1] = 0.3f;
    camera.update(1, 131.25f);
    EXPECT_NEAR(camera.getFactor(1), 0.8f, 1e-5f);
    EXPECT_EQ(camera.weight[1], 1.0f);
    EXPECT_EQ(camera.getModeFactor(0), 1.0f);
    camera.special[0] = 1;
    EXPECT_EQ(camera.getModeFactor(0), 0.45f);
}

TEST_F(SeMgrTest, BrokenCallsStopTheProgramNamingTheirLine) {
    // Of the negative chances -1 alone is accepted, as the request for an even draw; -0.5 stops
    // the program. A count of one is refused in both kinds of draw, each with its own line.
    struct Case {
        const char* name;
        std::function<void()> act;
        int line;
    } cases[] = {
        {"spread 0x8000", [] { ZSGame::SeDelayChecker checker(0, 0x8000); }, 319},
        {"no object",
         [] {
             // The checker's shape is a valid one, so construction passes and the null object is
             // what stops the program.
             ZSGame::SeDelayChecker checker(0, 3);
             checker.startSound(nullptr, 1, 0);
         },
         336},
        {"uniform of one", [] { ZSGame::SeMgr::getRandomVariant(-1.0f, 10, 1); }, 426},
        {"negative chance", [] { ZSGame::SeMgr::getRandomVariant(-0.5f, 10, 3); }, 432},
        {"weighted of one", [] { ZSGame::SeMgr::getRandomVariant(0.5f, 10, 1); }, 433},
        {"variant without object", [] { ZSGame::startRandomVariantSe(0.5f, nullptr, 10, 3, 0); }, 460},
        {"third captain",
         [] {
             ZSGame::Rappa rappa;
             // Captains are counted from 0, so 2 is the first number out of range.
             rappa.registerCaptain(2);
         },
         180},
        {"no sound number",
         [] {
             // No captain is registered, so the whistle has no sound number. The stick is active
             // and at full deflection, which takes the call past the dead zone to that check.
             ZSGame::Rappa rappa;
             rappa.update(true, 1.0f, 0.0f, nullptr);
         },
         204},
    };
    for (const Case& c : cases) {
        // Each call runs in its own child, since the panic it provokes ends the process; a return
        // of 0 means that the check let the call through.
        const zbtest::ChildResult r = zbtest::run_forked([&] {
            c.act();
            return 0;
        });
        EXPECT_FALSE(r.exited_with(0)) << c.name;
        EXPECT_NE((r.out + r.err).find(zsSePanicAt("src/plugProjectFenmoreU/ZSSe", c.line)), std::string::npos)
            << c.name << "\n"
            << r.err;
    }
}

} // namespace
