// Material animators: looping and back-and-forth play, the frame setter, and
// two models sharing one model data each showing their own frame. The game
// time is the nominal 1/60 s frame (no system object), so a speed of 60 x n
// steps n frames.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "QSystem/Q3D/Q3DAnimation.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DMaterialAnm.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DTexGenBlock.h"
#include "QSystem/Q3D/Q3DTexMatrix.h"
#include "Sys/MatAnimation.h"
#include "tests/support/anm_file_writer.h"
#include "tests/support/name_table_writer.h"

namespace {

using namespace zbtest;

constexpr float kTol = 1e-3f;

// A texture-matrix animation of `frames` frames on texture matrix 2 of
// material "a", as a 4-byte aligned resource.
std::vector<uint32_t> texMtxResource(int16_t frames) {
    TtkBlock t;
    t.frames = frames;
    t.first.names = {"a"};
    t.first.table = std::vector<AnmTrack>(9, {1, 0, 0});
    t.first.texMtxIds = {2};
    t.first.centres = {0.0f, 0.0f, 0.0f};
    t.first.scales = {1.0f};
    t.first.rotations = {0};
    t.first.translations = {0.0f};
    const Bytes file = anmFile("btk1", {t.bytes()});
    std::vector<uint32_t> storage((file.size() + 3) / 4);
    std::memcpy(storage.data(), file.data(), file.size());
    return storage;
}

// One material "a" with its blocks and animation set in a model data.
struct OneMaterial {
    std::vector<uint8_t> names = write_name_table({"a"});
    Q3DMaterial material;
    Q3DMaterialAnm set;
    Q3DMaterial* pointer = &material;
    Q3DModelData data;

    OneMaterial() {
        material.initialize();
        material.texGenBlock = Q3DMaterial::createTexGenBlock(0);
        material.materialAnm = &set;
        set.initialize();
        data.materialTable.count = 1;
        data.materialTable.materials = &pointer;
        data.materialTable.names = names.data();
    }
    ~OneMaterial() {
        for (int k = 0; k < 8; k++) delete material.texGenBlock->getMatrix(uint32_t(k));
        delete material.texGenBlock;
    }
};

// Steps `animator` by `frames` frames per call and lists the frames shown.
std::vector<float> shown(Sys::MatBaseAnimator& animator, float frames, int steps) {
    std::vector<float> out;
    for (int i = 0; i < steps; i++) {
        animator.animate(60.0f * frames);
        out.push_back(animator.animation->animation->getFrame());
    }
    return out;
}

void expectFrames(const std::vector<float>& got, const std::vector<float>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); i++) EXPECT_NEAR(got[i], want[i], kTol) << "step " << i;
}

// The animations live until their heap goes in the game; here the test
// hands back what a connected texture animation made.
struct TexAnimation : Sys::MatTexAnimation {
    ~TexAnimation() override {
        delete[] texMtxAnimators;
        delete animation;
    }
};

class MatAnimators : public ::testing::Test {
protected:
    OneMaterial ms;
    std::vector<uint32_t> resource = texMtxResource(30);
};

TEST_F(MatAnimators, LoopShowsTheLastFrameOnceThenStartsAgain) {
    TexAnimation anim;
    anim.connect(resource.data(), &ms.data);
    EXPECT_EQ(anim.getFrameMax(), 30.0f);
    Sys::MatLoopAnimator loop;
    loop.start(&anim);
    expectFrames(shown(loop, 7.0f, 6), {7, 14, 21, 28, 30, 7});
}

TEST_F(MatAnimators, RepeatTurnsAtBothEnds) {
    TexAnimation anim;
    anim.connect(resource.data(), &ms.data);
    Sys::MatRepeatAnimator repeat;
    repeat.start(&anim);
    expectFrames(shown(repeat, 20.0f, 5), {20, 30, 10, 0, 20});
}

TEST_F(MatAnimators, SetCurrFrameClampsWithoutShowingIt) {
    TexAnimation anim;
    anim.connect(resource.data(), &ms.data);
    Sys::MatLoopAnimator loop;
    loop.start(&anim);
    EXPECT_EQ(loop.setCurrFrame(-1.0f), 0.0f);
    EXPECT_EQ(loop.frame, 0.0f);
    EXPECT_EQ(loop.setCurrFrame(45.0f), 30.0f);
    EXPECT_EQ(loop.frame, 30.0f);
    EXPECT_EQ(loop.setCurrFrame(12.5f), 30.0f);
    EXPECT_EQ(loop.frame, 12.5f);
    EXPECT_EQ(anim.animation->getFrame(), 0.0f);
    EXPECT_EQ(loop.forward(20.0f), Sys::MatBaseAnimator::kAtEnd);
    EXPECT_EQ(anim.animation->getFrame(), 30.0f);
    EXPECT_EQ(loop.forward(-40.0f), Sys::MatBaseAnimator::kAtStart);
    EXPECT_EQ(Sys::MatLoopAnimator().forward(1.0f), Sys::MatBaseAnimator::kNoAnimation);
}

TEST_F(MatAnimators, TwoModelsSharingAModelDataEachShowTheirOwnFrame) {
    TexAnimation first, second;
    first.connect(resource.data(), &ms.data);
    second.connect(resource.data(), &ms.data);
    Sys::MatLoopAnimator a, b;
    a.start(&first);
    b.start(&second);
    Q3DTexMtxAnm& slot = ms.set.texMtx[2];
    a.animate(60.0f * 4.0f);
    EXPECT_TRUE(slot.isOn());
    EXPECT_EQ(slot.anm, first.texAnimation());
    b.animate(60.0f * 9.0f);
    EXPECT_EQ(slot.anm, second.texAnimation());
    a.animate(60.0f * 4.0f);
    EXPECT_EQ(slot.anm, first.texAnimation());
    EXPECT_NEAR(slot.anm->getFrame(), 8.0f, kTol);
    EXPECT_NEAR(second.animation->getFrame(), 9.0f, kTol);
}

TEST_F(MatAnimators, MisuseStopsTheProgram) {
    TexAnimation anim;
    anim.connect(resource.data(), &ms.data);
    EXPECT_DEATH(anim.connect(resource.data(), &ms.data), "Z2Assert");
    EXPECT_DEATH(anim.setAnimData(resource.data()), "Z2Assert");
    EXPECT_DEATH(Sys::MatTexAnimation().getFrameMax(), "Z2Assert");
    EXPECT_DEATH(Sys::MatLoopAnimator().setCurrFrame(1.0f), "Z2Assert");
    // An animator without an animation ignores the frame.
    Sys::MatRepeatAnimator idle;
    idle.animate(60.0f);
    EXPECT_EQ(idle.frame, 0.0f);
}

TEST_F(MatAnimators, AResourceOfAnotherKindLeavesNoAnimation) {
    Sys::MatTevRegAnimation anim;
    anim.connect(resource.data(), &ms.data);
    EXPECT_EQ(anim.animation, nullptr);
    Sys::MatLoopAnimator loop;
    loop.start(&anim);
    EXPECT_DEATH(loop.animate(60.0f), "Z2Assert");
}

} // namespace
