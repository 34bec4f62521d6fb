// The captain's effects on the world's manager: the whistle ring's dots and
// turn, the whistle's sparks and circle, the lights and the headset's hold
// on them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "efx/TNaviEffect.h"
#include "tests/src/plugProjectQuilloryU/creature_effects_fixture.h"
#include "tests/support/child_process.h"

namespace {

using creaturefx::frame;
using creaturefx::liveEmitter;
using creaturefx::near;
using creaturefx::withCreatureEffects;

Matrix34f naviMtxAt(const Vector3f& at) {
    Matrix34f m;
    m.makeIdentity();
    m.m[0][3] = at.x;
    m.m[1][3] = at.y;
    m.m[2][3] = at.z;
    return m;
}

} // namespace

TEST(EfxNavi, ARingCountOutsideOneToSixteenMakesSixteenDots) {
    struct Case {
        int count, dots;
    } cases[] = {{0, 16}, {-3, 16}, {17, 16}, {1, 1}, {10, 10}};
    for (const Case& c : cases) {
        efx::TCursor ring;
        ring.init(3, c.count);
        EXPECT_EQ(ring.mDotCount, c.dots) << c.count;
        EXPECT_EQ(ring.mOneEmitter.mEffectID, 106);
        EXPECT_FLOAT_EQ(ring.mAngleStep, 0.05235988f);
    }
}

// Without a map the dots stand at the centre's height.
TEST(EfxNavi, TheRingTurnsFromZeroToTwoPiLessItsStepWithItsDotsAroundTheCentre) {
    EXPECT_CHILD_OK(withCreatureEffects([] {
        efx::TNaviEffect navi;
        Vector3f body;
        navi.init(&body, nullptr, nullptr, 2);
        HCHECK_EQ(navi.mCursor.mOneEmitter.mEffectID, 27);
        const Vector3f centre(100.0f, 7.0f, -50.0f);
        navi.createCursor(centre, 40.0f);
        HCHECK(liveEmitter(27) != nullptr);
        HCHECK(navi.mCursor.mAngle == 0.0f);
        for (int i = 0; i < 16; ++i) {
            const Vector3f& dot = navi.mCursor.mDots[i].position;
            HCHECK(dot.y == 7.0f);
            HCHECK(near(std::hypot(dot.x - centre.x, dot.z - centre.z), 40.0f));
        }
        HCHECK(near(navi.mCursor.mDots[0].position.x, 140.0f));
        navi.updateCursor(centre, 40.0f);
        HCHECK(near(navi.mCursor.mAngle, 6.2831855f - 0.05235988f));
        frame();
        HCHECK(creaturefx::particlesAt(liveEmitter(27), navi.mCursor.mDots[3].position) > 0);
        navi.killCursor();
    }));
}

// The sparks scale by the distance over 100, 1.75 beyond 175; the circle's
// particles end at most 175 from the whistle.
TEST(EfxNavi, TheWhistlesSparksAndCircleFollowTheDistanceToItsPoint) {
    EXPECT_CHILD_OK(withCreatureEffects([] {
        struct Case {
            float distance, scale, reach;
        } cases[] = {{300.0f, 1.75f, 175.0f}, {50.0f, 0.5f, 50.0f}};
        for (const Case& c : cases) {
            efx::TNaviEffect navi;
            Vector3f body;
            navi.init(&body, nullptr, nullptr, 0);
            const Matrix34f whistle = naviMtxAt(Vector3f(0.0f, 10.0f, 0.0f));
            const Vector3f point(c.distance, 10.0f, 0.0f);
            navi.createFueact(&whistle, &point);
            HCHECK(navi.mFueact.mCircle.mEmitter && navi.mFueact.mBiri1.mEmitter && navi.mFueact.mBiri2.mEmitter);
            frame();
            const QPABaseEmitter* spark = navi.mFueact.mBiri1.mEmitter;
            HCHECK(near(spark->mGlobalScale.x, c.scale) && near(spark->mGlobalScale.z, c.scale));
            HCHECK(near(navi.mFueact.mCircle.target().x, c.reach));
            HCHECK(near(navi.mFueact.mCircle.mEmitter->mLocalDirection.x, 1.0f));
            navi.killFueact();
            HCHECK(navi.mFueact.mCircle.mEmitter == nullptr);
        }
    }));
}

