// The title scene's drawing: the camera's field of view at the render
// aspect, the units' models placed on the ground, the flock's colours, and
// the flock drawing the models of the sample disc's scene archive.
#include <gtest/gtest.h>

#include "pc_port/bramlow_stubs/disc/missing_game_file.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FrameTiming.h"
#include "Graphics.h"
#include "Light.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DMaterialTable.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "Stream.h"
#include "QSystem/Q3D/Q3DAnimation.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DMtxCalc.h"
#include "qil/Z2Title.h"
#include "qil/Z2TitleDerede.h"
#include "qil/Z2TitleKogane.h"
#include "qil/Z2TitleUnit.h"
#include "qil/Z2TitleZibbet.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/assets_tree.h"
#include "tests/support/gx_recorder.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/param_file_writer.h"
#include "tests/support/q3d_draw_buffers.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/sample_disc_parts.h"
#include "tests/support/sample_disc_title.h"
#include "tests/support/yaz_writer.h"

namespace {

constexpr float kTitleDrawPi = 3.14159265f;

// The half width the view covers at distance 1. `fovy` is the full vertical angle in degrees, so
// dividing by 360 rather than 180 halves it on the way to radians. At 35 degrees and 4:3 that is
// tan(17.5°) × 1.3333, about 0.420.
float halfWidthOf(float fovy, float aspect) { return std::tan(fovy * kTitleDrawPi / 360.0f) * aspect; }

// The archive's bytes mounted from memory on the child's heap.
QKRArchive* mountBytes(const std::vector<uint8_t>& bytes, QKRHeap* heap) {
    // Callers pass temporaries such as `mountBytes(zbtest::title_scene_rarc(), root)`, whose bytes
    // are gone once that statement ends. The malloc'd copy keeps the image valid for as long as
    // the archive is used.
    void* image = std::malloc(bytes.size());
    std::memcpy(image, bytes.data(), bytes.size());
    return QKRArchive::mount(image, std::uint32_t(bytes.size()), heap, 1);
}

} // namespace

TEST(TitleDraw, TheCameraKeepsTheFourByThreeWidthUnlessTheVerticalViewIsKept) {
    struct Case {
        float aspect;
        bool keepVertical;
        bool narrowed;
    };
    // 1.34 is a hair wider than 4:3 (1.3333) and still has to give the untouched angle, so
    // narrowing may not start right at the exact ratio. The last row is 16:9 again with the flag
    // set, which must win over the aspect.
    const Case cases[] = {
        {4.0f / 3.0f, false, false}, {1.34f, false, false},       {16.0f / 9.0f, false, true},
        {21.0f / 9.0f, false, true}, {16.0f / 9.0f, true, false},
    };
    for (const Case& c : cases) {
        const float fovy = qil::title::titleFovy(35.0f, c.aspect, c.keepVertical);
        if (c.narrowed) {
            EXPECT_LT(fovy, 35.0f) << c.aspect;
            // Keeping the width means the angle shrinks as the picture widens. At 16:9 the half
            // height must be 0.420 / 1.7778, about 0.2365, which is a vertical view near 26.6
            // degrees instead of 35.
            EXPECT_NEAR(halfWidthOf(fovy, c.aspect), halfWidthOf(35.0f, 4.0f / 3.0f), 1e-5f) << c.aspect;
        } else {
            EXPECT_FLOAT_EQ(fovy, 35.0f) << c.aspect << " " << c.keepVertical;
        }
    }
}

