// The overlay screens' tests: the F1 menu's scripted world (keyboard, clock,
// pads) and fakes of what the screens ask of the game modes, the devices and
// the preview renderer.
#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "Game/hooks/overlays.h"
#include "pc_port/modes/randomizer.h"
#include "pc_port/settings/menu/menu_rows.h"
#include "pc_port/settings/overlays/overlay_screens.h"
#include "tests/pc_port/settings/menu/menu_input_fixture.h"

namespace {

// The fakes capture nothing, so all that they answer and record is kept here. A test sets the
// answers before a step and reads the counters and lists after it.
struct OverlayWorld {
    bool rndOn = false;
    bool seedCompletable = true;
    std::deque<std::pair<int, int>> deviceEvents;              // kind, instance id
    std::vector<std::pair<int, std::pair<int, int>>> assigned; // player, (kind, id)
    int resets = 0;
    int controllers = 0;
    bool coop = false;
    bool p2Keyboard = false;
    std::vector<std::pair<int, int>> captainModels; // captain, model
    bool previews = true;
    int previewDraws = 0;
    int previewEnds = 0;
    // The speedrun records.
    int practiceDay = 0;
    // Keeps each day that was set, in call order, where practiceDay keeps only the latest.
    std::vector<int> practiceDaysSet;
    bool liveSplitConnected = false;
    bool personalBest = false;
    int splits = 0;
    bool exportWorks = true;
    int erases = 0;
    // The play tick's checks and the pop-ups.
    int cheatPolls = 0, idleUpdates = 0, traces = 0, achChecks = 0;
    int idle = 0;
    bool runningCode = false;
    int popupId = -1;
    float popupAge = 0;
    const char* popupName = "First Repayment";
};
// The unnamed namespace gives each test source that includes this header its own copy, along with
// its own fixtures.
OverlayWorld g_overlay;

// The randomizer's seed, flags and share codes are the real functions, and everything else answers
// from g_overlay or g_world. The real ones keep state between tests, which is why reset_overlays
// sets them back.
OverlayCalls overlay_fakes() {
    OverlayCalls c{};
    // The randomizer's own seed, flags, share code and option rows.
    c.rndFlags = rnd_flags;
    c.rndSetFlags = rnd_set_flags;
    c.rndSeed = rnd_seed;
    c.rndSetSeed = rnd_set_seed;
    c.rndNewSeed = rnd_new_seed;
    c.rndFormatShareCode = rnd_format_share_code;
    c.rndParseShareCode = rnd_parse_share_code;
    c.rndOptionGet = f1menu_rnd_option_get;
    c.rndOptionSet = f1menu_rnd_option_set;
    c.rndEnabled = [] { return g_overlay.rndOn; };
    // The seed is ignored: the test decides the verdict, so no real check of a seed has to run.
    c.rndCheckSeed = [](uint64_t, uint32_t) { return g_overlay.seedCompletable; };
    // With no running code the buffer is left untouched and only the false result counts.
    // Otherwise snprintf cuts the text to the caller's size and ends it with a zero.
    c.rndRunningShareCode = [](char* buffer, int size) {
        if (!g_overlay.runningCode) return false;
        std::snprintf(buffer, size_t(size), "RND2-AAAAA-BBBBB-CCCCC-DDDD");
        return true;
    };
    c.takeDeviceEvent = [](int* kind, int* id) {
        // Hands over the newest press and drops the older ones: with controller 7 and then the
        // keyboard queued, only the keyboard is seen. Both values are copied out before the clear,
        // which destroys the entry they come from.
        if (g_overlay.deviceEvents.empty()) return false;
        *kind = g_overlay.deviceEvents.back().first;
        *id = g_overlay.deviceEvents.back().second;
        g_overlay.deviceEvents.clear();
        return true;
    };
    c.forgetDeviceEvents = [] { g_overlay.deviceEvents.clear(); };
    // Only recorded. player1Pad and player2Pad go on answering from g_world, so an assignment does
    // not change which pads the screens see.
    c.assignPlayerDevice = [](int player, int kind, int id) { g_overlay.assigned.push_back({player, {kind, id}}); };
    c.resetPlayerDevices = [] { ++g_overlay.resets; };
    c.controllerCount = [] { return g_overlay.controllers; };
    c.controllerName = [](int) { return "Pad"; };
    c.player1Pad = [] { return g_world.pad1; };
    c.player2Pad = [] { return g_world.pad2; };
    c.player2OnKeyboard = [] { return g_overlay.p2Keyboard; };
    c.coopStage = [] { return g_overlay.coop; };
    c.setCaptainModel = [](int captain, int model) { g_overlay.captainModels.push_back({captain, model}); };
    // Draws and ends are counted apart, so a test can check that a frame of many draws has a
    // single end.
    c.previewBegin = [] { return g_overlay.previews; };
    c.previewDraw = [](int, int, int, int, int, int, int, bool, const float*) { ++g_overlay.previewDraws; };
    c.previewEnd = [] { ++g_overlay.previewEnds; };
    c.practiceDay = [] { return g_overlay.practiceDay; };
    c.setPracticeDay = [](int day) {
        g_overlay.practiceDay = day;
        g_overlay.practiceDaysSet.push_back(day);
    };
    c.liveSplitConnected = [] { return g_overlay.liveSplitConnected; };
    c.hasPersonalBest = [] { return g_overlay.personalBest; };
    c.splitCount = [] { return g_overlay.splits; };
    c.exportLss = [](char* name, int size) {
        if (!g_overlay.exportWorks) return false;
        std::snprintf(name, size_t(size), "any.lss");
        return true;
    };
    c.eraseRecords = [] { ++g_overlay.erases; };
    c.speedrunActive = [] { return false; };
    c.cheatsPoll = [] { ++g_overlay.cheatPolls; };
    c.countIdle = [] { ++g_overlay.idleUpdates; };
    c.idleCount = [] { return g_overlay.idle; };
    c.creatureTrace = [] { ++g_overlay.traces; };
    c.achCheck = [] { ++g_overlay.achChecks; };
    // Nothing is used up by the call: the same pop-up and age come back until the test changes
    // them.
    c.achNextPopup = [](float* age) {
        *age = g_overlay.popupAge;
        return g_overlay.popupId;
    };
    // The cast gives the lambda the return type const char*; a bare nullptr would make it
    // nullptr_t.
    c.achCheatsNotice = [](float*) { return static_cast<const char*>(nullptr); };
    c.achName = [](int) { return g_overlay.popupName; };
    return c;
}

// Every screen closed and the fakes in place.
void reset_overlays() {
    // The fakes' world is made new before they are installed, so nothing recorded by an earlier
    // test can answer this one.
    g_overlay = OverlayWorld{};
    const OverlayCalls c = overlay_fakes();
    overlay_set_calls(&c);
    // The screens' states outlive a test. Assigning fresh ones closes the screens without their
    // own closing steps, so no choice is stored on the way.
    overlay_newgame_state() = NewGameState{};
    overlay_controllers_state() = ControllersState{};
    overlay_captains_state() = CaptainsState{};
    overlay_speedrun_state() = SpeedrunScreenState{};
    overlay_small_state() = SmallOverlaysState{};
    // One close may not be enough, as more of these can be waiting; the loop opens and closes them
    // until none is left.
    overlay_expedition_lost_close();
    while (overlay_expedition_lost_open_pending()) overlay_expedition_lost_close();
    rnd_set_flags(0);
    rnd_set_seed(0x1234u);
    SDL_SetClipboardText("");
}

class OverlayTest : public MenuInputTest {
protected:
    // The resets follow the base class's set-up and so have the last word on the state a test
    // starts from.
    void SetUp() override {
        MenuInputTest::SetUp();
        reset_overlays();
    }
    void TearDown() override {
        overlay_set_calls(nullptr);
        MenuInputTest::TearDown();
    }
    // Only sets the key's level and runs no step; the change is seen at the next step or tap.
    void hold(SDL_Scancode key, bool down) { g_world.keys[key] = down ? 1 : 0; }
    // The test script's button for one step.
    void inject(uint16_t bits) {
        // The bits enter through the input state and not through a key or a pad, so a test can
        // press menu buttons for one player while the keyboard belongs to the other.
        f1menu_input_state().injectedBits = bits;
        step();
    }
    void ctrl_tap(SDL_Scancode key) {
        // Ctrl is down before the key is tapped, so the step that sees the key sees both. The step
        // at the end lets the release be noticed before the next key.
        hold(SDL_SCANCODE_LCTRL, true);
        tap(key);
        hold(SDL_SCANCODE_LCTRL, false);
        step();
    }
};

class OverlayPadTest : public MenuPadTest {
protected:
    void SetUp() override {
        MenuPadTest::SetUp();
        reset_overlays();
    }
    void TearDown() override {
        overlay_set_calls(nullptr);
        MenuPadTest::TearDown();
    }
};

} // namespace
