// The captain's view and draw: the cursor and marker only for a controlled
// captain, the marker's tint, the cursor turned away from him along the
// ground, the whistle's ring of dots round the cursor, the embodied captain
// hidden in his own view, the antenna tip at his leaf joint, and the
// front-end scenes' own animation step where no map is loaded.
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "Controller.h"
#include "Game/GameSystem.h"
#include "Game/Map/MapMgr.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DMaterialAnm.h"
#include "QSystem/Q3D/Q3DTevBlock.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DPacket.h"
#include "QSystem/Q3D/Q3DShape.h"
#include "QSystem/Q3D/Q3DColorBlock.h"
#include "Sys/MatAnimation.h"
#include "SysShape/Model.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/sysGCU/model_data.h"
#include "System.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/anm_file_writer.h"
#include "tests/support/map_grid_fixture.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/q3d_draw_buffers.h"
#include "tests/support/stand_in_system.h"
#include "efx/TNaviEffect.h"

namespace {

using namespace Game;

bool anyEntered(const Q3DDrawBuffer& buffer) {
    for (uint32_t i = 0; i < buffer.bucketCount; ++i)
        if (buffer.buckets[i]) return true;
    return false;
}

GXColor tintOf(SysShape::Model& marker) {
    Q3DMaterial* material = marker.q3dModel->modelData->materialTable.getMaterial(0);
    GXColor* colour = material && material->colorBlock ? material->colorBlock->getMaterialColor(0) : nullptr;
    return colour ? *colour : GXColor{0, 0, 0, 0};
}

// The ring's colour animation as a 4-byte aligned resource.
std::vector<uint32_t> ringResource() {
    const zbtest::Bytes file = zbtest::tevColourAnimation(20);
    std::vector<uint32_t> storage((file.size() + 3) / 4);
    std::memcpy(storage.data(), file.data(), file.size());
    return storage;
}

// A captain with a cursor and a marker, both one-box models, in a child
// with its own heap.
struct CursorCaptain {
    CursorCaptain()
        : cursorData(gcutest::loadModelData(zbtest::boxModel({10, 200, 10, 255}))),
          markerData(gcutest::loadModelData(zbtest::boxModel({200, 10, 10, 255}))),
          cursor(cursorData, 0, 2),
          marker(markerData, 0, 2) {
        captain.cursorModel = &cursor;
        captain.markerModel = &marker;
    }
    ~CursorCaptain() {
        captain.cursorModel = captain.markerModel = nullptr;
        firstPersonCaptain[0] = firstPersonCaptain[1] = nullptr;
    }
    Q3DModelData* cursorData;
    Q3DModelData* markerData;
    SysShape::Model cursor, marker;
    Navi captain;
    zbtest::Q3DDrawBuffers buffers;
};

// The ring's colour animation reaches the cursor's material: each frame of
// the captain's draw entry plays the ring on, and the cursor's colour
// register 0 takes the animation's value at the ring's frame.
TEST(NaviDraw, TheRingColoursTheCursorAsItPlays) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(8u << 20);
        zbtest::ModelFileContents box = zbtest::boxModel({10, 200, 10, 255});
        box.materials.names = {"m"};
        // Two TEV stages, so that the material keeps its colour registers.
        box.materials.tevStageNums = {2};
        box.materials.records[0].tevOrder[1] = 0;
        box.materials.records[0].tevStage[1] = 0;
        Q3DModelData* data = gcutest::loadModelData(box);
        SysShape::Model::enableMaterialAnim(data, 0);
        SysShape::Model cursor(data, 0, 2);
        // Red rises from 0 at frame 0 to 200 at frame 20.
        zbtest::TrkBlock r;
        r.frames = 20;
        r.color.names = {"m"};
        r.color.entries = {{{zbtest::AnmTrack{2, 0, 0}, zbtest::AnmTrack{1, 0, 0}, zbtest::AnmTrack{1, 0, 0},
                             zbtest::AnmTrack{1, 0, 0}},
                            0}};
        r.color.values = {std::vector<int16_t>{0, 0, 0, 20, 200, 0}, {0}, {0}, {255}};
        const zbtest::Bytes file = zbtest::anmFile("brk1", {r.bytes()});
        std::vector<uint32_t> resource((file.size() + 3) / 4);
        std::memcpy(resource.data(), file.data(), file.size());
        Sys::MatTevRegAnimation ring;
        ring.connect(resource.data(), data);
        HCHECK(ring.animation != nullptr);

        Navi captain;
        Controller pad(0);
        captain.mController = &pad;
        captain.cursorModel = &cursor;
        captain.ringAnim->start(&ring);
        captain.ringAnim->setCurrFrame(10.0f - 10.0f / 60.0f);
        zbtest::Q3DDrawBuffers buffers;
        buffers.frameInit();
        captain.enterDrawLists();
        HCHECK(std::fabs(captain.ringAnim->frame - 10.0f) < 1e-3f);
        Q3DMaterial* material = data->materialTable.getMaterial(0);
        HCHECK(material && material->materialAnm && material->materialAnm->tevColor[0].isOn());
        cursor.q3dModel->calcMaterial();
        GXColorS10* colour = material->tevBlock ? material->tevBlock->getColor(0) : nullptr;
        HCHECK(colour != nullptr);
        if (colour) HCHECK(colour->r > 90 && colour->r < 110);
        captain.cursorModel = nullptr;
        captain.mController = nullptr;
    }));
}