TEST(EfxNavi, TheHeadsetInsideACaptainPutsOutHisLightUntilItLeavesHim) {
    EXPECT_CHILD_OK(withCreatureEffects([] {
        efx::TNaviEffect first;
        efx::TNaviEffect second;
        Vector3f body;
        const Matrix34f antenna = naviMtxAt(Vector3f(0.0f, 30.0f, 0.0f));
        first.init(&body, &antenna, nullptr, 0);
        second.init(&body, &antenna, nullptr, 1);
        first.mFlags |= efx::TNaviEffect::kLight;
        first.createLight(&antenna);
        HCHECK(first.mLight.mItems[0].mEmitter && first.mLight.mItems[1].mEffectID == 294);
        HCHECK_EQ(second.mLight.mItems[0].mEffectID, 222);

        efx::TNaviEffect::setHeadsetNavi(&first);
        HCHECK(first.mLight.mItems[0].mEmitter == nullptr);
        const Vector3f point(10.0f, 0.0f, 0.0f);
        first.createLight(&antenna);
        first.createFueact(&antenna, &point);
        HCHECK(first.mLight.mItems[0].mEmitter == nullptr && first.mFueact.mCircle.mEmitter == nullptr);
        first.update();
        first.update();
        HCHECK(efx::TNaviEffect::sLightOffNavi[0] == &first && efx::TNaviEffect::sLightOffNavi[1] == nullptr);

        efx::TNaviEffect::setHeadsetNavi(&second);
        std::fflush(stdout);
        first.update();
        first.update();
        HCHECK(first.mLight.mItems[0].mEmitter != nullptr);
        HCHECK(efx::TNaviEffect::sLightOffNavi[0] == nullptr);
        efx::TNaviEffect::setHeadsetNavi(nullptr);
        first.killLight();
    }));
}

// Left out of a cutscene's shot, the four antenna-light emitters run on
// undrawn from that very frame; back in shot, those still running are drawn
// again begun anew, and one that went meanwhile stays gone.
TEST(EfxNavi, OutOfShotTheAntennaLightsRunUndrawnAndComeBackBegunAnew) {
    EXPECT_CHILD_OK(withCreatureEffects([] {
        efx::TNaviEffect navi;
        Vector3f body;
        const Matrix34f antenna = naviMtxAt(Vector3f(0.0f, 30.0f, 0.0f));
        navi.init(&body, &antenna, nullptr, 0);
        navi.createLight(&antenna);
        navi.createLightAct(&antenna);
        for (int i = 0; i < 3; ++i) frame();
        QPABaseEmitter* lights[4] = {navi.mLight.mItems[0].mEmitter, navi.mLight.mItems[1].mEmitter,
                                     navi.mLightAct.mItems[0].mEmitter, navi.mLightAct.mItems[1].mEmitter};
        for (QPABaseEmitter* e : lights) HCHECK(e && creaturefx::particles(e) > 0);

        navi.hideAntennaLights();
        for (QPABaseEmitter* e : lights) HCHECK(e->mStatus & QPABaseEmitter::kHidden);
        frame();
        for (QPABaseEmitter* e : lights) HCHECK(e->mStatus & QPABaseEmitter::kHidden);
        // The whistle ends while he is out of the shot.
        navi.killLightAct();

        navi.restartAntennaLights();
        for (const efx::TChaseMtx& light : navi.mLight.mItems) {
            QPABaseEmitter* e = light.mEmitter;
            HCHECK(e && creaturefx::particles(e) == 0);
            HCHECK(!(light.mFlags & efx::TSync::kHidden));
        }
        HCHECK(!navi.mLightAct.mItems[0].mEmitter && !navi.mLightAct.mItems[1].mEmitter);
        frame();
        for (const efx::TChaseMtx& light : navi.mLight.mItems)
            HCHECK(light.mEmitter && !(light.mEmitter->mStatus & QPABaseEmitter::kHidden));
        navi.killLight();
    }));
}

namespace {

int naviCountOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

} // namespace

// The head leaves a captain whose light the game has on: it comes back
// once, with its line; switched off, it stays off.
TEST(EfxNavi, TheLightIsBackOnceWithItsLineAndStaysOffWhenTheRestoreIsSwitchedOff) {
    for (bool restoreOff : {false, true}) {
        zbtest::ChildOptions options;
        if (restoreOff) options.env["BRIMWATER_TEST_NO_LIGHT_RESTORE"] = "1";
        const zbtest::ChildResult result = withCreatureEffects(
            [restoreOff] {
                efx::TNaviEffect navi;
                Vector3f body;
                const Matrix34f antenna = naviMtxAt(Vector3f(0.0f, 30.0f, 0.0f));
                navi.init(&body, &antenna, nullptr, 0);
                navi.mFlags |= efx::TNaviEffect::kLight;
                efx::TNaviEffect::setHeadsetNavi(&navi);
                navi.update();
                efx::TNaviEffect::setHeadsetNavi(nullptr);
                for (int i = 0; i < 3; ++i) navi.update();
                HCHECK_EQ(navi.mLight.mItems[0].mEmitter != nullptr, !restoreOff);
            },
            true, options);
        EXPECT_CHILD_OK(result);
        const std::string line = "[VR] antenna light: a captain the headset was in is not now - his light back on\n";
        EXPECT_EQ(naviCountOf(result.out, line), restoreOff ? 0 : 1) << result.out;
    }
}

TEST(EfxNaviDeath, TheRingAndTheSmokeCheckTheirArguments) {
    const Vector3f at;
    efx::Arg plain(at);
    efx::TCursor ring;
    EXPECT_DEATH(ring.create(&plain), "Z2Assert");
    efx::TDopingSmoke smoke;
    EXPECT_DEATH(smoke.create(&plain), "Z2Assert");
    efx::TNaviEffect navi;
    EXPECT_DEATH(navi.createDamage(nullptr), "Z2Assert");
}
