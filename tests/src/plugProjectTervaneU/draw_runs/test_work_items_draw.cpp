// A gate, a bridge and a down floor on a flat course, born from their
// generator entries; the bridge's joints are a synthesized model's (three
// stages) and the Zibbis' blows are scripted: two stages are built, then the
// gate is felled segment by segment. Drawn from straight above before and
// after the fall as boxes where the items stand (the gate red, each built
// stage brown, the floor blue, the ground green), each kept as a PNG and
// read back at the items' places.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "FrameTiming.h"
#include "Game/GameSystem.h"
#include "Game/Interaction.h"
#include "Game/Items/ItemBridge.h"
#include "Game/Items/ItemDownFloor.h"
#include "Game/Items/ItemGate.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "ZSM/ObjMgr.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectTervaneU/draw_runs/draw_run.h"
#include "tests/support/bridge_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/top_view.h"

namespace {

const zbtest::topview::View kView{Vector3f(0, 0, 0), 200.0f};

constexpr zbtest::topview::Colour kGround{40, 160, 40, 255};
constexpr zbtest::topview::Colour kGateColour{220, 30, 30, 255};
constexpr zbtest::topview::Colour kStageColour{140, 90, 40, 255};
constexpr zbtest::topview::Colour kFloorColour{30, 60, 230, 255};

const Vector3f kGateAt(-110, 0, 0);
const Vector3f kBridgeAt(0, 0, -60);
const Vector3f kFloorAt(110, 0, 0);
constexpr int kStages = 3;
constexpr float kStageBox = 16.0f;

void hit(Game::BaseItem& item, float damage) {
    Game::InteractAttack attack(nullptr, damage, nullptr);
    item.interactAttack(attack);
}

// Blows build the bridge's next stage; its pause then runs out tick by tick.
void buildStage(Game::ItemBridge::Item& bridge) {
    hit(bridge, bridge.stageLives[size_t(bridge.currentStage)]);
    for (int tick = 0; tick < Game::ItemBridge::Item::kStagePause; ++tick) bridge.doAI();
}

void fell(Game::ItemGate& gate) {
    while (!gate.isGone()) {
        hit(gate, gate.life + 1.0f);
        gate.doAI();
        gate.onKeyEvent(SysShape::KeyEvent());
        gate.doAI();
    }
}

// Where a built stage's box stands: just behind the stage's point.
Vector3f stageAt(Game::ItemBridge::Item& bridge, int stage) {
    return bridge.getStagePos(stage) - bridge.getBridgeZVec() * 10.0f;
}

struct Scene {
    Q3DModelData* ground = drawrun::loadBox(kGround);
    Q3DModelData* gateBox = drawrun::loadBox(kGateColour);
    Q3DModelData* stageBox = drawrun::loadBox(kStageColour);
    Q3DModelData* floorBox = drawrun::loadBox(kFloorColour);
    bool loaded() const { return ground && gateBox && stageBox && floorBox; }

    // The boxes of what stands now, drawn and kept as `png`.
    bool draw(Game::ItemGate& gate, Game::ItemBridge::Item& bridge, Game::ItemDownFloor::Item& floor,
              const std::string& png, zbtest::Picture& seen) {
        using namespace zbtest::topview;
        std::vector<Q3DModel> boxes(size_t(3 + kStages));
        int used = 0;
        int failed = standBox(boxes[size_t(used++)], ground, kView.centre - Vector3f(0, 1, 0), 4 * kView.halfView, 1);
        if (!gate.isGone()) failed |= standBox(boxes[size_t(used++)], gateBox, gate.position, 40.0f, 60.0f);
        for (int stage = 1; stage <= bridge.currentStage; ++stage)
            failed |= standBox(boxes[size_t(used++)], stageBox, stageAt(bridge, stage), kStageBox, 10.0f);
        if (floor.platformOn) failed |= standBox(boxes[size_t(used++)], floorBox, floor.position, 40.0f, 5.0f);
        return failed == 0 && drawAndKeep(kView, boxes.data(), used, png, seen);
    }
};

TEST(WorkItemsDraw, AGateFallsBesideAHalfBuiltBridgeAndADownFloor) {
    zbtest::TempDir tmp;
    const std::string before = (tmp / "work_items_before.png").string();
    const std::string after = (tmp / "work_items_after.png").string();
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        HCHECK(drawrun::readyToDraw(1 << 24));
        ZSM::objMgr = new ZSM::ObjMgr;
        frame_timing::setForTest(1.0f, true);

        Game::ItemGateMgr gates;
        Game::GenGateParm gateEntry;
        Vector3f gateAt = kGateAt, facing(0, 0, 0);
        auto* gate = static_cast<Game::ItemGate*>(gates.birthFromGenerator(gateAt, facing, &gateEntry));

        Game::ItemBridge::Mgr bridges;
        bridges.tables[0].build(zbtest::bridgeJointNames(kStages));
        Game::ItemBridge::GenBridgeParm bridgeEntry;
        Vector3f bridgeAt = kBridgeAt;
        auto* bridge = static_cast<Game::ItemBridge::Item*>(bridges.birthFromGenerator(bridgeAt, facing, &bridgeEntry));
        HCHECK_EQ(bridge->stageCount, kStages);
        buildStage(*bridge);
        buildStage(*bridge);
        HCHECK_EQ(bridge->currentStage, 2);

        Game::ItemDownFloor::Mgr floors;
        Game::ItemDownFloor::GenDownFloorParm floorEntry;
        Vector3f floorAt = kFloorAt;
        auto* floor = static_cast<Game::ItemDownFloor::Item*>(floors.birthFromGenerator(floorAt, facing, &floorEntry));

        Scene scene;
        HCHECK(scene.loaded());
        if (!scene.loaded()) return;
        using zbtest::topview::is;
        zbtest::Picture seen;
        HCHECK(scene.draw(*gate, *bridge, *floor, before, seen));
        HCHECK(is(kView.colourAt(seen, kGateAt), kGateColour));
        HCHECK(is(kView.colourAt(seen, stageAt(*bridge, 1)), kStageColour));
        HCHECK(is(kView.colourAt(seen, stageAt(*bridge, 2)), kStageColour));
        // The third stage is not built: the ground shows there.
        HCHECK(is(kView.colourAt(seen, stageAt(*bridge, 3)), kGround));
        HCHECK(is(kView.colourAt(seen, kFloorAt), kFloorColour));
        HCHECK(is(kView.colourAt(seen, Vector3f(-50, 0, 100)), kGround));

        fell(*gate);
        HCHECK(!gate->isAlive());
        HCHECK(!gate->movingPlatformOn);
        HCHECK(scene.draw(*gate, *bridge, *floor, after, seen));
        HCHECK(is(kView.colourAt(seen, kGateAt), kGround));
        HCHECK(is(kView.colourAt(seen, stageAt(*bridge, 2)), kStageColour));
        HCHECK(is(kView.colourAt(seen, kFloorAt), kFloorColour));
        frame_timing::resetForTest();
    }));
}

} // namespace