// A captain standing in a box body with a motion set of his own.
struct StandingCaptain {
    StandingCaptain() {
        for (int i = 0; i < 32; ++i) anims.add(100);
        captain.model = &body;
        zbtest::giveMotions(captain, &anims.mgr);
        captain.startMotion(FakeZibbi::kMotionStand, FakeZibbi::kMotionStand, nullptr, nullptr);
    }
    ~StandingCaptain() { captain.model = nullptr; }
    zbtest::Anims anims;
    SysShape::Model body{gcutest::loadModelData(zbtest::zibbiBoxModel({200, 10, 10, 255})), 0, 2};
    Navi captain;
};

// While a cutscene plays its own animation on him, the body is driven from
// its root alone, at the cutscene's rate whatever his own.
TEST(NaviDraw, ACutscenesAnimationDrivesTheBodyFromItsRoot) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(8u << 20);
        StandingCaptain standing;
        Navi& captain = standing.captain;
        SysShape::Model& body = standing.body;
        zbtest::Anims& anims = standing.anims;
        captain.motionRate = 5.0f;
        captain.setDemoAnim(true);
        sys = zbtest::standInSystem(0.1f);
        Q3DJoint* tip = body.joints[2].q3dJoint;
        tip->mtxCalc = anims.calcs[0].get();
        captain.doAnimation();
        HCHECK(tip->mtxCalc == nullptr);
        HCHECK(body.joints[0].q3dJoint->mtxCalc == captain.lowerAnimator.getCalc());
        // Thirty frames a second of a 0.1 s frame, not his own rate.
        HCHECK(std::fabs(captain.mainAnimator.frame - 3.0f) < 1e-4f);
        HCHECK(std::fabs(captain.lowerAnimator.frame - 3.0f) < 1e-4f);
        sys = nullptr;
    }));
}

// Where no map is loaded (a front-end scene) his animators hold while the
// game is frozen and run through a menu pause; on a map the walking body's
// own step runs, which the menu pause holds and the freeze does not.
TEST(NaviDraw, WithoutAMapHisAnimatorsHoldOnlyWhileTheGameIsFrozen) {
    struct Case {
        bool map, frozen, menuPause;
        float frame; // of both animators after one 0.1 s step at 5 a second
    };
    const Case cases[] = {
        {false, false, false, 0.5f}, {false, true, false, 0.0f}, {false, false, true, 0.5f},
        {true, true, false, 0.5f},   {true, false, true, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "map " << c.map << " frozen " << c.frozen << " menu pause " << c.menuPause);
        EXPECT_CHILD_OK(heaptest::inChild([c] {
            heaptest::makeRoot(8u << 20);
            StandingCaptain standing;
            Navi& captain = standing.captain;
            captain.motionRate = 5.0f;
            sys = zbtest::standInSystem(0.1f);
            zbtest::mapgrid::Map ground{zbtest::mapgrid::floorGrid()};
            if (c.map) mapMgr = &ground.map;
            GameSystem game(nullptr);
            game.setFrozen(c.frozen, "test");
            game.setMenuPause(c.menuPause, "test");
            gameSystem = &game;
            captain.doAnimation();
            HCHECK(std::fabs(captain.mainAnimator.frame - c.frame) < 1e-4f);
            HCHECK(std::fabs(captain.lowerAnimator.frame - c.frame) < 1e-4f);
            gameSystem = nullptr;
            mapMgr = nullptr;
            sys = nullptr;
        }));
    }
}

// Each animation step puts the whistle's ring of dots round the cursor at
// its radius, without turning it.
TEST(NaviDraw, TheRingOfDotsStandsRoundTheCursorAtItsRadius) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(8u << 20);
        StandingCaptain standing;
        Navi& captain = standing.captain;
        sys = zbtest::standInSystem(0.1f);
        captain.whistle.worldPos = Vector3f(30.0f, 0.0f, 40.0f);
        captain.whistle.radius = 20.0f;
        captain.doAnimation();
        const efx::TCursor& ring = captain.effects->mCursor;
        HCHECK(ring.mAngle == 0.0f);
        const Vector3f dot = ring.getDotPos(0);
        HCHECK(std::fabs(dot.x - 50.0f) < 1e-3f);
        HCHECK(std::fabs(dot.z - 40.0f) < 1e-3f);
        sys = nullptr;
    }));
}

