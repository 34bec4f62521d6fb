/*
 * Checks how lights, the light manager and the fog turn their fields into graphics calls. Lights
 * are applied either directly with a view matrix or through a manager, which takes the matrix from
 * the current viewport; the fog reads its near and far planes from that viewport's camera. Camera
 * values come from the camera fake, so a test sets them there first, then clears the recorder,
 * makes the call and reads the recorded arguments.
 */
#include <vector>

#include "Light.h"
#include "tests/src/sysVTU/graphics/graphics_test.h"
#include "tests/support/fakes/include/hooks/sysGCU.h"

namespace {

using gfxtest::callsOf;
using gxrec::Fn;
using zbtest::fake::sysVTU::cameras;

class Lights : public gfxtest::Fixture {};

TEST_F(Lights, ColourBytesScaleByIntensityUpTo255) {
    struct Case {
        float intensity;
        std::int64_t loaded;
    };
    // Each byte of 0xC8C8C8C8 is 200. Doubled it would be 400, which is held at 255 and does not
    // wrap; halved it is 100. The fourth byte scales like the other three.
    for (const Case& c : {Case{2.0f, 255}, Case{0.5f, 100}, Case{1.0f, 200}}) {
        LightObj light("light", 3, LightObj::Point, 0xC8C8C8C8);
        light.intensity = c.intensity;
        Matrix34f view;
        gxrec::clear();
        light.apply(view);
        const gxrec::Call* colour = gxrec::find(Fn::GXInitLightColor);
        ASSERT_NE(colour, nullptr);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(colour->i[k], c.loaded) << c.intensity;
    }
}

// The whole call sequence is compared, so an extra, missing or reordered call fails. Types 3 and 0
// match none of the named types: they set the colour alone but are still loaded, into the slot
// given to the constructor.
TEST_F(Lights, EachTypeLoadsItsOwnValues) {
    struct Case {
        std::uint8_t type;
        std::vector<Fn> calls;
    };
    const Fn load = Fn::GXLoadLightObjImm;
    for (const Case& c :
         {Case{LightObj::Point, {Fn::GXInitLightColor, Fn::GXInitLightPos, load}},
          Case{LightObj::Spot,
               {Fn::GXInitLightColor, Fn::GXInitLightPos, Fn::GXInitLightDir, Fn::GXInitLightSpot,
                Fn::GXInitLightDistAttn, load}},
          Case{LightObj::Specular, {Fn::GXInitLightColor, Fn::GXInitSpecularDir, Fn::GXInitLightAttn, load}},
          Case{3, {Fn::GXInitLightColor, load}}, Case{0, {Fn::GXInitLightColor, load}}}) {
        SCOPED_TRACE(int(c.type));
        LightObj light("light", 2, c.type, 0x10203040);
        Matrix34f view;
        gxrec::clear();
        light.apply(view);
        EXPECT_EQ(gxrec::sequence(), c.calls);
        EXPECT_EQ(gxrec::last(load)->i[0], 2);
    }
}

TEST_F(Lights, PositionAndDirectionGoIntoViewSpace) {
    LightObj light("spot", 0, LightObj::Spot, 0xFFFFFFFF);
    light.position = {1.0f, 2.0f, 3.0f};
    light.direction = {1.0f, 0.0f, 0.0f};
    light.shininess = 10.0f;
    Matrix34f view; // a quarter turn about Z, then a shift
    view.m[0][0] = 0.0f, view.m[0][1] = -1.0f, view.m[1][0] = 1.0f, view.m[1][1] = 0.0f;
    view.m[0][3] = 10.0f;
    gxrec::clear();
    light.apply(view);
    const gxrec::Call* pos = gxrec::find(Fn::GXInitLightPos);
    // The turn maps (x, y) to (-y, x) and the shift adds 10 to x, so (1, 2, 3) becomes (-2 + 10,
    // 1, 3) = (8, 1, 3).
    EXPECT_FLOAT_EQ(pos->f[0], 8.0f);
    EXPECT_FLOAT_EQ(pos->f[1], 1.0f);
    EXPECT_FLOAT_EQ(pos->f[2], 3.0f);
    const gxrec::Call* dir = gxrec::find(Fn::GXInitLightDir);
    // A direction is turned but not shifted: (1, 0, 0) becomes (0, 1, 0), without the 10 in x.
    EXPECT_NEAR(dir->f[0], 0.0f, 1e-6);
    EXPECT_NEAR(dir->f[1], 1.0f, 1e-6);

    light.type = LightObj::Specular;
    gxrec::clear();
    light.apply(view);
    const gxrec::Call* attn = gxrec::find(Fn::GXInitLightAttn);
    // The last three values follow from the shininess of 10: its half is 5, and one minus that
    // half is -4.
    const float expected[6] = {0.0f, 0.0f, 1.0f, 5.0f, 0.0f, -4.0f};
    for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(attn->f[k], expected[k]);
}

// Manager whose override notes the address of the matrix it is given and loads nothing.
struct OwnLoad : LightMgr {
    OwnLoad() : LightMgr("own") {}
    void applyWithViewMatrix(Matrix34f& view) override { given.push_back(&view); }
    std::vector<Matrix34f*> given;
};

TEST_F(Lights, AnOverrideGetsTheViewportsOwnMatrixAndNothingElseHappens) {
    Graphics g;
    Viewport v;
    v.camera = gfxtest::camera(0);
    g.currentViewport = &v;
    OwnLoad mgr;
    LightObj light("light", 0, LightObj::Point, 0xFFFFFFFF);
    mgr.addLight(&light);
    gxrec::clear();
    mgr.applyToGraphics(g);
    // Addresses are compared, so handing the override a copy of the camera's matrix would fail.
    // The empty recorder then shows that the ambient colour and the lights are loaded by the
    // default applyWithViewMatrix, not by applyToGraphics itself.
    EXPECT_EQ(mgr.given, std::vector<Matrix34f*>{&cameras().of(gfxtest::camera(0)).ownMatrix});
    EXPECT_TRUE(gxrec::calls().empty());
}

TEST_F(Lights, ManagerLoadsTheAmbientThenEveryLightInOrder) {
    Graphics g;
    Viewport v;
    g.currentViewport = &v;
    LightMgr mgr("lights");
    LightObj first("first", 1, LightObj::Point, 0xFF0000FF);
    // Type 9 is no named type, yet the light keeps its place in the order and its slot 5.
    LightObj second("second", 5, 9, 0x00FF00FF);
    mgr.addLight(&first);
    mgr.addLight(&second);
    EXPECT_EQ(mgr.lightCount, 2);
    EXPECT_EQ(mgr.getChildCount(), 2);
    gxrec::clear();
    mgr.applyToGraphics(g);
    const gxrec::Call* ambient = gxrec::find(Fn::GXSetChannelAmbientColor);
    ASSERT_NE(ambient, nullptr);
    EXPECT_EQ(ambient->i[0], 4);
    EXPECT_EQ(ambient->i[1], 0x80);
    EXPECT_EQ(ambient->i[4], 0xFF);
    const auto loads = callsOf(Fn::GXLoadLightObjImm);
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[0].i[0], 1);
    EXPECT_EQ(loads[1].i[0], 5);
}