TEST(TitleDraw, AModelStandsOnTheGroundAtItsPlanePointFacingItsDirection) {
    struct Case {
        Vector2f direction;
        Vector3f forward; // where the model's +z points
    };
    // The plane's second axis runs against the world's z, so a direction of (0, 1) faces -z and
    // (0, -3) faces +z. Length must not leak into the matrix: the (0, -3) row expects the same
    // scale as the unit vectors.
    const Case cases[] = {
        {{0, 1}, {0, 0, -1}},
        {{1, 0}, {1, 0, 0}},
        {{0, -3}, {0, 0, 1}}, // any length
        {{0, 0}, {0, 0, 1}},  // no direction: unturned
    };
    for (const Case& c : cases) {
        Q3DModel model;
        qil::title::placeOnGround(model, {12.0f, 30.0f}, c.direction, 2.5f);
        const pc_mtx34& m = model.baseMatrix;
        // The translation column. Plane point (12, 30) becomes world (12, 0, -30): the first
        // coordinate is x, the second is negated into z, and the height is zero.
        EXPECT_FLOAT_EQ(m[0][3], 12.0f);
        EXPECT_FLOAT_EQ(m[1][3], 0.0f);
        EXPECT_FLOAT_EQ(m[2][3], -30.0f);
        // The third column is the image of the model's +z axis, so it holds the facing direction
        // multiplied by the scale. For direction (1, 0) it is (2.5, 0, 0).
        EXPECT_NEAR(m[0][2], c.forward.x * 2.5f, 1e-5f) << c.direction.x << "," << c.direction.y;
        EXPECT_NEAR(m[1][2], c.forward.y * 2.5f, 1e-5f);
        EXPECT_NEAR(m[2][2], c.forward.z * 2.5f, 1e-5f);
        // The turn is about the vertical axis alone, so the up axis stays upright and shows the
        // bare scale, whatever the direction.
        EXPECT_FLOAT_EQ(m[1][1], 2.5f);
    }
}

TEST(TitleDraw, EachHundredOfTheFlockWearsItsColour) {
    using qil::title::Zibbet::TMgr;
    struct Case {
        int unit;
        TMgr::Colour colour;
    };
    // The pairs sit on the edges of the blocks: 0 and 99 are both blue while 100 is already red,
    // and 399 is the last black where 400 is the first white. An off-by-one in the division would
    // show here.
    const Case cases[] = {{0, TMgr::kBlue},    {99, TMgr::kBlue},   {100, TMgr::kRed},  {250, TMgr::kYellow},
                          {399, TMgr::kBlack}, {400, TMgr::kWhite}, {499, TMgr::kWhite}};
    for (const Case& c : cases) EXPECT_EQ(TMgr::colourOf(c.unit), c.colour) << c.unit;
}

// The flock of the sample's scene archive: the creatures that stand somewhere
// enter their models where they stand, and only they are drawn.
TEST(TitleDraw, TheFlockDrawsItsActiveCreaturesWhereTheyStand) {
    const zbtest::ChildResult r = heaptest::inChild([] {
        QKRHeap* root = heaptest::makeRoot(32u << 20);
        frame_timing::setForTest(1.0f, true);
        QKRArchive* archive = mountBytes(zbtest::title_scene_rarc(), root);
        HCHECK(archive != nullptr);
        if (!archive) return;
        auto* flock = new qil::title::Zibbet::TMgr();
        qil::title::SceneArea area;
        flock->loadResource(archive);
        // Resources come first, then the units, then the models: `createModels` hands its results
        // to the units, as the loop below finds them there.
        flock->createUnits(&area, false);
        flock->createModels();
        for (int i = 0; i < qil::title::Zibbet::TMgr::kUnits; ++i) {
            HCHECK(flock->units[i].model != nullptr);
            if (!flock->units[i].model) return;
            // Pointer identity, not equal content: creatures of one colour share a single model
            // data. Anything set on that data, such as a joint's calculator, is therefore seen by
            // the whole colour.
            HCHECK(flock->units[i].model->modelData == flock->models[qil::title::Zibbet::TMgr::colourOf(i)]);
        }
        // The destination is set to the position as well, so the creature has no distance left to
        // walk. Using the index as x gives each one a matrix that can be told from the others.
        const auto standAt = [flock](int i) {
            flock->units[i].position = {float(i), 10.0f};
            flock->units[i].destination = flock->units[i].position;
            flock->units[i].stand();
        };
        zbtest::Q3DDrawBuffers buffers(64);
        // Draws one fresh frame and returns its display list calls. The recorder is reset on each
        // call because its count would otherwise include the lists of the frames before.
        const auto drawnLists = [&] {
            buffers.frameInit();
            gxrec::reset();
            flock->entry();
            buffers.draw();
            return gxrec::count(gxrec::Fn::GXCallDisplayList);
        };
        HCHECK_EQ(drawnLists(), size_t(0)); // every creature rests
        standAt(0);
        // One creature's number of lists is measured instead of written down, so the sample model
        // can change its shape count without breaking the test.
        const size_t one = drawnLists();
        HCHECK(one > 0);
        // Creature 0 already stands and is told to stand again, so the total must be four times
        // `one`, not five. The four are blue, red, black and white, so the comparison also relies
        // on those models having equally many lists.
        const int standing[] = {0, 150, 333, 498};
        for (int i : standing) standAt(i);
        HCHECK_EQ(drawnLists(), one * std::size(standing));
        for (int i : standing) {
            const pc_mtx34& m = flock->units[i].model->baseMatrix;
            HCHECK_EQ(m[0][3], float(i));
            HCHECK_EQ(m[2][3], -10.0f);
        }
    });
    EXPECT_CHILD_OK(r);
}

