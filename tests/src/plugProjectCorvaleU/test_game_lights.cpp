// The game lights: the light file of both versions and types, the day
// clock's blend, the flashlight's blend at two frame rates, the light events
// and the per-view placing of the lights.
#include <cmath>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "Camera.h"
#include "Game/GameLightMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/ShadowMgr.h"
#include "Graphics.h"
#include "Game/TimeMgr.h"
#include "Stream.h"
#include "Viewport.h"
#include "tests/support/child_process.h"
#include "tests/support/gx_recorder.h"
#include "tests/support/light_file_writer.h"

namespace {

using Game::GameLightMgr;
using zbtest::LightColour;
using zbtest::LightFileWriter;

// Loads a light file given as text. The stream needs writable bytes, so it runs over a local copy
// that lives until loadSettings has returned; the result is that call's own success flag.
bool load(GameLightMgr& lights, const std::string& text) {
    std::string bytes = text;
    RamStream stream(bytes.data(), int(bytes.size()));
    return lights.loadSettings(stream);
}

// Compares all four channels with EXPECT rather than ASSERT, so one wrong colour reports each
// channel that differs, labelled with `what`.
void expectColour(const uint8_t got[4], LightColour want, const char* what) {
    EXPECT_EQ(got[0], want.r) << what;
    EXPECT_EQ(got[1], want.g) << what;
    EXPECT_EQ(got[2], want.b) << what;
    EXPECT_EQ(got[3], want.a) << what;
}

// Unpacks a colour setting into four bytes with get and hands them to the byte comparison above.
void expectColour(const Game::ColorParms& set, LightColour want, const char* what) {
    uint8_t c[4];
    set.get(c);
    expectColour(c, want, what);
}

// Builds a spot file (type 1). The first setting is the one read into mWithLight; a second, read
// into mWithoutLight, is written only for version 0001. The two share no value, so a setting read
// into the wrong place shows up. The arguments are distance, light colour, cutoff, fog start and
// shadow colour.
std::string spotFile(const char* version) {
    LightFileWriter w(version, 1);
    w.spotSetting(800, {11, 12, 13, 14}, 30, 500, {1, 2, 3, 4});
    if (std::strcmp(version, "0001") == 0) w.spotSetting(600, {21, 22, 23, 24}, 20, 700, {5, 6, 7, 8});
    return w.str();
}

TEST(GameLightFile, AnOldSpotFileFillsOnlyTheFlashlightSetting) {
    GameLightMgr lights("lights");
    ASSERT_TRUE(load(lights, spotFile("0000")));
    const auto& F = lights.mSetting.mWithLight;
    const auto& W = lights.mSetting.mWithoutLight;
    EXPECT_FLOAT_EQ(F.mMoveParms.mDistance.value, 800);
    expectColour(F.mSpot2.mColor, {11, 12, 13, 14}, "with: spot 2");
    EXPECT_FLOAT_EQ(F.mSpot2.mSpotParms.mCutoff.value, 30);
    expectColour(F.mShadow.mColor, {1, 2, 3, 4}, "with: shadow");
    // Without the flashlight: the built-in values.
    EXPECT_FLOAT_EQ(W.mMoveParms.mDistance.value, 1000);
    // These values come from the manager itself, as the 0000 file has no second setting that could
    // supply them.
    expectColour(W.mSpot1.mColor, {155, 155, 155, 255}, "without: spot 1");
    expectColour(W.mShadow.mColor, {32, 32, 32, 128}, "without: shadow");
    // The tree holds both spot settings, not the sun's.
    EXPECT_EQ(lights.mSetting.getChildCount(), 2);
    // Reading the file must hang the setting under the manager's own setting node, not under a
    // copy.
    EXPECT_EQ(F.parent, &lights.mSetting);
}

TEST(GameLightFile, ACurrentSpotFileFillsBoth) {
    GameLightMgr lights("lights");
    ASSERT_TRUE(load(lights, spotFile("0001")));
    EXPECT_FLOAT_EQ(lights.mSetting.mWithoutLight.mMoveParms.mDistance.value, 600);
    expectColour(lights.mSetting.mWithoutLight.mFog.mColor, {21, 22, 23, 24}, "without: fog");
    // The fog end is 1000 beyond the start of 700 that spotFile passes for this setting.
    EXPECT_FLOAT_EQ(lights.mSetting.mWithoutLight.mFog.mFogParms.mEnd.value, 1700);
}

TEST(GameLightFile, BothVersionsOfASunFileReadTheSameItems) {
    for (const char* version : {"0000", "0001"}) {
        LightFileWriter w(version, 0);
        w.floats("MoveParms", {15000, 10, 170});
        // Each value depends on t, so times read in the wrong order would be noticed: t = 3 gives
        // the ambient 30, 31, 32 and t = 4 the fog start 400 and the shadow 4, 4, 4, 99.
        for (int t = 0; t < 5; t++) w.sunTime({t * 10, t * 10 + 1, t * 10 + 2, 255}, 100.0f * t, 9000, {t, t, t, 99});
        GameLightMgr lights("lights");
        ASSERT_TRUE(load(lights, w.str())) << version;
        const auto& sun = lights.mSetting.mSun;
        EXPECT_FLOAT_EQ(sun.mMoveParms.mSunset.value, 170) << version;
        expectColour(sun.mTimes[3].mAmbient.mColor, {30, 31, 32, 255}, version);
        EXPECT_FLOAT_EQ(sun.mTimes[4].mFog.mFogParms.mStart.value, 400) << version;
        expectColour(sun.mTimes[4].mShadow.mColor, {4, 4, 4, 99}, version);
        // A sun file puts just the sun's node in the tree, where a spot file puts two.
        EXPECT_EQ(lights.mSetting.getChildCount(), 1) << version;
    }
}

TEST(GameLightFile, AnUnknownVersionStops) {
    // An unknown version ends the process, so the load runs in a forked child. The child would
    // exit with 0 only if the load came back.
    const auto r = zbtest::run_forked([] {
        GameLightMgr lights("lights");
        load(lights, "0002\r\n0\r\n");
        return 0;
    });
    EXPECT_FALSE(r.exited_with(0));
    // The message shows the version as the hex of its four characters: "0002" is 30 30 30 32.
    EXPECT_NE((r.out + r.err).find("Unknown version [30303032]"), std::string::npos) << r.out << r.err;
}

TEST(GameLightFile, ACutFileKeepsWhatItGave) {
    const std::string whole = spotFile("0001");
    // Cut inside the second setting's spot 1.
    const std::string cut = whole.substr(0, whole.find("u802", whole.find("f000", whole.size() / 2)));
    GameLightMgr lights("lights");
    testing::internal::CaptureStdout();
    // A file that ends early is not a failure: the load still returns true, prints a notice (hence
    // the captured output) and counts as a load. What came before the cut stays, here the
    // distances 800 and 600 of both settings.
    EXPECT_TRUE(load(lights, cut));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[Light] light file 0001 ends early"), std::string::npos) << out;
    EXPECT_FLOAT_EQ(lights.mSetting.mWithLight.mMoveParms.mDistance.value, 800);
    EXPECT_FLOAT_EQ(lights.mSetting.mWithoutLight.mMoveParms.mDistance.value, 600);
    EXPECT_EQ(lights.mLoadCount, 1);
}

// ---- the frame ---------------------------------------------------------------

struct SunTest : ::testing::Test {
    GameLightMgr lights{"lights"};
    Game::TimeMgr clock;

