// A captain out of an immersive cutscene's shot round the headset: his body
// leaves the view and his four antenna-light effects go undrawn; each
// captain is remembered apart, and back in shot his lights begin again once.
#include <gtest/gtest.h>

#include "Game/Navi/Navi.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DPacket.h"
#include "SysShape/Model.h"
#include "efx/TNaviEffect.h"
#include "tests/src/sysGCU/model_data.h"
#include "tests/support/child_process.h"
#include "tests/support/fakes/include/Game/hooks/vr_view.h"
#include "tests/support/model_file_writer.h"

namespace {

bool bodyHidden(const SysShape::Model& body) { return body.q3dModel->shapePackets[0].flags & Q3DShapePacket::kHidden; }

// How many of the captain's four antenna-light effects have their hidden bit.
int hiddenLights(const Game::Navi& navi) {
    int n = 0;
    for (const efx::TChaseMtx& light : navi.effects->mLight.mItems) n += light.mFlags & efx::TSync::kHidden;
    for (const efx::TChaseMtx& light : navi.effects->mLightAct.mItems) n += light.mFlags & efx::TSync::kHidden;
    return n;
}

void hideLightsBy(Game::Navi& navi) {
    navi.effects->mLight.hide();
    navi.effects->mLightAct.hide();
}

TEST(NaviOffShot, HidesBodyAndLightsPerCaptainAndRestartsTheLightsOnceBackInShot) {
    const auto r = zbtest::run_forked([] {
        Q3DModelData* data = gcutest::loadModelData(zbtest::zibbiBoxModel({200, 10, 10, 255}));
        SysShape::Model bodies[2] = {{data, 0, 2}, {data, 0, 2}};
        Game::Navi navis[2];
        for (int i = 0; i < 2; ++i) {
            navis[i].model = &bodies[i];
            navis[i].mIndex = int16_t(i);
            navis[i].lodFlags = 0x34; // seen in both views
        }
        auto& shots = zbtest::fake::game::leaveOutShots();
        int status = 0;

        shots.offShot = {&navis[0]};
        for (Game::Navi& navi : navis) navi.setupViewport(0);
        if (!bodyHidden(bodies[0]) || hiddenLights(navis[0]) != 4) status = 1;
        if (bodyHidden(bodies[1]) || hiddenLights(navis[1]) != 0) status = 2;
        // The second captain's lights, hidden by another hand, are none of
        // the off-shot memory's business: the first captain's is his own.
        hideLightsBy(navis[1]);
        navis[1].setupViewport(0);
        if (hiddenLights(navis[1]) != 4) status = 3;

        shots.offShot.clear();
        navis[0].setupViewport(0);
        if (bodyHidden(bodies[0]) || hiddenLights(navis[0]) != 0) status = 4;
        // Once back: a later frame in shot restarts nothing again.
        hideLightsBy(navis[0]);
        navis[0].setupViewport(0);
        if (hiddenLights(navis[0]) != 4) status = 5;

        for (Game::Navi& navi : navis) navi.model = nullptr;
        return status;
    });
    EXPECT_TRUE(r.exited_with(0)) << "status " << r.status << "\n" << r.err;
}

} // namespace