TEST(TitleDraw, AMissingCreatureModelStopsNamingIt) {
    const zbtest::ChildResult r = heaptest::inChild([] {
        QKRHeap* root = heaptest::makeRoot(8u << 20);
        zbtest::RarcWriter w("title");
        const std::vector<uint8_t> box = zbtest::buildModelFile(zbtest::boxModel({255, 0, 0, 255})).bytes;
        // Red, yellow and blue are present, so the load has to get past them before it stops.
        // White has no file here either, yet the message is expected to name black.
        w.root()
            .dir("zibbet", "ZIBB")
            .file("title_red_zibbi.bmd", box)
            .file("title_yellow_zibbi.bmd", box)
            .file("title_blue_zibbi.bmd", box);
        QKRArchive* archive = mountBytes(w.build(), root);
        HCHECK(archive != nullptr);
        auto* flock = new qil::title::Zibbet::TMgr();
        // Nothing is checked after this call because it must not return: the child has to end
        // inside it. If it did return, the child's exit status would give that away below.
        flock->loadResource(archive);
    });
    EXPECT_TRUE(r.exited_with(kGameFileStopStatus)) << r.out << r.err;
    EXPECT_NE(r.err.find("zibbet/title_black_zibbi.bmd"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("qilZ2TitleZibbet"), std::string::npos) << r.err;
}

namespace {

// A bounded text stream over `text`.
struct TitleDrawText {
    // The stream reads from the member's own copy, not from the argument, which may be a
    // temporary. Its length is the exact byte count, so reading ends with the text.
    explicit TitleDrawText(const std::string& text_) : text(text_), stream(text.data(), int(text.size())) {
        stream.mode = STREAM_MODE_TEXT;
        stream.tabDepth = 0;
    }
    // Must stay declared above `stream`: members are initialised in declaration order, and the
    // stream's constructor takes this string's data and size.
    std::string text;
    RamStream stream;
};

} // namespace

// The three records of a light file, in a row; a file cut inside the main
// light's record keeps the ambient it read and the defaults after it.
TEST(TitleDraw, ALightFileSetsTheAmbientAndBothLightsAndACutOneKeepsTheRest) {
    const std::string whole = zbtest::ParamTextWriter("\r\n")
                                  .begin("TAmbParms")
                                  .entry("tl00", 4, "64", "R")
                                  .entry("tl03", 4, "300", "above its range")
                                  .end()
                                  .begin("メインライト")
                                  .entry("tl04", 4, "10", "R")
                                  .entry("tl51", 4, "900.0", "Y")
                                  .entry("tl58", 4, "30.0", "cut-off")
                                  .end()
                                  .begin("スペキュラライト")
                                  .entry("sp56", 4, "32.0", "gloss")
                                  .end()
                                  .str();
    struct Case {
        std::string text;
        std::uint8_t mainRed;
        float mainY, gloss;
    };
    // The second text is cut three characters into `{tl51}`, leaving a bare `{tl`. By then `tl04`
    // has been read, so the red is 10, while Y keeps its default of 1000 and the gloss, whose
    // record is never reached, stays at 64.
    const Case cases[] = {
        {whole, 10, 900.0f, 32.0f},
        {whole.substr(0, whole.find("{tl51}") + 3), 10, 1000.0f, 64.0f},
        {"", 255, 1000.0f, 64.0f},
    };
    for (const Case& c : cases) {
        TitleDrawText in(c.text);
        qil::title::TTitleLightMgr lights;
        lights.read(in.stream);
        lights.updateLights();
        // True for the cut text too, since the ambient record lies wholly before the cut. With the
        // empty text the ambient stays at zero in both components checked.
        const bool ambientRead = !c.text.empty();
        EXPECT_EQ(lights.ambient.color[0], ambientRead ? 64 : 0) << c.text;
        EXPECT_EQ(lights.ambient.color[3], ambientRead ? 255 : 0) << "held to 255";
        EXPECT_EQ(lights.mainLight.color[0], c.mainRed) << c.text;
        EXPECT_FLOAT_EQ(lights.mainLight.position.y, c.mainY) << c.text;
        EXPECT_FLOAT_EQ(lights.specularLight.shininess, c.gloss) << c.text;
        // The kinds of the two lights are expected in all three cases, the empty text included, so
        // they do not depend on anything the file says.
        EXPECT_EQ(lights.mainLight.type, LightObj::Spot);
        EXPECT_EQ(lights.specularLight.type, LightObj::Specular);
    }
}

TEST(TitleDraw, FogTurnedOffSetsNoFogInItsColour) {
    const std::string text = zbtest::ParamTextWriter("\r\n")
                                 .begin("TTitleFogParameters")
                                 .entry("fg10", 1, "0", "off")
                                 .entry("fg02", 4, "12", "R")
                                 .end()
                                 .str();
    TitleDrawText in(text);
    qil::title::TTitleFogMgr fog;
    ASSERT_TRUE(fog.parms.readChecked(in.stream));
    Graphics g;
    gxrec::reset();
    fog.apply(g);
    const gxrec::Call* set = gxrec::last(gxrec::Fn::GXSetFog);
    // Turning fog off still has to issue the call. GX keeps its fog state between draws, so
    // skipping it would leave an earlier fog in force. The assertion also guards the dereference
    // below.
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->i[0], 0); // no fog
    // Red comes from the text; green has no entry there and so shows the default, 255.
    EXPECT_EQ(fog.color[0], 12);
    EXPECT_EQ(fog.color[1], 255);
}