    // Every sun test starts from the same five times of day. Neighbouring times differ in colour,
    // fog start and shadow, so a blend can be worked out by hand from the two entries it lies
    // between.
    void SetUp() override {
        LightFileWriter w("0001", 0);
        w.floats("MoveParms", {20000, 20, 160});
        // The tests below read entry 0 as night, entry 1 as the middle of the morning and entry 2
        // as the middle of the day.
        const LightColour colours[5] = {
            {10, 10, 40, 255}, {200, 120, 60, 255}, {250, 250, 240, 255}, {220, 100, 40, 255}, {128, 128, 128, 255}};
        // The fog starts at 1000, 1100, 1200, 1300 and 1400, and the shadow's channels equal the
        // time's index.
        for (int t = 0; t < 5; t++) w.sunTime(colours[t], 1000.0f + 100 * t, 12000, {t, t, t, 100});
        ASSERT_TRUE(load(lights, w.str()));
        lights.mTimeMgr = &clock;
    }
    // Writes the clock's phase, ratio and hour directly instead of letting time run, then updates
    // the lights for one frame. The hour matters only to events tied to the time of day, such as
    // the afternoon's.
    void at(int phase, float f, float hour = 8.0f) {
        clock.mPhase = phase;
        clock.mPhaseRatio = f;
        clock.mTime = hour;
        lights.update(1.0f / 30.0f);
    }
};

TEST_F(SunTest, HalfwayThroughTheMorningIsTheMorningSetting) {
    at(Game::TimeMgr::PHASE_MORNING, 0.5f);
    expectColour(lights.mMainLight.color, {200, 120, 60, 255}, "main");
    expectColour(lights.ambient.color, {200, 120, 60, 255}, "ambient");
    EXPECT_FLOAT_EQ(lights.mFog.start, 1100);
    expectColour(lights.mShadowColour, {1, 1, 1, 100}, "shadow");
    // The morning is two blends, night to morning and morning to day. A ratio of 0.5 is the very
    // start of the second, so the blend is 0 and entry 1 comes through unchanged.
    EXPECT_EQ(lights.mSunBlend, 0.0f);
}

TEST_F(SunTest, AQuarterIntoTheMorningIsHalfwayFromTheNight) {
    at(Game::TimeMgr::PHASE_MORNING, 0.25f);
    // (10 + 200) / 2, (10 + 120) / 2, (40 + 60) / 2 rounded.
    expectColour(lights.mSubLight.color, {105, 65, 50, 255}, "sub");
    // Entry 0 starts its fog at 1000 and entry 1 at 1100. A ratio of 0.25 is half of the morning's
    // first half, so the blend is 0.5 and the start 1050.
    EXPECT_FLOAT_EQ(lights.mFog.start, 1050);
    EXPECT_FLOAT_EQ(lights.mSunBlend, 0.5f);
}

TEST_F(SunTest, TheAfternoonWarmthRunsOnceAndMultipliesTheMainLight) {
    at(Game::TimeMgr::PHASE_DAY, 0.5f, 13.5f);
    EXPECT_EQ(lights.mActiveEvents.getChildCount(), 1);
    at(Game::TimeMgr::PHASE_DAY, 0.5f, 14.0f);
    EXPECT_EQ(lights.mActiveEvents.getChildCount(), 1); // not a second time
    // The flag is what tells a later frame of the same afternoon that the event has been started.
    EXPECT_TRUE(lights.mFlags & GameLightMgr::kAfternoonDone);
    // The cast needs a child to exist, which the count above has checked.
    const auto* e = static_cast<Game::GameLightEventNode*>(lights.mActiveEvents.child);
    EXPECT_EQ(e->mFlags, 0x3);
    EXPECT_FLOAT_EQ(e->mColor[0], 1.25f);
    EXPECT_FLOAT_EQ(e->mFadeIn, 3.0f);
}

// Eternal night pulls the night and the dawn's first half towards fixed
// night colours.
TEST_F(SunTest, EternalNightDarkensTheNightAndTheDawn) {
    // Eternal night is switched on through the clock's own phase update, not by setting a flag.
    // The main light is then pulled towards 70, 90, 150 with a weight of 0.85.
    Game::TimeMgr::FrameContext night;
    night.storyAboveGround = true;
    night.settings.eternalNight = 1;
    clock.updatePhase(night);
    ASSERT_TRUE(Game::TimeMgr::isEternalNightActive());
    at(Game::TimeMgr::PHASE_NIGHT, 0.3f);
    // 10 + (70 - 10) x 0.85 = 61, 10 + 80 x 0.85 = 78, 40 + 110 x 0.85 = 133.5.
    expectColour(lights.mMainLight.color, {61, 78, 134, 255}, "night");
    at(Game::TimeMgr::PHASE_MORNING, 0.25f);   // c = 0.5 x 0.85 of the blend
    EXPECT_EQ(lights.mMainLight.color[0], 90); // 105 + (70 - 105) x 0.425 = 90.1
    at(Game::TimeMgr::PHASE_DAY, 0.5f, 12.0f);
    expectColour(lights.mMainLight.color, {250, 250, 240, 255}, "day: untouched");
    // The eternal night state is static in TimeMgr and outlives this test's clock, so it is reset
    // here or the next tests would start with it on.
    Game::TimeMgr::resetVisualClockForTest();
}

TEST_F(SunTest, WithoutAClockTheColoursStay) {
    lights.mTimeMgr = nullptr;
    // The 7 is a marker: a frame without a clock must neither crash nor write over it.
    lights.mMainLight.color[0] = 7;
    lights.update(1.0f / 30.0f);
    EXPECT_EQ(lights.mMainLight.color[0], 7);
}

TEST_F(SunTest, TheSunRisesAtItsSunriseAngle) {
    clock.setTime(clock.mParms.mStartTime.value);
    Viewport vp;
    const float r = clock.getSunGaugeRatio();
    lights.setViewLights(&vp);
    // The 20 and 140 come from the fixture's MoveParms: sunrise at 20 degrees and sunset at 160,
    // 140 apart. The gauge ratio runs along that arc and 180 minus the angle mirrors it. A ratio
    // of 0 gives 160 degrees, so x is about -18794 and y about 6840 at the distance 20000.
    const float theta = (180.0f - (r * 140.0f + 20.0f)) * 3.1415927f / 180.0f;
    EXPECT_NEAR(lights.mMainLight.position.x, std::cos(theta) * 20000, 0.5f);
    EXPECT_NEAR(lights.mMainLight.position.y, std::sin(theta) * 20000, 0.5f);
    // The sub light sits opposite the main light in height, so it shines from below while the sun
    // is up.
    EXPECT_FLOAT_EQ(lights.mSubLight.position.y, -lights.mMainLight.position.y);
    EXPECT_EQ(lights.mMainLight.spotFunc, 0);
}

// Fixture for the spot type, which needs no clock. Whether the flashlight is owned is read from
// the global play data, so that is destroyed before and after each test to keep one test's item
// out of the next.
struct FlashlightTest : ::testing::Test {
    GameLightMgr lights{"lights"};
    void SetUp() override {
        Game::PlayData::destroyGlobalForTest();
        ASSERT_TRUE(load(lights, spotFile("0001")));
    }
    void TearDown() override { Game::PlayData::destroyGlobalForTest(); }
    // Frames of `hz` until the blend reaches 1 (at most 1000).
    int framesToFull(float hz) {
        // Counts from the blend's present value, so it must be near 0 for a full count. The cap of
        // 1000 keeps a blend that never rises from hanging the test.
        int frames = 0;
        while (lights.mFlashlight < 1.0f && frames < 1000) {
            lights.update(1.0f / hz);
            frames++;
        }
        return frames;
    }
};

TEST_F(FlashlightTest, TheBlendTakesOneHundredBaseTicksAtAnyFrameRate) {
    Game::playData().getKestorData()->setItem(GameLightMgr::kFlashlightItem);
    EXPECT_EQ(framesToFull(30.0f), 100);
    EXPECT_EQ(lights.mFlashlightSmooth, 1.0f);
    // Destroying the play data takes the item away, so the blend now runs back down.
    Game::PlayData::destroyGlobalForTest();
    int back = 0;
    while (lights.mFlashlight > 0.0f && back < 1000) {
        lights.update(1.0f / 60.0f);
        back++;
    }
    EXPECT_EQ(back, 200); // without it, back down at 60 frames a second
    // The item went with the destroyed play data and has to be given again before the blend can
    // rise.
    Game::playData().getKestorData()->setItem(GameLightMgr::kFlashlightItem);
    EXPECT_EQ(framesToFull(60.0f), 200);
}

TEST_F(FlashlightTest, TheSettingsBlendBySmoothedOwnership) {
    lights.update(1.0f / 30.0f); // not owned: all without
    expectColour(lights.mMainLight.color, {21, 22, 23, 24}, "without");
    EXPECT_FLOAT_EQ(lights.mMainLight.cutoff, 20);
    // This is the shadow of mWithLight even though the flashlight is not owned; the other
    // setting's 5, 6, 7, 8 is not used.
    expectColour(lights.mShadowColour, {1, 2, 3, 4}, "the shadow is always the flashlight's");
    Game::playData().getKestorData()->setItem(GameLightMgr::kFlashlightItem);
    for (int i = 0; i < 50; i++) lights.update(1.0f / 30.0f);
    // Half the blend is half the smoothed blend: (21 + 11) / 2.
    EXPECT_NEAR(lights.mFlashlightSmooth, 0.5f, 1e-4f);
    EXPECT_EQ(lights.mMainLight.color[0], 16);
    // Halfway between the start of 700 without the flashlight and 500 with it.
    EXPECT_NEAR(lights.mFog.start, 600, 0.1f);
}

TEST_F(FlashlightTest, SpotLightsHangAboveAndBelowLastFramesLookAtPoint) {
    LookAtCamera camera;
    camera.mTarget = Vector3f(100, 5, -30);
    Viewport vp;
    vp.camera = &camera;
    // Each call places the lights round the anchor it finds and then moves the anchor to the
    // camera's target. The first call therefore still uses the origin, and the second uses 100, 5,
    // -30.
    lights.setViewLights(&vp); // the anchor starts at the origin
    EXPECT_FLOAT_EQ(lights.mMainLight.position.y, 600);
    EXPECT_FLOAT_EQ(lights.mSubLight.position.y, -600);
    lights.setViewLights(&vp);
    EXPECT_FLOAT_EQ(lights.mMainLight.position.x, 100);
    // The target's height 5 plus the distance 600 of the setting without the flashlight.
    EXPECT_FLOAT_EQ(lights.mSpecLight.position.y, 605);
    EXPECT_EQ(lights.mSubLight.spotFunc, 3);
}

TEST_F(FlashlightTest, AThirdViewStops) {
    // The stop would end the test program, so it happens in a forked child. View ids count from 0,
    // which makes 2 the third view.
    const auto r = zbtest::run_forked([this] {
        Viewport vp;
        vp.vpNo = 2;
        lights.setViewLights(&vp);
        return 0;
    });
    EXPECT_FALSE(r.exited_with(0));
    EXPECT_NE((r.out + r.err).find("illegal vp-id (2)"), std::string::npos) << r.out << r.err;
}

// ---- light events --------------------------------------------------------------

Game::GameLightEventArg flash(uint8_t flags, float fadeIn, float fadeOut) {
    Game::GameLightEventArg a;
    a.mFlags = flags;
    a.mTargets = Game::GameLightEventNode::kAmbient;
    // The order of the values is red, green, blue, fade-in seconds, fade-out seconds, fog start
    // and fog end. The last two matter only to an event that targets the fog.
    const float values[7] = {255, 255, 255, fadeIn, fadeOut, 0, 0};
    for (int i = 0; i < 7; i++) a.mValues[i] = values[i];
    return a;
}

TEST(GameLightEvents, AnEventThatEndsAfterItsFadeInFadesOutFromItsSmoothedWeight) {
    GameLightMgr lights("lights");
    lights.mSetting.mType = 1; // no clock needed
    // Flag 0x1 makes the event end by itself after its fade-in; without it the event goes on
    // holding.
    Game::GameLightEventNode* e = lights.startEvent(flash(0x1, 0.1f, 1.0f));
    ASSERT_NE(e, nullptr);
    const float dt = 1.0f / 30.0f;
    int frames = 0;
    while (e->mState == Game::GameLightEventNode::kFadingIn && frames < 10) {
        lights.update(dt);
        frames++;
    }
    EXPECT_EQ(frames, 3); // 0.1 s at 30 frames a second
    EXPECT_EQ(e->mState, Game::GameLightEventNode::kHolding);
    EXPECT_EQ(e->mTimer, 0.0f);
    lights.update(dt); // held for one frame only
    EXPECT_EQ(e->mState, Game::GameLightEventNode::kFadingOut);
    // While held, the weight swings between 0.8 and 1 over four seconds. The timer was 0 at the
    // start of the hold, so after one frame it is dt and the weight about 0.9999.
    const float held = std::cos(2.0f * 3.1415927f * dt / 4.0f) * 0.1f + 0.9f;
    // The fade-out starts from the held weight after cosine smoothing, which maps 0 to 0, 0.5 to
    // 0.5 and 1 to 1, so the light does not jump when the state changes.
    EXPECT_FLOAT_EQ(e->mFadeOutStart, (1.0f - std::cos(3.1415927f * held)) / 2.0f);
    // Thirty frames make up the fade-out's one second; after that the node is idle and back among
    // the ten free ones.
    for (int i = 0; i < 30; i++) lights.update(dt);
    EXPECT_EQ(e->mState, Game::GameLightEventNode::kIdle);
    EXPECT_EQ(lights.mFreeEvents.getChildCount(), 10);
}

TEST(GameLightEvents, TargetAlphasFadeAsTheWeightGrows) {
    GameLightMgr lights("lights");
    lights.mSetting.mType = 1;
    lights.startEvent(flash(0, 1.0f, 1.0f));
    uint8_t last = 255;
    for (int i = 0; i < 10; i++) {
        // The alpha is put back to 255 before each update, so every reading shows that frame's
        // weight and not what earlier frames left behind. Ten updates of 0.1 s cover the whole
        // fade-in, which brings the alpha close to 0.
        lights.ambient.color[3] = 255;
        lights.update(0.1f);
        EXPECT_LE(lights.ambient.color[3], last) << i;
        last = lights.ambient.color[3];
    }
    EXPECT_LT(last, 10);
}

TEST(GameLightEvents, TheEleventhEventFindsNoNode) {
    GameLightMgr lights("lights");
    // The manager has ten nodes, and no update runs here, so none can finish and come free. An
    // eleventh start returns null instead of taking over a running event.
    for (int i = 0; i < 10; i++) EXPECT_NE(lights.startEvent(flash(0, 1, 1)), nullptr);
    EXPECT_EQ(lights.startEvent(flash(0, 1, 1)), nullptr);
}

TEST(GameLightEvents, AFadeOfNoLengthEndsAtOnce) {
    GameLightMgr lights("lights");
    lights.mSetting.mType = 1;
    Game::GameLightEventNode* e = lights.startEvent(flash(0x1, 0.0f, 0.0f));
    // Three updates are enough to pass through fade-in, hold and fade-out. Dividing by a length of
    // 0 would give an infinity or NaN, hence the check for a finite value below.
    for (int i = 0; i < 3; i++) lights.update(1.0f / 30.0f);
    EXPECT_EQ(e->mState, Game::GameLightEventNode::kIdle);
    EXPECT_TRUE(std::isfinite(lights.mFog.start));
}

} // namespace

