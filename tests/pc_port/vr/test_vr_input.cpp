// The controllers: the action manifest's registration, the hand settings'
// menu and stick rules, focus loss, vibrations and render-model loading.
#include <gtest/gtest.h>

#include "pc_port/vr/vr_emulated.h"
#include "pc_port/vr/vr_input.h"
#include "tests/pc_port/vr/vr_tables.h"
#include "tests/pc_port/vr/vr_test_env.h"

namespace {

using zbtest::captureStdout;

constexpr const char* kStart = "/actions/main/in/start";

// Fixture for tests that share global state: the SteamVR record, the frame and the settings, which
// the tests reach through pointers. It resets the input module both before and after a test, so
// neither an earlier test's handles and log notes nor this one's reach the next.
class VrInput : public zbtest::VrTest {
protected:
    void SetUp() override {
        // The base class is set up first and torn down last, so the resets here run inside the
        // environment it provides.
        VrTest::SetUp();
        bw_vr_input_reset_for_tests();
        bw_vr_emu_reset_for_tests();
        vrtest::useScenarioTables();
    }
    void TearDown() override {
        bw_vr_input_reset_for_tests();
        // ready() sets this flag by hand, so it is cleared by hand too. Left true, it would send
        // the next test's reads and pulses down the action path instead of the raw controller
        // path.
        bw_vr_steamvr()->inputReady = false;
        VrTest::TearDown();
    }
    // The input registered against the folder's manifest.
    void ready() {
        // The file must exist before the setup runs, because setup refuses when the manifest is
        // missing.
        folder_.write("vr/actions.json", "{}");
        captureStdout([] { bw_vr_steamvr()->inputReady = bw_vr_input_setup(); });
        // An ASSERT in a helper leaves only the helper; the calling test goes on after a failure
        // here.
        ASSERT_TRUE(bw_vr_steamvr()->inputReady);
    }
    // Returns a reference into the scripted library, so a test can keep it and change the answer
    // between two reads.
    zbvr::ActionAnswer& action(const char* name, int hand) { return library_.action(name, hand); }
    // Sets the action active as well as its state, so that the state counts as coming from a bound
    // controller. The answer stays in place until changed: later reads see the same held button.
    void press(const char* name, int hand, bool down) {
        zbvr::ActionAnswer& a = action(name, hand);
        a.active = true;
        a.state = down;
    }
    // Hand 0 is the left and hand 1 the right; their controllers are the scripted devices 1 and 2.
    pcvr::HandState& hand(int h) { return bw_vr_frame()->hands[h]; }