namespace {

// A visitor of the sample's scene archive, loaded and made: hidden it draws
// nothing; walking in from (50, 20) its model stands there, driven by the
// animation it plays.
template <class Mgr, class Create>
void visitorDrawsWhereItStands(Create create) {
    QKRHeap* root = heaptest::makeRoot(16u << 20);
    frame_timing::setForTest(1.0f, true);
    QKRArchive* archive = mountBytes(zbtest::title_scene_rarc(), root);
    HCHECK(archive != nullptr);
    if (!archive) return;
    auto* mgr = new Mgr();
    qil::title::SceneArea area;
    mgr->loadResource(archive);
    // Creation is passed in by the caller because the two visitors' `create` functions take
    // different arguments; the rest of this check is the same for both.
    create(*mgr, area);
    HCHECK(mgr->unit.model != nullptr);
    if (!mgr->unit.model) return;
    HCHECK(mgr->unit.model->modelData == mgr->folder.modelData);
    zbtest::Q3DDrawBuffers buffers(8);
    const auto drawnLists = [&] {
        buffers.frameInit();
        gxrec::reset();
        mgr->unit.entry();
        buffers.draw();
        return gxrec::count(gxrec::Fn::GXCallDisplayList);
    };
    HCHECK_EQ(drawnLists(), size_t(0)); // hidden
    mgr->unit.enter({50.0f, 20.0f}, {0.0f, 0.0f});
    mgr->unit.update();
    HCHECK(drawnLists() > 0);
    const pc_mtx34& m = mgr->unit.model->baseMatrix;
    // Compared with the unit's current position rather than with 50 and 20, because the update
    // before the draw may already have moved it. The second coordinate is negated, as for any
    // model placed on the ground.
    HCHECK_EQ(m[0][3], mgr->unit.position.x);
    HCHECK_EQ(m[2][3], -mgr->unit.position.y);
    // `entry` is tested first so that a player without an animation fails the check instead of
    // dereferencing null.
    HCHECK(mgr->unit.player.entry && mgr->unit.player.entry->calc);
    // The root joint must hold the very calculator of the animation being played; a model drawn in
    // its rest pose would still pass the checks above.
    HCHECK(mgr->folder.modelData->jointTree.joints[0]->mtxCalc == mgr->unit.player.entry->calc);
}

} // namespace