namespace {

TEST(GameLightEvents, ADistanceBoundEventWeakensWithTheCamerasDistance) {
    struct Case {
        float distance;
        bool changes;
    } cases[] = {{0.0f, true}, {250.0f, true}, {500.0f, false}, {900.0f, false}};
    // Each case gets a manager of its own, so no event or colour carries over. The radius is 500:
    // at 250 the event still has some weight, while at exactly 500 it has none.
    for (const Case& c : cases) {
        GameLightMgr lights("lights");
        lights.mSetting.mType = 1;
        LookAtCamera camera;
        camera.mPosition = Vector3f(c.distance, 0, 0);
        camera.mTarget = Vector3f(c.distance, 0, -100);
        camera.updateMatrix();
        lights.mCamera = &camera;
        // The event argument takes this point by address; it stays in scope until after the last
        // update.
        Vector3f at(0, 0, 0);
        Game::GameLightEventArg a = flash(Game::GameLightEventNode::kByDistance, 0.1f, 1.0f);
        a.mPosition = &at;
        a.mRadius = 500.0f;
        lights.startEvent(a);
        // Five frames are about 0.17 s, longer than the fade-in of 0.1 s, so the event is at its
        // hold when the colour is read.
        for (int i = 0; i < 5; i++) lights.update(1.0f / 30.0f);
        // The spot blend sets the built-in ambient 32 every frame; the event
        // then pulls it towards white by its weight.
        EXPECT_EQ(lights.ambient.color[0] > 32, c.changes) << c.distance;
    }
}

TEST(GameLightEvents, AFogEventMovesTheFogRangeToo) {
    GameLightMgr lights("lights");
    lights.mSetting.mType = 1;
    Game::GameLightEventArg a = flash(0, 0.1f, 1.0f);
    a.mTargets = Game::GameLightEventNode::kFog;
    // Values 5 and 6 are the fog's start and end that the event pulls towards.
    a.mValues[5] = 100.0f;
    a.mValues[6] = 200.0f;
    lights.startEvent(a);
    for (int i = 0; i < 5; i++) lights.update(1.0f / 30.0f);
    // The spot blend puts the range back every frame; the held event pulls it
    // most of the way.
    EXPECT_LT(lights.mFog.start, 300.0f);
    EXPECT_LT(lights.mFog.end, 2000.0f);
}

TEST(GameLights, TheShadowColourGoesToTheShadowDrawers) {
    Game::ShadowMgr shadows(2);
    // The shadow manager has to be in place before the light manager is made, because the light
    // manager's construction hands its shadow colour to the drawers.
    Game::shadowMgr = &shadows;
    {
        GameLightMgr lights("lights");
        // This compares addresses: the drawers point at the manager's own colour, so later changes
        // reach them without another call. The inner scope ends the manager's life so that the
        // pointers can be checked again afterwards.
        EXPECT_EQ(shadows.mCylinders[0]->mLightSetting, lights.mShadowColour);
        EXPECT_EQ(shadows.mCylinders[1]->mLightSetting, lights.mShadowColour);
    }
    EXPECT_EQ(shadows.mCylinders[0]->mLightSetting, nullptr); // not left pointing into a gone manager
    Game::shadowMgr = nullptr;
}

} // namespace