TEST(NaviDraw, NoCursorOrMarkerWithoutAController) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(8u << 20);
        CursorCaptain c;
        c.buffers.frameInit();
        std::vector<uint32_t> ring = ringResource();
        Sys::MatTevRegAnimation ringAnim;
        ringAnim.connect(ring.data(), c.cursorData);
        HCHECK(ringAnim.animation != nullptr);
        c.captain.ringAnim->start(&ringAnim);
        c.captain.enterDrawLists();
        HCHECK(!anyEntered(c.buffers.opaque) && !anyEntered(c.buffers.translucent));
        HCHECK_EQ(c.captain.ringAnim->frame, 0.0f);

        Controller pad(0);
        c.captain.mController = &pad;
        c.captain.enterDrawLists();
        HCHECK(anyEntered(c.buffers.opaque) || anyEntered(c.buffers.translucent));
        // Ten frames a second of the ring; the 60 Hz nominal frame is a sixth.
        HCHECK(std::fabs(c.captain.ringAnim->frame - 10.0f / 60.0f) < 1e-4f);
        c.captain.ringAnim->start(nullptr);
        c.captain.mController = nullptr;
    }));
}

TEST(NaviDraw, MarkerTakesTheNextZibbisColourOrWhite) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(8u << 20);
        CursorCaptain c;
        Controller pad(0);
        c.captain.mController = &pad;
        c.buffers.frameInit();
        c.captain.enterDrawLists();
        GXColor white = tintOf(c.marker);
        HCHECK(white.r == 255 && white.g == 255 && white.b == 255 && white.a == 255);
        Zibbi next;
        next.mKind = Zibbi::Yellow;
        c.captain.nextThrowZibbi = &next;
        c.captain.enterDrawLists();
        GXColor yellow = tintOf(c.marker);
        HCHECK(yellow.r == zibbiCodeColors[Zibbi::Yellow].r && yellow.g == zibbiCodeColors[Zibbi::Yellow].g &&
               yellow.b == zibbiCodeColors[Zibbi::Yellow].b);
        c.captain.nextThrowZibbi = nullptr;
        c.captain.mController = nullptr;
    }));
}

TEST(NaviDraw, CursorFacesAwayFromTheCaptainAlongTheGround) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(8u << 20);
        CursorCaptain c;
        c.captain.position = Vector3f(10, 0, 10);
        c.captain.cursor.position = Vector3f(10, 0, 40); // straight ahead along +z
        c.captain.placeCursorModels();
        const pc_mtx34& m = c.cursor.q3dModel->baseMatrix;
        HCHECK(std::fabs((m[2][2]) - (1.0f)) < 1e-5f); // Z axis along +z
        HCHECK(std::fabs((m[0][0]) - (1.0f)) < 1e-5f); // X = up x forward = +x
        HCHECK(std::fabs((m[1][1]) - (1.0f)) < 1e-5f);
        HCHECK(std::fabs((m[2][3]) - (40.0f)) < 1e-5f);
        HCHECK(std::fabs((c.marker.q3dModel->baseMatrix[0][3]) - (10.0f)) < 1e-5f);
    }));
}

TEST(NaviDraw, AntennaTipStandsFiveAlongTheLeafJoint) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(8u << 20);
        zbtest::ModelFileContents s = gcutest::rootWithJoints(1);
        s.jointNames = {"root", "happajnt3"};
        SysShape::Model body(gcutest::loadModelData(s), 0, 1);
        Navi captain;
        captain.model = &body;
        pc_mtx34& base = body.q3dModel->baseMatrix;
        pc_mtx_identity(base);
        base[0][0] = base[2][2] = 0.0f; // a quarter turn: the joint's x along world -z
        base[0][2] = 1.0f;
        base[2][0] = -1.0f;
        base[0][3] = 10.0f;
        base[1][3] = 2.0f;
        body.q3dModel->calc();
        captain.updateAntennaTip();
        HCHECK(std::fabs(captain.antennaTip.x - 10.0f) < 1e-4f);
        HCHECK(std::fabs(captain.antennaTip.y - 2.0f) < 1e-4f);
        HCHECK(std::fabs(captain.antennaTip.z + 5.0f) < 1e-4f);
        captain.model = nullptr;
    }));
}

bool hidden(SysShape::Model& model) { return model.q3dModel->shapePackets[0].flags & Q3DShapePacket::kHidden; }

TEST(NaviDraw, EmbodiedCaptainIsHiddenOnlyInHisOwnView) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(8u << 20);
        CursorCaptain c;
        SysShape::Model body(gcutest::loadModelData(zbtest::boxModel({1, 2, 3, 255})), 0, 2);
        c.captain.model = &body;
        c.captain.mIndex = 1;
        c.captain.lodFlags = Creature::kLODVisible | Creature::kLODViewport0 | uint8_t(Creature::kLODViewport0 << 1);
        firstPersonCaptain[1] = &c.captain;
        c.captain.setupViewport(0);
        HCHECK(!hidden(body));
        c.captain.setupViewport(1);
        HCHECK(hidden(body));
        HCHECK(!hidden(c.cursor)); // his cursor still shows
        firstPersonCaptain[1] = nullptr;
        c.captain.setupViewport(1);
        HCHECK(!hidden(body));
        c.captain.lodFlags = Creature::kLODVisible | Creature::kLODViewport0;
        c.captain.setupViewport(1);
        HCHECK(hidden(body) && hidden(c.marker));
        c.captain.model = nullptr;
    }));
}

} // namespace