TEST(TitleDraw, TheVisitorsDrawTheirModelsWhereTheyStandWhileActive) {
    // Each visitor gets a child of its own, because the helper makes a root heap and sets the
    // frame timing, and both should start afresh.
    const zbtest::ChildResult kogane = heaptest::inChild([] {
        visitorDrawsWhereItStands<qil::title::Kogane::TMgr>(
            [](qil::title::Kogane::TMgr& mgr, const qil::title::SceneArea& area) { mgr.create(&area); });
    });
    EXPECT_CHILD_OK(kogane);
    const zbtest::ChildResult derede = heaptest::inChild([] {
        visitorDrawsWhereItStands<qil::title::Derede::TMgr>(
            [](qil::title::Derede::TMgr& mgr, const qil::title::SceneArea& area) { mgr.create(&area, nullptr); });
    });
    EXPECT_CHILD_OK(derede);
}

// A title archive without a visitor's model stops the visitor's load naming
// the model and the visitor's unit (the model comes before its animations).
TEST(TitleDraw, AMissingVisitorModelStopsNamingIt) {
    struct Case {
        const char* missing;
        const char* unit;
        // A plain function pointer is enough: the lambdas in the table capture nothing, so they
        // convert to it.
        void (*load)(QKRArchive*);
    };
    const Case cases[] = {
        {"kogane/kogane_title.bmd", "qilZ2TitleKogane",
         [](QKRArchive* a) { (new qil::title::Kogane::TMgr())->loadResource(a); }},
        {"derede/swallow_model.bmd", "qilZ2TitleDerede",
         [](QKRArchive* a) { (new qil::title::Derede::TMgr())->loadResource(a); }},
    };
    for (const Case& c : cases) {
        const zbtest::ChildResult r = heaptest::inChild([&c] {
            QKRHeap* root = heaptest::makeRoot(8u << 20);
            // The archive holds no files at all, so whichever file is named in the message is the
            // one the load asked for first.
            QKRArchive* archive = mountBytes(zbtest::RarcWriter("title").build(), root);
            HCHECK(archive != nullptr);
            c.load(archive);
        });
        EXPECT_TRUE(r.exited_with(kGameFileStopStatus)) << r.out << r.err;
        EXPECT_NE(r.err.find(c.missing), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.unit), std::string::npos) << r.err;
    }
}

// The wave motion's share of a blown creature by the wind's progress.
TEST(TitleDraw, ABlownCreaturesWaveRisesHoldsAndFalls) {
    struct Case {
        std::uint32_t count, total;
        float wave;
    };
    // `windCount` runs down, so 100 of 100 is the start. The weight climbs over the first fifth
    // (90 left gives 0.5, 80 gives 1) and is back to 0.5 with 25 left. The last row has no wind at
    // all and must give 0 instead of dividing by zero.
    const Case cases[] = {{100, 100, 0.0f}, {90, 100, 0.5f}, {80, 100, 1.0f}, {60, 100, 1.0f},
                          {25, 100, 0.5f},  {0, 100, 0.0f},  {0, 0, 0.0f}};
    qil::title::Zibbet::TUnit u;
    for (const Case& c : cases) {
        u.windCount = c.count;
        u.windTotal = c.total;
        EXPECT_NEAR(u.waveWeight(), c.wave, 1e-5f) << c.count << " of " << c.total;
    }
}

