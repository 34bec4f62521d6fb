// The stage adaptors on recording stage objects: relations to nodes, the
// cutscene's origin, animation frames, light kinds and the creator's answers.
#include <gtest/gtest.h>

#include <cstdlib>

#include "QSystem/QStudio/QSTMath.h"
#include "tests/support/child_process.h"
#include "tests/support/cutscene_fakes.h"
#include "tests/support/stb_writer.h"

using namespace zbtest;

namespace {

// Sends paragraphs through parsed scripts to recording actors, lights and cameras, and checks the
// last values those received. The stage objects must be listed in rig.system.objects_ before the
// parse, because the creator looks them up by name at that point; an advance then runs the
// paragraphs and sends the results. A paragraph code is put together here from a target and an
// operation: the operation fills the low five bits, so it must stay below 32, and 12 with 2 gives
// 386.
constexpr uint32_t stageCode(uint32_t target, uint32_t operation) { return target * 32 + operation; }

// The tolerance allows for the rounding of the matrix and angle steps, so that exact equality is
// not asked for.
void expectVec(const pc_vec3& v, float x, float y, float z, float tolerance = 1e-4f) {
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

} // namespace

TEST(QStudioStage, ActorRelativeToATranslatedNodeIsSentInTheWorld) {
    CutsceneRig rig;
    RecordingActor actor, parent;
    parent.translatedNode(4, 10, 0, 0);
    parent.nodeNames_["hand"] = 4;
    rig.system.objects_ = {{"actor", &actor}, {"parent", &parent}};
    StbParagraphs p;
    p.name(stageCode(48, 0x18), "parent");
    // Operation 0x18 carries a name, here one the parent resolves to node 4. Other tests give the
    // node as a number with 0x19.
    p.name(stageCode(49, 0x18), "hand");
    p.u32s(stageCode(50, 2), {1});
    p.f32s(stageCode(12, 2), {1, 2, 3});
    ASSERT_TRUE(rig.parse(StbWriter().object("QACT", "actor", StbSequence().paragraphs(p).wait(10).end()).build()));
    rig.control.advance(1);
    ASSERT_FALSE(actor.sentTranslations_.empty());
    // The node's 10 along x is added to the script's 1, 2, 3.
    expectVec(actor.sentTranslations_.back(), 11, 2, 3);
    // The script sets no rotation or scaling and the node only translates, so no turn and unit
    // scale come out.
    expectVec(actor.sentRotations_.back(), 0, 0, 0);
    expectVec(actor.sentScalings_.back(), 1, 1, 1);
    EXPECT_EQ(actor.flags_ & QStage::kFlagDrivenByCutscene, 1u);
    EXPECT_GE(actor.updates_, 1u);
    // A node without a matrix sends nothing that frame.
    parent.nodes_.clear();
    const size_t sent = actor.sentTranslations_.size();
    rig.control.advance(1);
    EXPECT_EQ(actor.sentTranslations_.size(), sent);
}

TEST(QStudioStage, DecompositionAtThePoleOfTheRotationAboutY) {
    // m20 / sx = 1: a rotation of -90 degrees about Y.
    pc_mtx34 m = {{0, 0, -1, 5}, {0, 1, 0, 6}, {1, 0, 0, 7}};
    pc_vec3 s, r, t;
    QStudio::math::getFromTransformation_SRxyzT(m, &s, &r, &t);
    EXPECT_FLOAT_EQ(r.y, -90.0f);
    // At the pole the turns about X and Z share one axis and only their combination is known, so Z
    // is fixed at 0 and X takes the rest.
    EXPECT_FLOAT_EQ(r.z, 0.0f);
    expectVec(s, 1, 1, 1);
    expectVec(t, 5, 6, 7);
    // And back from angles of every axis.
    pc_mtx34 built;
    // Three different scales and angles away from the pole make the way back unique, so an
    // exchange of axes would show.
    QStudio::math::getTransformation_SRxyzT(built, {2, 3, 4}, {10, 20, 30}, {1, 2, 3});
    QStudio::math::getFromTransformation_SRxyzT(built, &s, &r, &t);
    expectVec(s, 2, 3, 4);
    // Angles pass through trigonometry and back to degrees, hence the wider tolerance.
    expectVec(r, 10, 20, 30, 1e-3f);
    expectVec(t, 1, 2, 3);
}

TEST(QStudioStage, AnimationFrameOutsideItsEndRepeats) {
    CutsceneRig rig;
    RecordingActor actor;
    actor.animationFrameEnd_ = 100;
    rig.system.objects_ = {{"actor", &actor}};
    StbParagraphs p;
    p.u32s(stageCode(67, 2), {1});
    p.f32s(stageCode(59, 2), {250});
    ASSERT_TRUE(rig.parse(StbWriter().object("QACT", "actor", StbSequence().paragraphs(p).wait(10).end()).build()));
    rig.control.advance(1);
    ASSERT_FALSE(actor.sentFrames_.empty());
    // 250 is past the end of 100, so whole lengths are taken off: 250 - 2 * 100 = 50.
    EXPECT_FLOAT_EQ(actor.sentFrames_.back(), 50.0f);
}

TEST(QStudioStage, LightKindDataOutsideTheirCodesDoNothing) {
    CutsceneRig rig;
    RecordingLight light;
    // The rig starts with some kinds the stage refuses; with the list empty the creator can make
    // the light.
    rig.system.unsuppliedKinds_.clear();
    rig.system.objects_ = {{"lamp", &light}};
    StbParagraphs p;
    // 769 and 771 arrive as kinds 1 and 3, each less 768, while 768 and 772 are dropped. 771 comes
    // last to show that a refused datum does not stop the ones after it.
    for (uint32_t datum : {768u, 769u, 772u, 771u}) p.u32s(stageCode(55, 2), {datum});
    p.f32s(stageCode(54, 2), {1});
    ASSERT_TRUE(rig.parse(StbWriter().object("QLIT", "lamp", StbSequence().paragraphs(p).wait(10).end()).build()));
    rig.control.advance(1);
    EXPECT_EQ(light.kinds_, (std::vector<uint32_t>{1, 3}));
    EXPECT_EQ(light.flags_ & QStage::kFlagEnabled, uint32_t(QStage::kFlagEnabled));
    ASSERT_FALSE(light.sentDirections_.empty()); // the begin bound the angles: a direction is set
}

TEST(QStudioStage, OriginRoundTripLeavesUnsetValuesUnchanged) {
    CutsceneRig rig;
    RecordingActor actor;
    actor.translation_ = {3, 4, 5};
    actor.rotation_ = {10, 20, 30};
    rig.system.objects_ = {{"actor", &actor}};
    rig.control.setOutputTransform(5, 0, 7, 30);
    // Both directions get the same origin, so reading the actor's start values and sending them
    // back must cancel out. With different origins the actor would move although the script sets
    // nothing.
    rig.control.setInputTransform(5, 0, 7, 30);
    rig.control.transformOnSet_enable(true);
    rig.control.transformOnGet_enable(true);
    ASSERT_TRUE(rig.parse(StbWriter().object("QACT", "actor", StbSequence().wait(10).end()).build()));
    rig.control.advance(1);
    ASSERT_FALSE(actor.sentTranslations_.empty());
    expectVec(actor.sentTranslations_.back(), 3, 4, 5);
    expectVec(actor.sentRotations_.back(), 10, 20, 30);
    // A value the script sets at the origin lands at the origin.
    pc_vec3 out = rig.control.transformOnSet_position({0, 0, 0});
    expectVec(out, 5, 0, 7);
}

TEST(QStudioStage, CameraPositionTargetAndLens) {
    CutsceneRig rig;
    RecordingCamera camera;
    rig.system.objects_ = {{"camera", &camera}};
    StbParagraphs p;
    p.f32s(stageCode(24, 2), {1, 2, 3});
    p.f32s(stageCode(28, 2), {4, 5, 6});
    p.f32s(stageCode(39, 2), {60});
    p.f32s(stageCode(38, 2), {15});
    ASSERT_TRUE(rig.parse(StbWriter().object("QCMR", "camera", StbSequence().paragraphs(p).wait(3).end()).build()));
    rig.control.advance(1);
    expectVec(camera.sentPositions_.back(), 1, 2, 3);
    expectVec(camera.sentTargets_.back(), 4, 5, 6);
    EXPECT_FLOAT_EQ(camera.viewAngle_, 60.0f);
    EXPECT_FLOAT_EQ(camera.roll_, 15.0f);
    // 2 of the 3 frames are left after the first call, so the sequence ends within this one.
    rig.control.advance(5);
    EXPECT_EQ(camera.flags_ & QStage::kFlagDrivenByCutscene, 0u); // the end gave the camera back
}

TEST(QStudioStage, CreatorAnswersAndDataParagraphs) {
    {
        // Kinds the stage does not supply are skipped; an unknown actor fails
        // the parse unless unaccepted blocks are skipped.
        CutsceneRig rig;
        StbWriter w;
        w.object("QFOG", "fog", StbSequence().end());
        w.object("QACT", "nobody", StbSequence().end());
        // The 0 replaces the rig's default parse flags, under which the second parse skips the
        // unknown actor.
        EXPECT_FALSE(rig.parse(w.build(), 0));
        CutsceneRig skipping;
        EXPECT_TRUE(skipping.parse(w.build()));
        EXPECT_EQ(skipping.control.getObjectCount(), 0u);
    }
    CutsceneRig rig;
    RecordingActor actor;
    rig.system.objects_ = {{"actor", &actor}};
    StbParagraphs p;
    BeWriter withID;
    // An ID of 4 bytes needs no padding, so the data follows directly. The ID is read as a
    // big-endian number, 0x01020304.
    withID.u16(0).u16(4).bytes("\x01\x02\x03\x04", 4).bytes("data", 4);
    p.raw(0x81, withID.data());
    p.raw(0x80, {9, 9});
    p.u32s(stageCode(57, 0x19), {0x11});
    p.u32s(stageCode(58, 0x19), {0x22});
    p.u32s(stageCode(76, 0x19), {0x33});
    // There is no wait, so the sequence ends in its first call; the paragraphs before the end must
    // still all arrive.
    ASSERT_TRUE(rig.parse(StbWriter().object("QACT", "actor", StbSequence().paragraphs(p).end()).build()));
    rig.control.advance(1);
    ASSERT_EQ(actor.data_.size(), 2u);
    EXPECT_EQ(actor.data_[0].id, 0x01020304u);
    EXPECT_EQ(actor.data_[0].bytes, (std::vector<uint8_t>{'d', 'a', 't', 'a'}));
    // The paragraph without an ID is handed on with a marker value instead of an ID.
    EXPECT_EQ(actor.data_[1].id, QStage::kNoDataID);
    // Three different values make it visible if one of the codes reached another's list.
    EXPECT_EQ(actor.firstIDs_, std::vector<uint32_t>{0x11});
    EXPECT_EQ(actor.secondIDs_, std::vector<uint32_t>{0x22});
    EXPECT_EQ(actor.thirdIDs_, std::vector<uint32_t>{0x33});
}

TEST(QStudioStage, RelationOfTypeOneHandsTheParentToTheActor) {
    CutsceneRig rig;
    RecordingActor actor, parent;
    rig.system.objects_ = {{"actor", &actor}, {"parent", &parent}};
    StbParagraphs on;
    // The parent, its node and the relation type are all given before code 50 switches the
    // relation on.
    on.name(stageCode(48, 0x18), "parent").u32s(stageCode(49, 0x19), {7}).u32s(stageCode(81, 2), {1});
    on.u32s(stageCode(50, 2), {1});
    StbParagraphs off;
    off.u32s(stageCode(50, 2), {0});
    ASSERT_TRUE(
        rig.parse(StbWriter()
                      .object("QACT", "actor", StbSequence().paragraphs(on).wait(1).paragraphs(off).wait(5).end())
                      .build()));
    rig.control.advance(1);
    rig.control.advance(1);
    ASSERT_EQ(actor.parents_.size(), 2u);
    EXPECT_EQ(actor.parents_[0].object, &parent);
    EXPECT_EQ(actor.parents_[0].node, 7u);
    // Switching the relation off is handed on too, as a null parent with no node, so the actor
    // learns that it must let go.
    EXPECT_EQ(actor.parents_[1].object, nullptr);
    EXPECT_EQ(actor.parents_[1].node, QStage::kNoNode);
}

TEST(QStudioStage, RelationLogLinesInAFreshProcess) {
    // The lines are counted over a whole process, so this body runs only in the child started by
    // the test below.
    if (!zbtest::is_child()) GTEST_SKIP() << "run by RelationLogPrintsAtMostItsLimit";
    CutsceneRig rig;
    RecordingActor actor, parent;
    actor.name_ = "walker";
    parent.translatedNode(4, 10, 0, 0);
    rig.system.objects_ = {{"actor", &actor}, {"parent", &parent}};
    StbParagraphs p;
    p.name(stageCode(48, 0x18), "parent").u32s(stageCode(49, 0x19), {4}).u32s(stageCode(50, 2), {1});
    p.f32s(stageCode(12, 2), {1, 2, 3});
    // The wait is far longer than the loop, so the actor stays related throughout. Exit code 3
    // makes a failed parse fail the parent's check for 0.
    if (!rig.parse(StbWriter().object("QACT", "actor", StbSequence().paragraphs(p).wait(0xFFFFFF).end()).build()))
        std::exit(3);
    // One line is due per frame, so 20005 frames go 5 past the limit of 20000.
    for (int frame = 0; frame < 20005; ++frame) rig.control.advance(1);
    std::exit(0);
}

TEST(QStudioStage, RelationLogPrintsAtMostItsLimit) {
    zbtest::ChildOptions options;
    options.env = {{"ZIBBET_MOVIE_DEBUG", "1"}};
    const zbtest::ChildResult child = zbtest::run_self("QStudioStage.RelationLogLinesInAFreshProcess", options);
    // A working run writes thousands of lines, so only the start of them is shown on failure.
    ASSERT_TRUE(child.exited_with(0)) << child.err.substr(0, 2000);
    size_t lines = 0;
    for (char c : child.err) lines += c == '\n';
    // Every newline of the error stream counts, so a stray message from elsewhere in the child
    // would fail this too.
    EXPECT_EQ(lines, 20000u);
    EXPECT_EQ(child.err.substr(0, child.err.find('\n') + 1),
              "[MOVIEREL] walker node=4 localT=(1.0 2.0 3.0) localS=(1.00 1.00 1.00) globalS=(1.00 1.00 1.00) "
              "globalT=(11.0 2.0 3.0)\n");
}

TEST(QStudioStage, CameraRelativeToANodeAndAimedAtAnother) {
    CutsceneRig rig;
    RecordingCamera camera;
    RecordingActor holder, aim;
    holder.translatedNode(0, 0, 10, 0);
    aim.translatedNode(2, 5, 0, 0);
    aim.nodeNames_["eye"] = 2;
    rig.system.objects_ = {{"camera", &camera}, {"holder", &holder}, {"aim", &aim}};
    StbParagraphs p;
    // This group ties the camera's position to the holder's node 0, given by number. The next ties
    // the aim to another object's node, given by name, with codes of its own.
    p.name(stageCode(48, 0x18), "holder").u32s(stageCode(49, 0x19), {0}).u32s(stageCode(50, 2), {1});
    p.name(stageCode(82, 0x18), "aim").name(stageCode(83, 0x18), "eye").u32s(stageCode(84, 2), {1});
    p.f32s(stageCode(24, 2), {1, 0, 0}).f32s(stageCode(28, 2), {0, 0, 1});
    ASSERT_TRUE(rig.parse(StbWriter().object("QCMR", "camera", StbSequence().paragraphs(p).wait(5).end()).build()));
    rig.control.advance(1);
    // Position and target use different nodes: 1, 0, 0 gains the holder's 10 in y, while 0, 0, 1
    // gains only the 5 in x of "eye".
    expectVec(camera.sentPositions_.back(), 1, 10, 0);
    expectVec(camera.sentTargets_.back(), 5, 0, 1);
}