TEST_F(Lights, GizmoOnlyWhenAsked) {
    Graphics g;
    LightObj light("light", 0, LightObj::Spot, 0x11223344);
    Matrix34f view;
    gxrec::clear();
    // The flag is not set yet, so nothing is drawn and the count below needs no second clear.
    light.drawDebugInfo(g, view);
    EXPECT_TRUE(gxrec::calls().empty());
    light.flags = LightObj::kDrawGizmo;
    light.drawDebugInfo(g, view);
    // A sphere of 512 lines, then a cone of 16 x 3.
    EXPECT_EQ(gxrec::count(Fn::GXBegin), 512u + 48u);
    // The light's colour is left as the primitive colour: 0x11223344 gives 0x11 as the first byte
    // and 0x44 as the last.
    EXPECT_EQ(g.primColor[0], 0x11);
    EXPECT_EQ(g.primColor[3], 0x44);
}

TEST_F(Lights, FogLoadsForTheCurrentCameraAndOffKeepsTheColour) {
    Graphics g;
    Viewport v;
    v.camera = gfxtest::camera(1);
    cameras().of(gfxtest::camera(1)).nearZ = 2.0f;
    cameras().of(gfxtest::camera(1)).farZ = 5000.0f;
    g.currentViewport = &v;
    FogMgr fog;
    gxrec::clear();
    fog.set(g);
    const gxrec::Call* on = gxrec::find(Fn::GXSetFog);
    ASSERT_NE(on, nullptr);
    EXPECT_EQ(on->i[0], 2);
    // The last two values are the camera's planes set above; the first two are what a new FogMgr
    // holds.
    const float expected[4] = {640.0f, 3024.0f, 2.0f, 5000.0f};
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(on->f[k], expected[k]);
    // 304 is half of the 608 wide screen.
    EXPECT_EQ(gxrec::find(Fn::GXSetFogRangeAdjust)->i[1], 304);

    gxrec::clear();
    fog.off();
    const gxrec::Call* off = gxrec::find(Fn::GXSetFog);
    ASSERT_NE(off, nullptr);
    // Fog type 0 switches the fog off, but the colour is still passed along and getColor returns
    // the same bytes afterwards.
    EXPECT_EQ(off->i[0], 0);
    EXPECT_EQ((std::vector<std::int64_t>{off->i[1], off->i[2], off->i[3], off->i[4]}),
              (std::vector<std::int64_t>{0xAD, 0xB1, 0xFC, 0xFF}));
    std::uint8_t kept[4];
    fog.getColor(kept);
    EXPECT_EQ(kept[0], 0xAD);
    EXPECT_EQ(kept[3], 0xFF);
}

} // namespace