// Blown, a creature of the sample's scene archive takes the blend of its wait
// and wave motions, weighted by the wind's progress, at the wind's rate; once
// it stands again the wait motion alone moves it.
TEST(TitleDraw, ABlownCreatureMixesTheWaveIntoItsWaitMotion) {
    const zbtest::ChildResult r = heaptest::inChild([] {
        QKRHeap* root = heaptest::makeRoot(32u << 20);
        frame_timing::setForTest(1.0f, true);
        QKRArchive* archive = mountBytes(zbtest::title_scene_rarc(), root);
        HCHECK(archive != nullptr);
        if (!archive) return;
        auto* flock = new qil::title::Zibbet::TMgr();
        qil::title::SceneArea area;
        flock->loadResource(archive);
        flock->createUnits(&area, false);
        flock->createModels();
        HCHECK(flock->blend != nullptr);
        qil::title::Zibbet::TUnit& u = flock->units[0];
        u.position = u.destination = {0.0f, 10.0f};
        u.stand();
        flock->blowWind({-5.0f, 0.0f, 5.0f, 20.0f});
        HCHECK_EQ(u.state, int(qil::title::Zibbet::TUnit::kBlown));
        // Checked against the parameter's own value, so tuning the parameter does not break the
        // test; just the factor of one half is fixed here.
        HCHECK_EQ(u.windRate, flock->parms.windAnim.value * 0.5f);
        u.windCount = u.windTotal / 2; // past the rise: the wave alone
        zbtest::Q3DDrawBuffers buffers(8);
        Q3DJoint* rootJoint = u.model->modelData->jointTree.joints[0];
        // Entering the creature is what installs the calculator and sets the weights, so the
        // checks have to follow it. The joint belongs to model data shared by the colour, which is
        // why the choice is made again on entry.
        u.entry();
        HCHECK(rootJoint->mtxCalc == flock->blend);
        // Slot 0 is the wait motion and slot 1 the wave. With half the wind left the wave is at
        // full weight, so the wait motion contributes nothing.
        HCHECK_EQ(flock->blend->getWeight(0), 0.0f);
        HCHECK_EQ(flock->blend->getWeight(1), 1.0f);
        HCHECK(u.waveFrame > 0.0f);
        u.stand();
        u.entry();
        // The blend installed by the earlier entry must be replaced, not merely reweighted: a
        // standing creature uses the wait motion's calculator directly.
        HCHECK(rootJoint->mtxCalc == flock->wait.calc);
    });
    EXPECT_CHILD_OK(r);
}

// The camera rig of the sample's season archive plays its colour animation
// once with its path: every material animated, the frame moving on each
// update up to two frames before the animation's last and held there; a
// restart takes it back, the menu's jump to the end puts it there.
TEST(TitleDraw, TheCameraRigPlaysItsColoursOnceWithItsPath) {
    const zbtest::ChildResult r = heaptest::inChild([] {
        QKRHeap* root = heaptest::makeRoot(8u << 20);
        frame_timing::setForTest(1.0f, true);
        QKRArchive* season = mountBytes(zbtest::title_season_rarc("bg_summer"), root);
        HCHECK(season != nullptr);
        if (!season) return;
        auto* rig = new qil::title::TBlackPlane();
        rig->load(season);
        HCHECK(rig->colour.animation != nullptr);
        const Q3DMaterialTable& table = rig->data->materialTable;
        HCHECK(table.count > 0);
        for (std::uint16_t i = 0; i < table.count; ++i) HCHECK(table.materials[i]->materialAnm != nullptr);
        // For an animation of 60 frames the end would be 58. The updates below must stop exactly
        // there, neither running past it nor wrapping round.
        HCHECK_EQ(rig->colourEnd, rig->colour.getFrameMax() - 2.0f);
        rig->update();
        HCHECK(rig->colourFrame > 0.0f);
        // The rig keeps its own frame counter and copies it to the animation; this checks that the
        // two stay in step.
        HCHECK_EQ(rig->colour.animation->getFrame(), rig->colourFrame);
        // Far more updates than the sample animation needs, so the equality below tests the hold
        // at the end and not just the arrival.
        for (int i = 0; i < 200; ++i) rig->update();
        HCHECK_EQ(rig->colourFrame, rig->colourEnd);
        rig->restart();
        HCHECK_EQ(rig->colourFrame, 0.0f);
        rig->toEnd();
        HCHECK_EQ(rig->colourFrame, rig->colourEnd);
    });
    EXPECT_CHILD_OK(r);
}