    vrtest::ProgramFolder folder_{"vr_input"};
};

// Runs three setups in a row without a reset between them, which also shows that a refused setup
// does not block a later one.
TEST_F(VrInput, SetupNeedsTheManifestFileAndSteamVrsYes) {
    std::string out = captureStdout([] { EXPECT_FALSE(bw_vr_input_setup()); });
    EXPECT_NE(out.find("[VR] action manifest missing: " + folder_.path() + "/vr/actions.json\n"), std::string::npos);

    folder_.write("vr/actions.json", "{}");
    // A result other than 0 is a refusal, and its number must reach the log line.
    scenario().manifestResult = 7;
    out = captureStdout([] { EXPECT_FALSE(bw_vr_input_setup()); });
    EXPECT_NE(out.find("SetActionManifestPath(" + folder_.path() + "/vr/actions.json) failed: 7"), std::string::npos);

    scenario().manifestResult = 0;
    out = captureStdout([] { EXPECT_TRUE(bw_vr_input_setup()); });
    EXPECT_NE(out.find("[VR] SteamVR Input ready ("), std::string::npos);
    // One lookup per action and one input source per hand. An action added to the setup changes
    // the 16.
    EXPECT_EQ(library_.callCount("GetActionHandle"), 16);
    EXPECT_EQ(library_.callCount("GetInputSourceHandle"), 2);
}

TEST_F(VrInput, TheStartActionPressesTheMenuHandsMenu) {
    struct Case {
        bool leftHanded;
        int oneHanded;
        // With oneHanded at 0 the menu is on hand 0, or on hand 1 for a left-handed player. A
        // oneHanded of 1 or 2 overrides that and names hand 0 or hand 1, whatever leftHanded says.
        int menuHand;
    } const cases[] = {{false, 0, 0}, {true, 0, 1}, {false, 2, 1}, {true, 2, 1}, {true, 1, 0}};
    for (const Case& c : cases) {
        // The second, third and fourth cases all expect a new press on hand 1, so each round has
        // to start with the button up. The settings are written after the reset.
        bw_vr_state_reset_for_tests();
        bw_vr_settings()->leftHanded = c.leftHanded;
        bw_vr_settings()->oneHanded = c.oneHanded;
        pcvr::HandActions results[2];
        results[1].start = true; // the start action on the other hand counts too
        captureStdout([&] { bw_vr_apply_menu_actions(results); });
        EXPECT_TRUE(hand(c.menuHand).menu.pressed) << c.leftHanded << " " << c.oneHanded;
        // In the first and last case the start action came from hand 1, yet that hand's own menu
        // button must stay up.
        EXPECT_FALSE(hand(1 - c.menuHand).menu.down) << c.leftHanded << " " << c.oneHanded;
    }
}

TEST_F(VrInput, TheStartNoteIsLoggedOnce) {
    pcvr::HandActions results[2];
    results[0].start = true;
    const std::string first = captureStdout([&] { bw_vr_apply_menu_actions(results); });
    // The same results go in again with no reset between, so silence here means the note was
    // remembered.
    const std::string second = captureStdout([&] { bw_vr_apply_menu_actions(results); });
    EXPECT_NE(first.find("is the left hand's menu button"), std::string::npos);
    EXPECT_EQ(second, "");
}

// Both hands ask for something at once: hand 0 for a left turn, hand 1 for the next colour. The
// turn is taken and the colour dropped, so the stick reads (-1, 0) and not (0, 1). It lands on
// hand 1 although hand 0 asked.
TEST_F(VrInput, TheLeftHandsDirectionWinsAndSteersTheStickHand) {
    pcvr::HandActions results[2];
    results[0].turnLeft = true;
    results[1].nextColour = true;
    bw_vr_apply_pad_actions(results);
    EXPECT_FLOAT_EQ(hand(1).stick[0], -1.0f);
    EXPECT_FLOAT_EQ(hand(1).stick[1], 0.0f);
    // A steered stick counts as touched but not as clicked, and the hand that gave the direction
    // shows no touch.
    EXPECT_TRUE(hand(1).padTouch.down);
    EXPECT_FALSE(hand(1).padClick.down);
    EXPECT_FALSE(hand(0).padTouch.down);
}

// Next colour is expressed as the stick pushed fully up, y = 1, together with a new touch.
TEST_F(VrInput, NextColourTouchesTheUntouchedRightStick) {
    pcvr::HandActions results[2];
    results[1].nextColour = true;
    results[1].padClick = true;
    bw_vr_apply_pad_actions(results);
    EXPECT_FLOAT_EQ(hand(1).stick[1], 1.0f);
    EXPECT_TRUE(hand(1).padTouch.pressed);
    // The pad click in the results is not passed on by this function, so the touch arrives without
    // a click.
    EXPECT_FALSE(hand(1).padClick.down);
}

TEST_F(VrInput, LosingFocusReleasesEveryHeldButtonInOneFrame) {
    ready();
    for (int h = 0; h < 2; ++h)
        for (const char* name :
             {"/actions/main/in/trigger_click", "/actions/main/in/grip", "/actions/main/in/secondary",
              "/actions/main/in/menu", "/actions/main/in/pad_touch", "/actions/main/in/pad_click"})
            press(name, h, true);
    captureStdout([] { bw_vr_read_controllers(nullptr); });
    // The release checked below needs buttons that were down in the frame before, so the test
    // stops here if the first read did not press them.
    for (int h = 0; h < 2; ++h) ASSERT_TRUE(hand(h).triggerButton.down && hand(h).menu.down && hand(h).padClick.down);

    // The scripted actions still answer "held"; the lost focus alone must let the buttons go.
    bw_vr_frame()->focus = false;
    captureStdout([] { bw_vr_read_controllers(nullptr); });
    for (int h = 0; h < 2; ++h) {
        for (const pcvr::ButtonState* b : {&hand(h).triggerButton, &hand(h).gripButton, &hand(h).secondary,
                                           &hand(h).menu, &hand(h).padTouch, &hand(h).padClick}) {
            EXPECT_FALSE(b->down);
            // The release edge has to come in the same read that clears the button, since code
            // that waits for the edge would otherwise miss it.
            EXPECT_TRUE(b->released);
        }
    }
}

TEST_F(VrInput, AnInactiveHandPoseDisconnectsTheHand) {
    ready();
    // Starts as connected and tracked, so that the false values below are a change made by the
    // read and not the initial state.
    hand(0).connected = true;
    hand(0).grip.tracked = true;
    // The device itself stays connected and valid throughout; the pose action's active flag alone
    // decides the outcome.
    scenario().poses[1].deviceIsConnected = true;
    scenario().poses[1].poseIsValid = true;
    zbvr::ActionAnswer& pose = action("/actions/main/in/hand_pose", 0);
    pose.active = false;
    captureStdout([] { bw_vr_read_controllers(nullptr); });
    EXPECT_FALSE(hand(0).connected);
    EXPECT_FALSE(hand(0).grip.tracked);
    pose.active = true;
    captureStdout([] { bw_vr_read_controllers(nullptr); });
    EXPECT_TRUE(hand(0).connected);
}

TEST_F(VrInput, OptionalActionsWithoutAHandleAreNotRead) {
    // Has to be set before ready(), because the setup is where handles are looked up. The setup
    // must still succeed without this one.
    std::snprintf(scenario().unknownActions, sizeof(scenario().unknownActions), "%s", kStart);
    press(kStart, 0, true);
    press("/actions/main/in/menu", 0, true);
    ready();
    pcvr::HandActions results;
    captureStdout([&] { bw_vr_read_hand_actions(0, results); });
    // The action was pressed and active, so false here comes from the missing handle. The menu
    // action next to it shows that the read itself worked.
    EXPECT_FALSE(results.start);
    EXPECT_TRUE(results.menu);
}

// ready() is not called, so the read takes the raw path and uses the poses handed in instead of
// actions.
TEST_F(VrInput, RawControllersFollowTheirOwnState) {
    zbvr::Scenario& s = scenario();
    s.controllerStateOk[1] = true;
    s.controllerState[1].axis[1].x = 0.96f;
    // OpenVR's button ids are bit positions: 2 is the grip and 1 the application menu.
    s.controllerState[1].buttonPressed = (1ull << 2) | (1ull << 1);
    // Bit 32 is the touchpad, which is why the constant has to be 64 bits wide. It is set as
    // touched but not as pressed, hence a pad touch without a pad click.
    s.controllerState[1].buttonTouched = 1ull << 32;
    s.controllerState[1].axis[0] = {0.25f, -0.5f};
    pcvr::ovr::TrackedDevicePose poses[pcvr::ovr::kMaxTrackedDevices] = {};
    // The pose is connected but not marked valid, and the hand still counts as connected.
    poses[1].deviceIsConnected = true;
    bw_vr_read_controllers(poses);
    EXPECT_TRUE(hand(0).connected);
    EXPECT_TRUE(hand(0).triggerButton.down);
    EXPECT_TRUE(hand(0).gripButton.down);
    EXPECT_TRUE(hand(0).menu.down);
    EXPECT_TRUE(hand(0).padTouch.down);
    EXPECT_FALSE(hand(0).padClick.down);
    EXPECT_FLOAT_EQ(hand(0).stick[1], -0.5f);
    EXPECT_FALSE(hand(1).connected); // no state answered: untouched but for the pose
}

TEST_F(VrInput, VibrationsScaleByTheStrength) {
    // At strength zero the library is not called at all, rather than called with an empty pulse.
    bw_vr_settings()->hapticStrength = 0.0f;
    bw_vr_haptic_pulse(0, 0.1f, 160.0f, 1.0f);
    EXPECT_EQ(library_.callCount("TriggerHapticPulse"), 0);

    bw_vr_settings()->hapticStrength = 1.0f;
    bw_vr_haptic_pulse(1, 0.1f, 160.0f, 0.5f);
    // Half amplitude gives 3999 * 0.5 = 1999.5, cut to 1999. The amplitude of 3 below is limited
    // to 1 and so gives 3999.
    EXPECT_EQ(scenario().lastPulseMicroseconds, 1999);
    EXPECT_EQ(scenario().lastPulseDevice, 2u);
    bw_vr_haptic_pulse(0, 0.1f, 160.0f, 3.0f);
    EXPECT_EQ(scenario().lastPulseMicroseconds, 3999);

    // From here the same function sends its vibrations through the action interface, which takes
    // duration and amplitude as they are.
    ready();
    bw_vr_haptic_pulse(1, 0.2f, 120.0f, 0.5f);
    EXPECT_FLOAT_EQ(scenario().lastVibration[0], 0.2f);
    EXPECT_FLOAT_EQ(scenario().lastVibration[2], 0.5f);
    EXPECT_FLOAT_EQ(scenario().lastVibration[3], 2.0f); // the right hand's source
}

TEST_F(VrInput, AModelStillLoadingIsAskedAgainSilently) {
    zbvr::Scenario& s = scenario();
    // The first two requests answer "loading" and the third delivers. Each call to the loader
    // makes one attempt and returns, so the caller simply calls again later.
    s.modelCodes[0] = s.modelCodes[1] = pcvr::ovr::kRenderModelLoading;
    s.modelCodeCount = 2;
    EXPECT_EQ(captureStdout([] { bw_vr_load_controller_model(0); }), "");
    EXPECT_EQ(captureStdout([] { bw_vr_load_controller_model(0); }), "");
    const std::string out = captureStdout([] { bw_vr_load_controller_model(0); });
    EXPECT_EQ(out, "[VR] controller model scenario_left: 3 vertices, 2x2 texture\n");
    const pcvr::ControllerMesh* mesh = bw_vr_controller_mesh(0);
    EXPECT_TRUE(mesh->loaded);
    EXPECT_EQ(mesh->indexCount, 3u);
    // 2 x 2 pixels of four bytes each.
    EXPECT_EQ(mesh->pixels.size(), 16u);
    // The library owns the loaded model and texture, so each has to be given back once, after the
    // mesh has its own data.
    EXPECT_EQ(library_.callCount("FreeTexture"), 1);
    EXPECT_EQ(library_.callCount("FreeRenderModel"), 1);
    EXPECT_EQ(bw_vr_controller_model(0), "scenario_left");
}

TEST_F(VrInput, AModelWithAnIndexPastItsVerticesFailsOnce) {
    scenario().modelIndices[2] = 3; // three vertices: 0..2
    const std::string out = captureStdout([] { bw_vr_load_controller_model(1); });
    EXPECT_NE(out.find("[VR] render model scenario_right failed"), std::string::npos);
    EXPECT_EQ(captureStdout([] { bw_vr_load_controller_model(1); }), "");
    // The failure is remembered for the hand: the second call neither logs nor asks the library
    // again.
    EXPECT_EQ(library_.callCount("LoadRenderModel_Async"), 1);
    EXPECT_FALSE(bw_vr_controller_mesh(1)->loaded);
    // The shutdown's reset lets the hand try again.
    bw_vr_reset_controller_models();
    // The data is repaired as well; after the reset alone the bad index would fail the load a
    // second time.
    scenario().modelIndices[2] = 2;
    EXPECT_NE(captureStdout([] { bw_vr_load_controller_model(1); }).find("controller model"), std::string::npos);
}

TEST_F(VrInput, AModelWithoutTextureLoadsWithoutOne) {
    scenario().modelHasTexture = false;
    const std::string out = captureStdout([] { bw_vr_load_controller_model(0); });
    // A missing texture is reported as 0x0 on the normal success line and is not a failure.
    EXPECT_EQ(out, "[VR] controller model scenario_left: 3 vertices, 0x0 texture\n");
}

TEST_F(VrInput, OtherBackEndsHaveNoMesh) {
    bw_vr_set_backend(pcvr::Backend::Flat);
    // The mesh pointer is valid even without a model; callers test loaded, not the pointer.
    EXPECT_FALSE(bw_vr_controller_mesh(0)->loaded);
    EXPECT_EQ(bw_vr_controller_model(0), "");
}

} // namespace
