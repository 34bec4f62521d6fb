// The sub-screen and picture callbacks: the joint pane placed on the target
// with the callback's scale and offset, the picture's size and colours handed
// on, the 3D icon's stretches switching only at their ends, and the fatal
// search for a missing joint.
#include <gtest/gtest.h>

#include "Graphics.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/Q2D/Q2DTextBox.h"
#include "dr/ScreenAnime.h"
#include "dr/ScreenCallBack.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "tests/src/sysVTU/graphics/graphics_test.h"

namespace {

constexpr std::uint64_t kJointTag = 0x6A6F696E74ull; // 'joint'

// A player without a layout: it keeps the frame it was given.
class IconTestPlayer final : public dr::Screen::AnimBaseBase {
public:
    IconTestPlayer() {
        kind = kScreen;
        timeFactor = 1.0f;
        target = &screen;
        lastFrame = areaEnd = areaLength = 60.0f;
    }
    void applyFrame() override {}
    Q2DScreen screen;
};

class SubScreenCallBack : public gfxtest::Fixture {
protected:
    // A second screen holding the joint picture, a target picture on the
    // first screen at (200, 120).
    SubScreenCallBack() {
        joint = new Q2DPicture(kJointTag, Q2DBox{0.0f, 0.0f, 10.0f, 10.0f});
        second.appendChild(joint);
        target = new Q2DPicture(0x746172676574ull, Q2DBox{0.0f, 0.0f, 64.0f, 48.0f});
        first.appendChild(target);
        target->setTranslation(200.0f, 120.0f);
    }
    void drawFirst() {
        Graphics g;
        first.draw(g, g.orthoGraph);
    }
    Z2DScreen::Mgr first, second;
    Q2DPicture* joint;
    Q2DPicture* target;
};

TEST_F(SubScreenCallBack, TheJointTakesTheTargetsMatrixScaledAndShifted) {
    dr::Screen::CallBack_Screen callback(&second, kJointTag);
    EXPECT_EQ(callback.jointPane, joint);
    callback.targetPane = target;
    callback.scale = 2.0f;
    callback.offsetX = 5.0f;
    callback.offsetY = -3.0f;
    first.addCallBackPane(target, &callback);
    drawFirst();
    // target (200, 120) x scale 2 x shift (5, -3): the joint's origin at
    // (210, 114), its x axis twice as long.
    const pc_mtx34& m = joint->getMtx();
    EXPECT_FLOAT_EQ(m[0][0], 2.0f);
    EXPECT_FLOAT_EQ(m[1][1], 2.0f);
    EXPECT_FLOAT_EQ(m[0][3], 210.0f);
    EXPECT_FLOAT_EQ(m[1][3], 114.0f);
    EXPECT_FLOAT_EQ(target->getGlobalMtx()[0][3], 210.0f);
    EXPECT_FLOAT_EQ(joint->getGlobalMtx()[0][3], 210.0f);
    first.callbacks.child = nullptr;
}

TEST_F(SubScreenCallBack, ThePictureHandsOnItsSizeAndColours) {
    dr::Screen::CallBack_Picture callback(&second, kJointTag);
    callback.targetPane = target;
    target->setBlackWhite({10, 20, 30, 40}, {200, 210, 220, 230});
    target->setAlpha(77);
    target->setCornerColor({1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16});
    first.addCallBackPane(target, &callback);
    drawFirst();
    EXPECT_FLOAT_EQ(joint->getWidth(), 64.0f);
    EXPECT_FLOAT_EQ(joint->getHeight(), 48.0f);
    EXPECT_EQ(joint->getBlack().g, 20);
    EXPECT_EQ(joint->getWhite().a, 230);
    EXPECT_EQ(joint->getAlpha(), 77);
    EXPECT_EQ(joint->getCornerColors()[3].r, 13);
    EXPECT_EQ(callback.getScreen(), &second);
    first.callbacks.child = nullptr;
}

TEST_F(SubScreenCallBack, AMissingJointStopsTheProgramNamingIt) {
    EXPECT_TRUE(panicsWith([&] { dr::Screen::CallBack_Screen callback(&second, 0x6E6F6E65ull); },
                           "tag[????none] is not exist!!"));
}

// No archive holds the layouts: the joint search ends the program naming the
// joint the layout should have had.
TEST(SubScreenLayouts, AMissingLayoutStopsTheProgramAtItsJoint) {
    struct Case {
        const char* name;
        void (*make)(Z2DScreen::Mgr*);
        const char* message;
    };
    const Case cases[] = {
        {"3D icon", [](Z2DScreen::Mgr* s) { dr::Screen::setAnim3DIcon(nullptr, s, 0x69636F6Eull); },
         "tag[??ota3dl] is not exist!!"},
        {"small 3D icon", [](Z2DScreen::Mgr* s) { dr::Screen::setAnim3DIcon32(nullptr, s, 0x69636F6Eull); },
         "tag[??ota3ds] is not exist!!"},
        {"animated text", [](Z2DScreen::Mgr* s) { dr::Screen::setAnimTextScreen(nullptr, s, 0x69636F6Eull); },
         "tag[???joint] is not exist!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(panicsWith(
            [&] {
                Z2DScreen::Mgr screen; // it has the target: the joint is what is missing
                screen.appendChild(
                    new Q2DTextBox(0x69636F6Eull, Q2DBox{0.0f, 0.0f, 10.0f, 10.0f}, nullptr, "", 0xFFFF, 0, 0));
                c.make(&screen);
            },
            c.message));
    }
}