// A season archive without the rig's colours stops naming them.
TEST(TitleDraw, AMissingRigColourAnimationStopsNamingIt) {
    const zbtest::ChildResult r = heaptest::inChild([] {
        QKRHeap* root = heaptest::makeRoot(8u << 20);
        zbtest::ModelFileContents rigModel = zbtest::boxModel({0, 0, 0, 255}, 0.01f, 0.01f);
        rigModel.jointNames = {"black_plane"};
        zbtest::RarcWriter w("bg_summer");
        // The model and its path animation are supplied, so the colours are the one file of the
        // three the rig lacks, and the load must get as far as asking for them.
        w.root().file("cam.bmd", zbtest::buildModelFile(rigModel).bytes).file("cam.bck", zbtest::still_key_animation());
        QKRArchive* season = mountBytes(w.build(), root);
        HCHECK(season != nullptr);
        (new qil::title::TBlackPlane())->load(season);
    });
    EXPECT_TRUE(r.exited_with(kGameFileStopStatus)) << r.out << r.err;
    EXPECT_NE(r.err.find("cam.brk"), std::string::npos) << r.err;
}

// The scene's archives come from the installation: without the title's own
// or the season's, the program stops telling the player the missing file;
// a scene archive without its parameter and coordinate texts leaves their
// defaults (no logo points, a black ambient, fog from 100).
TEST(TitleDraw, AMissingSceneOrSeasonArchiveStopsNamingItAndMissingTextsKeepTheDefaults) {
    using zbtest::TitleSceneTexts;
    struct Case {
        bool scene, season;
        TitleSceneTexts texts;
        const char* missing;
        int logoPoints;
        int ambient;
        float fogStart;
    };
    // In the first two rows the numbers are placeholders: the child stops in the load and never
    // compares them. A null `missing` marks the rows in which the load must succeed.
    const Case cases[] = {{false, true, TitleSceneTexts::kWith, "user/Quillory/title/title.szs", 0, 0, 0.0f},
                          {true, false, TitleSceneTexts::kWith, "user/Quillory/title/bg_summer.szs", 0, 0, 0.0f},
                          {true, true, TitleSceneTexts::kWith, nullptr, zbtest::title_scene::kRowPoints, 64, 1024.0f},
                          {true, true, TitleSceneTexts::kWithout, nullptr, 0, 0, 100.0f}};
    for (const Case& c : cases) {
        // A new tree for each case, so that an archive written for one case cannot satisfy the
        // load of the next.
        zbtest::AssetsTree tree;
        if (c.scene)
            tree.write("user/Quillory/title/title.szs", zbtest::yaz0_compress(zbtest::title_scene_rarc(c.texts)));
        if (c.season)
            tree.write("user/Quillory/title/bg_summer.szs",
                       zbtest::yaz0_compress(zbtest::title_season_rarc("bg_summer")));
        const zbtest::ChildResult r = heaptest::inChild([c] {
            heaptest::makeRoot(16u << 20);
            frame_timing::setForTest(1.0f, true);
            auto* scene = new qil::title::TTitleMgr();
            // The season has to be set before loading because it selects which season archive is
            // opened, here `bg_summer.szs`.
            scene->setSeason(qil::title::kSummer);
            scene->loadResource();
            HCHECK(scene->archive != nullptr && scene->seasonArchive != nullptr);
            HCHECK_EQ(scene->mainCoords.count(0), c.logoPoints);
            HCHECK_EQ(scene->lights.ambientParms.red.value, c.ambient);
            HCHECK_EQ(scene->fog.parms.start.value, c.fogStart);
            // Expected with and without the texts, unlike the three values above, which change
            // between the two cases.
            HCHECK_EQ(scene->parms.keySeconds.value, 3.5f);
        });
        if (!c.missing) {
            EXPECT_CHILD_OK(r);
            continue;
        }
        EXPECT_TRUE(r.exited_with(kGameFileStopStatus)) << c.missing << r.out << r.err;
        EXPECT_NE(r.err.find(c.missing), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("qilZ2Title"), std::string::npos) << r.err;
    }
}