namespace {

// A view's load: the ambient colour, the three lights and the fog of the
// manager, after the lights were placed for that view.
TEST(GameLights, AViewLoadsItsLightsAndFog) {
    GameLightMgr lights("lights");
    lights.mSetting.mType = 1;
    // A marker written straight into the manager. No update runs before the load, so 123 must turn
    // up unchanged in the recorded fog call.
    lights.mFog.start = 123.0f;
    LookAtCamera camera;
    camera.updateMatrix();
    Viewport vp;
    vp.camera = &camera;
    Graphics gfx;
    gfx.currentViewport = &vp;
    // Clears the recorder so that the counts below cover this one load alone.
    gxrec::reset();
    lights.applyToGraphics(gfx);
    EXPECT_EQ(gxrec::count(gxrec::Fn::GXSetChannelAmbientColor), 1u);
    EXPECT_EQ(gxrec::count(gxrec::Fn::GXLoadLightObjImm), 3u);
    // This one is an ASSERT because the next line follows the pointer to the recorded call.
    ASSERT_EQ(gxrec::count(gxrec::Fn::GXSetFog), 1u);
    EXPECT_FLOAT_EQ(gxrec::find(gxrec::Fn::GXSetFog)->f[0], 123.0f);
    // Nothing here called setViewLights, so the cone shows that applyToGraphics places the lights
    // itself before loading them.
    EXPECT_EQ(lights.mMainLight.spotFunc, 3); // the spot type's cone
}

} // namespace