TEST(IconAnimation, ASecondStretchPlaysAtOnceAndTheFirstWaitsForFrame40) {
    IconTestPlayer player;
    dr::Screen::CallBack_Picture picture(nullptr, 0); // the group alone is steered
    dr::Screen::AnimGroup group(1);
    group.add(&player);
    picture.group = &group;
    dr::Screen::IconAnimCtrl icon;
    icon.set(&picture);
    icon.setState1();
    EXPECT_EQ(icon.state, dr::Screen::IconAnimCtrl::kSecondStretch);
    EXPECT_FLOAT_EQ(player.areaStart, 21.0f);
    EXPECT_FLOAT_EQ(player.areaEnd, 40.0f);
    EXPECT_FALSE(group.switchPending);
    icon.setState2();
    EXPECT_TRUE(group.switchPending);
    EXPECT_FLOAT_EQ(group.triggerFrame, 40.0f);
    EXPECT_FLOAT_EQ(group.switchStart, 0.0f);
    EXPECT_FLOAT_EQ(group.switchEnd, 20.0f);
    // The stretch plays on until frame 40, never switching in its middle.
    int steps = 0;
    while (group.switchPending && steps < 100) {
        EXPECT_FLOAT_EQ(player.areaStart, 21.0f);
        group.update();
        ++steps;
    }
    EXPECT_FALSE(group.switchPending);
    EXPECT_FLOAT_EQ(player.areaStart, 0.0f);
    EXPECT_FLOAT_EQ(player.areaEnd, 20.0f);
    EXPECT_GE(steps, 19);
}

TEST(IconAnimation, EachChangeSwitchesAtTheEndOfTheStretchThatPlays) {
    struct Case {
        std::int32_t from;
        int to; // 1, 2 or 3
        float frame;
        bool pending;
        float trigger, start, end;
    };
    using C = dr::Screen::IconAnimCtrl;
    const Case cases[] = {
        {C::kFirstStretch, 1, 10.0f, true, 20.0f, 21.0f, 40.0f},
        {C::kWhole, 1, 10.0f, true, 20.0f, 21.0f, 40.0f},
        {C::kWhole, 1, 30.0f, true, 40.0f, 21.0f, 40.0f},
        {C::kWhole, 2, 20.0f, true, 20.0f, 0.0f, 20.0f},
        {C::kWhole, 2, 21.0f, true, 40.0f, 0.0f, 20.0f},
        {C::kSecondStretch, 3, 30.0f, true, 40.0f, 0.0f, 60.0f},
        {C::kFirstStretch, 3, 10.0f, true, 20.0f, 0.0f, 60.0f},
        {C::kSecondStretch, 1, 30.0f, false, 0, 0, 0},
        {C::kWhole, 3, 30.0f, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " at " << c.frame);
        IconTestPlayer player;
        player.frame = c.frame;
        dr::Screen::CallBack_Picture picture(nullptr, 0); // the group alone is steered
        dr::Screen::AnimGroup group(1);
        group.add(&player);
        picture.group = &group;
        C icon;
        icon.set(&picture);
        icon.state = c.from;
        if (c.to == 1) icon.setState1();
        if (c.to == 2) icon.setState2();
        if (c.to == 3) icon.setState3();
        EXPECT_EQ(icon.state, c.to == 1 ? C::kSecondStretch : c.to == 2 ? C::kFirstStretch : C::kWhole);
        EXPECT_EQ(group.switchPending, c.pending);
        if (c.pending) {
            EXPECT_FLOAT_EQ(group.triggerFrame, c.trigger);
            EXPECT_FLOAT_EQ(group.switchStart, c.start);
            EXPECT_FLOAT_EQ(group.switchEnd, c.end);
        }
    }
}

} // namespace
